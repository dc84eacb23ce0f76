// GameRun: the game a front end runs, and its start over after the surface
// was lost (a phone's GL context, a page's WebGL context) or the activity
// was made again: the old game is closed first — its audio stopped, its
// scenes, timers and pending saves gone (see ~GameHost) — and only then does
// the new one start, from the shared state's initial values.
#pragma once

#include <functional>
#include <memory>

#include "hosts/GameHost.h"

class GameRun {
public:
    using Start = std::function<std::unique_ptr<GameHost>()>;

    // Ends any game running, then starts one with start (kept for restarts).
    void start(Start start);
    // The same start again, the old game closed first. Nothing without one.
    void restart();
    void stop() { _host.reset(); }

    GameHost* host() { return _host.get(); }
    explicit operator bool() const { return _host != nullptr; }

private:
    Start _start;
    std::unique_ptr<GameHost> _host;
};
