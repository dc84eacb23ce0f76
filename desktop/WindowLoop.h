// The windowed game: an SDL window with an OpenGL ES 2 context, the platform
// services with the GL renderer, and the frame loop at the director's fixed
// interval (one step a frame, paced to 60 Hz; after a stall such as a
// blocking dialog the loop does not catch up, so the game never jumps ahead).
// Ends when the director ends (the game quits or the window is closed).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Platform;
struct PlatformConfig;
}  // namespace engine

struct WindowedRun {
    int frameWidth = 0, frameHeight = 0;  // window size in points; 0: the largest 3:4 in 90 % of the display
    std::vector<std::string> searchPaths;
    std::string dataDir;                  // writable directory
    // Optional: runs before the window and its GL context are made, so the
    // application object can exist and set its GL context attributes first.
    std::function<void()> prepare;
    // Optional: fills in back-ends (audio, host, device) before the platform is made.
    std::function<void(engine::PlatformConfig&)> configure;
    // Creates the application object and calls its launch (the view the
    // application asks the platform for is the window).
    std::function<void()> launch;
    // Optional: called after every frame (the window loop's own work done).
    std::function<void(engine::Platform&)> afterFrame;
};

// The exit status: 0 when the game ended, 1 when no window could be opened,
// 128 + N when signal N (SIGTERM, SIGINT) closed it.
int runWindowed(WindowedRun run);
int runWindowed(int frameWidth, int frameHeight, const std::vector<std::string>& searchPaths,
                const std::string& dataDir, std::function<void()> createApplicationAndLaunch);
