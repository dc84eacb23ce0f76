// Narrows the test process to its first allowed core while the guard lives:
// the way to reach the code paths a one-core phone or a browser without
// threads takes. Restores the old set however the test leaves its scope.
#pragma once

#ifdef __linux__
#include <sched.h>

class OneCore {
public:
    OneCore() {
        if (sched_getaffinity(0, sizeof _all, &_all) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &_all)) {
                CPU_SET(c, &one);
                break;
            }
        _pinned = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OneCore() {
        if (_pinned) sched_setaffinity(0, sizeof _all, &_all);
    }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;
    bool pinned() const { return _pinned; }

private:
    cpu_set_t _all;
    bool _pinned = false;
};
#endif
