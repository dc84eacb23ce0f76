// FrameLog: one row per frame a run drew (the game's and the fill floor's),
// for benchmarks that read a run of the real program from outside: the
// script line it belongs to, the screen, the time from the previous frame's
// finish to its own, the process's CPU time and peak memory so far, and the
// pictures the texture cache holds. Written as tab-separated text with a
// header line; a file that cannot be written is reported, the run goes on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FrameRow {
    int line = 0;              // the script's line being played (0: none)
    std::string kind;          // "game", "floor-linear", "floor-nearest"
    std::string scene;         // the running screen
    std::uint64_t frame = 0;   // the game's frame count after it
    double finishMs = 0;       // previous finish to this one (the first: its own start to finish)
    double frameMs = 0;        // its own start to finish
    double wallS = 0, cpuS = 0;  // since the run began; process user + system
    long peakRssKb = 0;
    std::size_t textures = 0;  // held by the texture cache
    std::uint64_t textureBytes = 0;
    std::size_t uploaded = 0;  // on the GPU (renderer gl)
};

class FrameLog {
public:
    int line = 0;  // set by the script runner as it plays each command
    std::vector<FrameRow> rows;

    bool write(const std::string& path, std::string* error) const;
};
