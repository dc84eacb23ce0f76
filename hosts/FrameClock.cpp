#include "hosts/FrameClock.h"

#include <algorithm>

namespace hosts {

int FrameClock::advance(double seconds) {
    if (!_started) {
        _started = true;
        _last = seconds;
        _owed = 0;
        return 1;
    }
    _owed += std::max(0.0, seconds - _last);
    _last = seconds;
    int steps = 0;
    // A report a hair early still counts: animation frames jitter about 1/60 s.
    while (_owed >= kStep * 0.999 && steps < kMaxSteps) {
        _owed = std::max(0.0, _owed - kStep);
        ++steps;
    }
    _owed = std::min(_owed, kStep / 2);  // a stall's time beyond the two steps is not made up
    return steps;
}

}  // namespace hosts
