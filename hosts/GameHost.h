// GameHost: one run of the game, the same for every front end (the desktop
// window, the play-script runner, the Android activity, a browser page). It
// brings the game up in one order — the shared state reset, the engine's
// services from the front end's config, the one application object (which
// sets its GL context attributes) — then launches it, steps it a frame at a
// time, sends it to the background and back, and ends it. The front end owns
// only what is its own: the window or surface, the clock and the input.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Application;
class Platform;
struct PlatformConfig;
}  // namespace engine

struct GameHostOptions {
    // The front end's own log, outside the game's (standard error, the
    // phone's log): the start-up line goes there. Null: the game's log.
    std::function<void(const char* tag, const std::string& message)> platformLog;
    // Runs once the services exist and before the application does: the
    // front end's own settings for them (a fixed date).
    std::function<void(engine::Platform&)> ready;
    // False: the audio players keep going in the background (a page driven
    // by a test, where nobody listens and the players must not be touched).
    bool pauseAudio = true;
    // True for a run driven by fixed steps that must be the same on every
    // machine (a script, a test page): work done off the frame, such as a
    // picture being written, completes at a fixed frame.
    bool deterministic = false;
};

class GameHost {
public:
    explicit GameHost(engine::PlatformConfig config, const GameHostOptions& options = {});
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Sets the view (the platform's, when the front end set none) and runs
    // the application's launch. Once; later calls do nothing.
    void launch();
    bool launched() const { return _launched; }

    // One step of the director's own interval, or of dt seconds. Nothing
    // happens before launch or after the end. False once ended.
    bool frame();
    bool frame(float dt);

    // The app leaves or returns to the foreground: the application hears it
    // once per change and the audio players stop while nobody hears them.
    // Before launch both do nothing.
    void background();
    void foreground();
    bool inBackground() const { return _background; }

    void end();
    bool ended() const;

    engine::Platform& platform() { return *_platform; }
    engine::Application& application();

private:
    std::unique_ptr<engine::Platform> _platform;
    std::unique_ptr<engine::Application> _app;
    bool _pauseAudio = true;
    bool _launched = false;
    bool _background = false;
};
