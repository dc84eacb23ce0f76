// GameSession: one run of the game in this process (a GameHost with a
// headless view) driven frame by frame. The script runner and the scenario
// tests both drive the game through it, so a test sees exactly what a script
// would.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/dump/FrameTiming.h"
#include "hosts/dump/StateDump.h"
#include "engine/base/Geometry.h"
#include "engine/input/Event.h"

namespace engine {
class Platform;
struct PlatformConfig;
class Renderer;
}  // namespace engine
class AppDelegate;
class GameHost;

struct SessionOptions {
    std::string renderer = "none";  // "none" or "gl"
    int frameWidth = 768, frameHeight = 1024;
    std::string dataDir;                 // writable directory; empty: a per-user default
    std::vector<std::string> resources;  // data search paths; empty: the defaults
    std::optional<std::string> date;     // YYYY-MM-DD
    bool launch = true;                  // run the application's launch at once
    // Optional: adjusts the platform's configuration before it is made (a test's own FileUtils).
    std::function<void(engine::PlatformConfig&)> configure;
    // Optional: called at the end of every frame (a record of what the run opened).
    std::function<void(engine::Platform&)> afterFrame;
};

class GameSession {
public:
    explicit GameSession(SessionOptions options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Searched when no resources are given: an installed game's share/velmora
    // alone; otherwise next to the binary, then the build tree, then the
    // source tree's hand-authored data.
    static std::vector<std::string> defaultResourcePaths();
    static std::string defaultDataDir();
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

private:
    SessionOptions _options;
    std::vector<std::string> _log;
    std::unique_ptr<GameHost> _host;
    FrameTiming _timing;
};

// The state dump of the session, its frames' timing included.
Json StateDump(GameSession& session);
