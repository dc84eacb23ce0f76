// Shared by the fuzz harnesses: a failed property aborts with its reason, so
// the fuzzer keeps the input; engine log lines stay off standard error.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"

namespace fuzz {

inline void quietLog() { engine::setLogToStderr(false); }

inline void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
}

}  // namespace fuzz
