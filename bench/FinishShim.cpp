// FinishShim: preloaded into the game (LD_PRELOAD) to time its frames from
// outside the program: the monotonic clock as each glFinish returns. The
// program calls velmora_frame_done() after each frame it finished (it looks
// the symbol up; only this shim defines it), so the frame's own finish is
// told apart from the extra ones of captures and freed targets. Written to
// $VELMORA_FINISH_TIMES when the process exits (nanoseconds, one a line):
// the first finish (the renderer starting), then each frame's last finish.
// A program that never marks a frame gets every finish instead. Benchmarks
// only.
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
struct Times {
    std::vector<long long> finishes, frames;
    Times() {
        finishes.reserve(1 << 20);
        frames.reserve(1 << 20);
    }
};
Times& times() {
    static Times* all = new Times;  // lives past every destructor
    return *all;
}

long long now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

__attribute__((destructor)) void writeTimes() {
    const char* path = std::getenv("VELMORA_FINISH_TIMES");
    if (!path || !*path) return;
    const Times& all = times();
    std::vector<long long> out = all.finishes;
    if (!all.frames.empty() && !all.finishes.empty()) {
        out.assign(1, all.finishes.front());
        out.insert(out.end(), all.frames.begin(), all.frames.end());
    }
    if (FILE* f = std::fopen(path, "w")) {
        for (long long t : out) std::fprintf(f, "%lld\n", t);
        std::fclose(f);
    }
}
}  // namespace

extern "C" void glFinish() {
    using Finish = void (*)();
    static const Finish real = reinterpret_cast<Finish>(dlsym(RTLD_NEXT, "glFinish"));
    if (real) real();
    times().finishes.push_back(now());
}

extern "C" void velmora_frame_done() {
    Times& all = times();
    if (!all.finishes.empty()) all.frames.push_back(all.finishes.back());
}
