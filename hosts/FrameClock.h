// FrameClock: the game's fixed 1/60 s steps from whatever time a front end
// reports (a window loop's clock, an animation frame's timestamp, a phone's
// draw callback). One catch-up rule for every host: each report runs the
// whole steps its time holds, at most kMaxSteps; what is owed beyond half a
// step after that is dropped, so after a stall the game slows for a moment
// rather than jumps, and a steady report rate keeps a step a report. The first report after a (re)start runs one step at once. Time
// that goes backwards counts as none.
#pragma once

namespace hosts {

class FrameClock {
public:
    static constexpr double kStep = 1.0 / 60.0;
    static constexpr int kMaxSteps = 2;

    // The steps to run now, seconds being any monotonic clock's reading.
    int advance(double seconds);
    // Time until now is no game time (the app was away, the game was held):
    // the next report runs one step and counts from there.
    void restart() { _started = false; }
    // Seconds until the next step is due, from the last report.
    double untilNextStep() const { return _owed >= kStep ? 0 : kStep - _owed; }

private:
    bool _started = false;
    double _last = 0;
    double _owed = 0;  // game time the steps have not run yet
};

}  // namespace hosts
