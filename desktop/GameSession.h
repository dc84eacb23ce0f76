// GameSession: one run of the game in this process (a GameHost with a
// headless view) driven frame by frame. The script runner and the scenario
// tests both drive the game through it, so a test sees exactly what a script
// would.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FillFloor.h"
#include "FramePacer.h"
#include "FrameLog.h"
#include "hosts/dump/FrameTiming.h"
#include "hosts/dump/StateDump.h"
#include "engine/base/Geometry.h"
#include "engine/input/Event.h"

namespace engine {
class Platform;
class SdlGLContext;
struct PlatformConfig;
class Renderer;
}  // namespace engine
class AppDelegate;
class GameHost;

struct SessionOptions {
    std::string renderer = "none";  // "none" or "gl"
    // In a window (a display is needed) at the game's pace on the wall clock,
    // each frame shown, with sound: the game as a player runs it, driven by
    // a script. The renderer is then always gl.
    bool window = false;
    int frameWidth = 768, frameHeight = 1024;
    std::string dataDir;                 // settings and pictures; empty: the player's folders (PlayerFolders.h)
    std::vector<std::string> resources;  // data search paths; empty: the defaults
    std::optional<std::string> date;     // YYYY-MM-DD
    bool launch = true;                  // run the application's launch at once
    // Optional: adjusts the platform's configuration before it is made (a test's own FileUtils).
    std::function<void(engine::PlatformConfig&)> configure;
    // Optional: called at the end of every frame (a record of what the run opened).
    std::function<void(engine::Platform&)> afterFrame;
    // Optional: a row for every frame drawn; must outlive the session.
    FrameLog* frameLog = nullptr;
};

class GameSession {
public:
    explicit GameSession(SessionOptions options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Searched when no resources are given (see DataLocations.h): an
    // installed game's data folder alone, or the build tree's.
    static std::vector<std::string> defaultResourcePaths();
    static std::string defaultDataDir();  // the player's pictures folder
    // Whether the game's first picture is in one of the paths: without it the
    // data files are not there at all and the game cannot start.
    static bool hasGameResources(const std::vector<std::string>& paths);

    void launch();
    void frame();
    void frames(int n);
    void wait(double seconds);  // rounded up to whole frames
    int framesFor(double seconds) const;

    // Positions in GL coordinates of the design space; queued for the next frame.
    void down(float x, float y, int id = 0);
    void move(float x, float y, int id = 0);
    void up(float x, float y, int id = 0);
    void tap(float x, float y);
    void drag(float x1, float y1, float x2, float y2, double seconds);
    void key(engine::KeyCode code);
    void background();
    void foreground();
    bool setDate(const std::string& yyyyMmDd);  // false when malformed

    bool ended() const;
    // SIGTERM or SIGINT came (see Interrupt.h): frames stop advancing.
    bool interrupted() const;
    engine::Platform& platform();
    AppDelegate& app();
    const std::vector<std::string>& logLines() const { return _log; }
    const SessionOptions& options() const { return _options; }

    // Wall-clock of each frame's update + draw, for the dump's "timing".
    using FrameTiming = ::FrameTiming;
    const FrameTiming& timing() const { return _timing; }

    // Renders the current frame to a PNG (renderer gl only).
    bool shot(const std::string& path, std::string* error);
    // n frames of the fill floor (FillFloor) in place of the game's: the
    // game stands still meanwhile. False (why in error) without a drawing
    // renderer or the game's data.
    bool floor(int n, bool nearest, std::string* error);
    FrameLog* frameLog() const { return _options.frameLog; }
    // Whether the frames are shown in a window (SessionOptions::window, and one opened).
    bool hasWindow() const { return _window != nullptr; }
    const std::string& windowError() const { return _windowError; }

private:
    SessionOptions _options;
    std::vector<std::string> _log;
    std::unique_ptr<GameHost> _host;
    FrameTiming _timing;
    FillFloor _floor;
    std::shared_ptr<engine::SdlGLContext> _window;
    std::string _windowError;
    FramePacer _pacer;
    using Clock = std::chrono::steady_clock;
    Clock::time_point _began = Clock::now(), _lastFinish{};
    void logFrame(const char* kind, Clock::time_point start, Clock::time_point end);
};

// The state dump of the session, its frames' timing included.
Json StateDump(GameSession& session);
