// artgen: writes every picture, sound and particle description of the game
// into one flat folder. Pictures are drawn with cairo, sounds synthesised and
// encoded to MP3; work is spread over threads, and the output depends only on
// this program (fixed seeds, no time stamps), so runs give identical bytes.
//
//   artgen --out DIR [--particles SRC] [--manifest FILE] [--labels FILE] [--jobs N]
//                                     (--labels: each picture's text and its
//                                      capital height in the picture's pixels)
//   artgen --write-manifest FILE      (the list of names, one a line)
//   artgen --sheets DIR --out RES     (contact sheets of the files in RES)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "registry.h"

namespace fs = std::filesystem;
using namespace artgen;

namespace artgen {

// Turns a registry of named jobs into files. The small Registry methods append jobs, and main then
// filters the run by its options: it can write or compare the list of names, build contact sheets,
// or generate. Generating runs in phases that depend on each other: anchored pictures are
// measured, each group's measurements give one shared canvas, and the pictures are then drawn onto
// canvases of that size. Worker threads share a counter and write results into slots of their own
// index. Bad arguments end with 2, other failures with 1.
void Registry::fixed(const std::string& name, const std::string& family, int w, int h,
                     std::function<void(cairo_t*)> fn) {
    PictureJob j;
    j.name = name;
    j.family = family;
    j.w = w;
    j.h = h;
    j.draw = std::move(fn);
    pictures.push_back(std::move(j));
}
void Registry::anchored(const std::string& name, const std::string& family, Placement p,
                        std::function<void(cairo_t*)> fn) {
    PictureJob j;
    j.name = name;
    j.family = family;
    j.anchored = true;
    j.place = std::move(p);
    // An empty group falls back to the family, so the pictures of that family end up on one shared
    // canvas.
    if (j.place.group.empty()) j.place.group = family;
    j.draw = std::move(fn);
    pictures.push_back(std::move(j));
}
void Registry::sound(const std::string& name, std::function<std::vector<std::uint8_t>()> fn) {
    sounds.push_back({name, std::move(fn)});
}
// The pattern is used as the format string itself, so it must hold exactly one int conversion:
// "img_levelitem%d.png" with 2 gives "img_levelitem2.png". Names are cut at 255 characters.
std::string numbered(const char* pattern, int i) {
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern, i);
    return buf;
}

}  // namespace artgen

namespace {

// Writes beside the target and renames at the end, so a run broken off halfway leaves no
// half-written file under the final name.
bool writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::path tmp = path;
    tmp += ".tmp";
    {
        // The inner block ends the stream's life, which flushes and closes it before the rename
        // below.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

// Replaces what out held. An empty file counts as a success with no bytes.
bool readFile(const fs::path& path, std::vector<std::uint8_t>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

// Ink extents of an anchored picture in device space (x, -designY).
struct Recorded {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // ink extents, device space
    // Stays true for slots that are never measured, as those of fixed pictures.
    bool empty = true;
};

void recordAnchored(const PictureJob& j, Recorded& out) {
    double s = j.place.stretch;
    cairo_matrix_t m;
    // Maps screen space to device y = -designY, keeping y 512 in place. With s = 1.25, screen y
    // 912 becomes -1140 + 640 - 512 = -1012, which is design y 1012.
    cairo_matrix_init(&m, 1, 0, 0, -s, 0, 512.0 * s - 512.0);
    Box b = measureInk(j.draw, m, -600, -2200, 1400, 1000);
    out.empty = b.empty;
    out.x0 = b.x0;
    out.y0 = b.y0;
    out.x1 = b.x1;
    out.y1 = b.y1;
}

struct GroupCanvas {
    // Both sizes are in pixels; phase 2 rounds them up to even numbers.
    int w = 2, h = 2;
    double left = 0, top = 0;  // device coordinates of the canvas' top-left pixel
};

// Runs fn(0) to fn(n - 1) on a pool of threads and returns after the last has finished, so fn may
// hold references to the caller's locals. Calls overlap and come in no fixed order, so fn must
// write to places of its own index or lock. An exception leaving fn would end the process.
template <class F>
void parallelFor(std::size_t n, int jobs, F fn) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    int t = std::max(1, jobs);
    for (int k = 0; k < t; ++k)
        pool.emplace_back([&] {
            for (;;) {
                // fetch_add returns the value before the addition, so no index is handed out
                // twice; slow jobs merely keep their own thread busy.
                std::size_t i = next.fetch_add(1);
                if (i >= n) break;
                fn(i);
            }
        });
    for (auto& th : pool) th.join();
}

bool readManifest(const fs::path& p, std::vector<std::string>& names) {
    std::ifstream f(p);
    if (!f) return false;
    std::string line;
    while (std::getline(f, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        names.push_back(line);
    }
    // Reaching the end of the file sets the fail bit as well, so bad() is what tells a read error
    // from a normal end.
    return !f.bad();
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir, particlesDir, manifestPath, writeManifestPath, sheetsDir, labelsPath;
    // hardware_concurrency may return 0 when the count is unknown.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option.
        auto val = [&](std::string& dst) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "artgen: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            dst = argv[++i];
        };
        if (a == "--out") val(outDir);
        else if (a == "--particles") val(particlesDir);
        else if (a == "--manifest") val(manifestPath);
        else if (a == "--write-manifest") val(writeManifestPath);
        else if (a == "--sheets") val(sheetsDir);
        else if (a == "--labels") val(labelsPath);
        else if (a == "--jobs") {
            std::string v;
            val(v);
            // atoi gives 0 for text that is no number, which becomes one thread.
            jobs = std::max(1, std::atoi(v.c_str()));
        } else {
            std::fprintf(stderr, "artgen: unknown argument %s\n", a.c_str());
            return 2;
        }
    }

    if (std::string fontError; !initFont(fontError)) {
        std::fprintf(stderr, "artgen: %s\n", fontError.c_str());
        return 1;
    }
    Registry reg;
    addScreens(reg);
    addMakeup(reg);
    addDressup(reg);
    addParticleArt(reg);
    addSounds(reg);

    std::vector<std::string> particleFiles;
    if (!particlesDir.empty()) {
        std::error_code ec;
        // The error_code forms report a failed listing through ec instead of throwing; ec is
        // looked at once more after the loop, since a failed step also ends it.
        for (fs::directory_iterator it(particlesDir, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".plist") particleFiles.push_back(it->path().filename().string());
        if (ec) {
            std::fprintf(stderr, "artgen: cannot list the particle descriptions in %s: %s\n", particlesDir.c_str(),
                         ec.message().c_str());
            return 1;
        }
        // Directory order is unspecified; sorting keeps the output the same from run to run.
        std::sort(particleFiles.begin(), particleFiles.end());
    }

    // Every name once.
    std::vector<std::string> names;
    for (auto& p : reg.pictures) names.push_back(p.name);
    for (auto& s : reg.sounds) names.push_back(s.name);
    for (auto& f : particleFiles) names.push_back(f);
    {
        // Two jobs of one name would write the same temporary file from two threads, so a
        // duplicate stops the run before anything is generated.
        std::set<std::string> seen;
        for (auto& n : names)
            if (!seen.insert(n).second) {
                std::fprintf(stderr, "artgen: %s is generated twice\n", n.c_str());
                return 1;
            }
    }

    if (!writeManifestPath.empty()) {
        std::vector<std::string> sorted = names;
        std::sort(sorted.begin(), sorted.end());
        std::ofstream f(writeManifestPath);
        f << "# Every file that artgen writes into Resources/, one a line (regenerate with\n"
             "# artgen --particles Resources/particles --write-manifest tools/artgen/manifest.txt).\n";
        for (auto& n : sorted) f << n << "\n";
        std::printf("artgen: wrote %zu names to %s\n", sorted.size(), writeManifestPath.c_str());
        // Together with --out the run goes on and generates the files too.
        if (outDir.empty()) return 0;
    }

    if (!manifestPath.empty()) {
        std::vector<std::string> listed;
        if (!readManifest(manifestPath, listed)) {
            std::fprintf(stderr, "artgen: cannot read the manifest %s\n", manifestPath.c_str());
            return 1;
        }
        // Sets make the comparison independent of order. Both directions are checked and each
        // difference printed before the run fails, so one run shows the whole list.
        std::set<std::string> a(names.begin(), names.end()), b(listed.begin(), listed.end());
        bool ok = true;
        for (auto& n : a)
            if (!b.count(n)) {
                std::fprintf(stderr, "artgen: %s is generated but missing from %s\n", n.c_str(), manifestPath.c_str());
                ok = false;
            }
        for (auto& n : b)
            if (!a.count(n)) {
                std::fprintf(stderr, "artgen: %s is listed in %s but not generated\n", n.c_str(), manifestPath.c_str());
                ok = false;
            }
        if (!ok) return 1;
    }

    if (!sheetsDir.empty()) {
        if (outDir.empty()) {
            std::fprintf(stderr, "artgen: --sheets needs --out (the folder of generated files)\n");
            return 2;
        }
        // In this mode outDir is the folder read from, and sheetsDir the one written to.
        return writeSheets(reg, outDir, sheetsDir);
    }
    if (outDir.empty()) return 0;

    auto t0 = std::chrono::steady_clock::now();
    fs::create_directories(outDir);

    // 1. Record anchored pictures and measure them.
    std::vector<Recorded> recs(reg.pictures.size());
    parallelFor(reg.pictures.size(), jobs, [&](std::size_t i) {
        if (reg.pictures[i].anchored) recordAnchored(reg.pictures[i], recs[i]);
    });

    // 2. One canvas per group: the anchor lands at (fx, fy) of it.
    std::map<std::string, GroupCanvas> groups;
    {
        std::map<std::string, std::vector<std::size_t>> members;
        for (std::size_t i = 0; i < reg.pictures.size(); ++i)
            if (reg.pictures[i].anchored) members[reg.pictures[i].place.group].push_back(i);
        for (auto& [g, idx] : members) {
            // The first member's anchor and fractions stand for the whole group, so members must
            // share x, y, fx and fy. The stretch is read for each picture separately.
            const Placement& p = reg.pictures[idx[0]].place;
            double ax = p.x, ay = -p.y;  // anchor in device space
            // Starting at 1 gives a group without ink a real canvas: with fx = fy = 0.5 and the
            // pad of 2 it comes to 6 x 6.
            double needL = 1, needR = 1, needT = 1, needB = 1;
            for (std::size_t i : idx) {
                const Recorded& r = recs[i];
                if (r.empty) continue;
                needL = std::max(needL, ax - r.x0);
                needR = std::max(needR, r.x1 - ax);
                needT = std::max(needT, ay - r.y0);
                needB = std::max(needB, r.y1 - ay);
            }
            double pad = 2;
            // The anchor lies fx * w from the left, so each side is divided by its share and the
            // larger width wins. With fx 0.41, needL 30 and needR 40: 32 / 0.41 = 78.05 beats 42 /
            // 0.59 = 71.2, and rounding up to even gives 80. fx and fy must lie strictly between 0
            // and 1.
            double w = std::max((needL + pad) / p.fx, (needR + pad) / (1 - p.fx));
            // fy counts from the bottom, so the part above the anchor is 1 - fy.
            double h = std::max((needT + pad) / (1 - p.fy), (needB + pad) / p.fy);
            GroupCanvas c;
            c.w = static_cast<int>(std::ceil(w / 2.0)) * 2;
            c.h = static_cast<int>(std::ceil(h / 2.0)) * 2;
            c.left = ax - p.fx * c.w;
            c.top = ay - (1 - p.fy) * c.h;
            groups[g] = c;
        }
    }

    // 3. Render, encode and write everything.
    std::atomic<int> failures{0};
    std::mutex logMutex;
    std::size_t nPics = reg.pictures.size(), nSounds = reg.sounds.size();
    // One list per picture, so threads need no lock to fill them.
    std::vector<std::vector<LabelRecord>> labels(nPics);
    // Sounds first in the queue: the music is the longest single job.
    parallelFor(nPics + nSounds, jobs, [&](std::size_t k) {
        std::vector<std::uint8_t> bytes;
        std::string name;
        // With 10 sounds, k = 12 is picture 2.
        if (k < nSounds) {
            name = reg.sounds[k].name;
            bytes = reg.sounds[k].make();
        } else {
            std::size_t i = k - nSounds;
            const PictureJob& j = reg.pictures[i];
            name = j.name;
            // Text drawn from here until the call with nullptr is recorded under this picture's
            // index.
            recordLabels(&labels[i]);
            if (j.anchored) {
                const GroupCanvas& g = groups[j.place.group];
                // Drawn again rather than replayed: no resampling at fractional offsets.
                Canvas c(g.w, g.h);
                double s = j.place.stretch;
                cairo_matrix_t m;
                // The matrix of recordAnchored, shifted by the canvas' corner. The two must change
                // together, or the ink no longer falls where it was measured.
                cairo_matrix_init(&m, 1, 0, 0, -s, -g.left, 512.0 * s - 512.0 - g.top);
                cairo_set_matrix(c.cr, &m);
                j.draw(c.cr);
                bytes = pngBytes(c.surface);
            } else {
                Canvas c(j.w, j.h);
                j.draw(c.cr);
                bytes = pngBytes(c.surface);
            }
            recordLabels(nullptr);
        }
        // A job that yields no bytes counts as a failure like a failed write; the other jobs still
        // run.
        if (bytes.empty() || !writeFile(fs::path(outDir) / name, bytes)) {
            std::lock_guard<std::mutex> lock(logMutex);
            std::fprintf(stderr, "artgen: could not write %s\n", name.c_str());
            ++failures;
        }
    });

    for (auto& f : particleFiles) {
        std::vector<std::uint8_t> bytes;
        if (!readFile(fs::path(particlesDir) / f, bytes) || !writeFile(fs::path(outDir) / f, bytes)) {
            std::fprintf(stderr, "artgen: could not copy %s\n", f.c_str());
            ++failures;
        }
    }

    if (!labelsPath.empty()) {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < nPics; ++i)
            for (const LabelRecord& l : labels[i]) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "\t%.2f\t%.3f", l.capPx, l.squeeze);
                lines.push_back(reg.pictures[i].name + "\t" + l.text + buf);
            }
        // Threads don't affect this order, and the header is put in front after sorting so that it
        // stays first.
        std::sort(lines.begin(), lines.end());
        std::string all =
            "# picture\ttext\tcapital height (picture pixels, along its y)\tsqueeze across\n";
        for (auto& l : lines) all += l + "\n";
        if (!writeFile(labelsPath, std::vector<std::uint8_t>(all.begin(), all.end()))) {
            std::fprintf(stderr, "artgen: could not write %s\n", labelsPath.c_str());
            ++failures;
        }
    }

    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("artgen: %zu pictures, %zu sounds, %zu particle files in %.1f s (%d threads)\n", nPics, nSounds,
                particleFiles.size(), secs, jobs);
    return failures ? 1 : 0;
}
