// FramePacer: holds a window's frames to the game's interval on the wall
// clock. A loop that falls more than a frame behind starts afresh rather than
// running frames back to back to catch up.
#pragma once

#include <chrono>
#include <thread>

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Sleeps until the next frame is due, interval seconds after the last.
    void wait(double intervalSeconds) {
        const auto interval = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(intervalSeconds > 0 ? intervalSeconds : 1.0 / 60));
        _next += interval;
        const auto now = Clock::now();
        if (now < _next)
            std::this_thread::sleep_until(_next);
        else if (now - _next > interval)
            _next = now;
    }

private:
    Clock::time_point _next = Clock::now();
};
