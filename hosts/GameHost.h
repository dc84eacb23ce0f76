// GameHost: one run of the game, the same for every front end (the desktop
// window, the play-script runner, the Android activity, a browser page). It
// brings the game up in one order — the shared state reset, the engine's
// services from the front end's config, the one application object (which
// sets its GL context attributes, asked for by contextAttributes() before
// the front end makes its context) — then launches it and runs it: frames
// from the front end's clock by one rule (FrameClock), touches moved into the
// game's frame (Touches, UprightFrame), the back key once per press
// (BackKey), background and foreground. When the game ends its audio stops
// and the front end is told; when this object goes (the end, or a restart
// after a lost surface) the audio stops before the scenes, their timers and
// their pending saves go. The front end owns only what is its own: the
// window or surface, its events and its hooks.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/Application.h"
#include "hosts/BackKey.h"
#include "hosts/FrameClock.h"
#include "hosts/Touches.h"
#include "hosts/UprightFrame.h"

namespace engine {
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
    // Told once when the game has ended (by itself or by end()), its audio
    // already stopped: the front end closes its window or shows its goodbye.
    std::function<void()> ended;
};

class GameHost {
public:
    explicit GameHost(engine::PlatformConfig config, const GameHostOptions& options = {});
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // What the application asked for: the front end makes its context so.
    engine::GLContextAttrs contextAttributes() const;

    // The surface in pixels. upright: the frame is the largest upright 3:4
    // inside it (a host that cannot lock the orientation); otherwise the
    // whole surface. The view's frame size follows; touches are taken in
    // surface pixels and those that begin outside the frame reach nothing.
    void setSurface(int width, int height, bool upright);
    const hosts::FrameRect& frameRect() const { return _touches.frame(); }

    // Sets the view (the front end's, or one over the surface given) and
    // runs the application's launch. Once; later calls do nothing.
    void launch();
    bool launched() const { return _launched; }

    // One step of the director's own interval, or of dt seconds. Nothing
    // happens before launch or after the end. False once ended.
    bool frame();
    bool frame(float dt);
    // The front end's clock read now (seconds): as many fixed steps as the
    // FrameClock's rule gives; how many ran. redraw: the front end shows its
    // buffer after this whatever happened (a phone's surface), so with no
    // step due the last frame is drawn again.
    int frameAt(double seconds, bool redraw = false);
    // The same rule for a front end that runs each step itself (with work of
    // its own around it): the steps due now, the clock advanced by them.
    int stepsDue(double seconds) { return _clock.advance(seconds); }
    // The time until now is no game time (away, held): see FrameClock.
    void restartClock() { _clock.restart(); }
    const hosts::FrameClock& clock() const { return _clock; }

    // Input, queued for the next frame. phase: see TouchPhaseNumber;
    // surface pixels, y down. Nothing before launch.
    void touch(int phase, int id, float x, float y);
    void backKeyDown(bool repeat = false) { _back.down(repeat); }
    void backKeyUp();
    void backKeyPress();  // a platform that gives one event per press
    void key(int code);   // any other key, released

    // The app leaves or returns to the foreground: the application hears it
    // once per change and the audio players stop while nobody hears them.
    // Before launch both do nothing. Coming back restarts the clock.
    void background();
    void foreground();
    bool inBackground() const { return _background; }

    // The front end ends the game (its window closed): as when it ends itself.
    void end();
    bool ended() const;

    engine::Platform& platform() { return *_platform; }
    engine::Application& application();

private:
    void afterFrame();  // the end, once it has come
    void stopAudio();

    std::unique_ptr<engine::Platform> _platform;
    std::unique_ptr<engine::Application> _app;
    std::function<void()> _ended;
    bool _pauseAudio = true;
    bool _launched = false;
    bool _background = false;
    bool _endHandled = false;
    hosts::FrameClock _clock;
    hosts::Touches _touches;
    hosts::BackKey _back;
};
