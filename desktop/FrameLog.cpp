/*
 * Writes the collected frame rows to a file as tab-separated text, a header line first and then
 * one line per row in the order they were added.
 */
#include "FrameLog.h"

#include <cstdio>
#include <memory>

bool FrameLog::write(const std::string& path, std::string* error) const {
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(path.c_str(), "w"), &std::fclose);
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    std::fputs("line\tkind\tscene\tframe\tfinish_ms\tframe_ms\twall_s\tcpu_s\tpeak_rss_kb\ttextures\ttexture_bytes\t"
               "uploaded\n",
               out.get());
    for (const FrameRow& r : rows)
        std::fprintf(out.get(), "%d\t%s\t%s\t%llu\t%.4f\t%.4f\t%.6f\t%.6f\t%ld\t%zu\t%llu\t%zu\n", r.line,
                     r.kind.c_str(), r.scene.empty() ? "-" : r.scene.c_str(),
                     static_cast<unsigned long long>(r.frame), r.finishMs, r.frameMs, r.wallS, r.cpuS, r.peakRssKb,
                     r.textures, static_cast<unsigned long long>(r.textureBytes), r.uploaded);
    // Output is buffered, so a full disk may show only at the flush; left to fclose, the failure
    // would be lost, since the unique_ptr drops its result.
    if (std::ferror(out.get()) || std::fflush(out.get()) != 0) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}
