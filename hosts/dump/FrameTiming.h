// FrameTiming: the wall-clock cost of each frame a host ran (its update plus
// the finished draw), kept for the state dump's "timing" section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FrameTiming {
    std::uint64_t frames = 0;
    double totalMs = 0, maxMs = 0;
    std::uint64_t maxFrame = 0;
    std::string maxScene;
    std::vector<double> samples;

    // sceneName() is asked only for a new longest frame.
    template <class SceneName>
    void add(double ms, std::uint64_t frame, SceneName&& sceneName) {
        ++frames;
        totalMs += ms;
        samples.push_back(ms);
        if (ms > maxMs) {
            maxMs = ms;
            maxFrame = frame;
            maxScene = sceneName();
        }
    }
};
