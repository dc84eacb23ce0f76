// FinishShim: preloaded into the game (LD_PRELOAD) to time its frames from
// outside the program: the monotonic clock as each glFinish returns, kept in
// memory and written to $VELMORA_FINISH_TIMES (nanoseconds, one a line) when
// the process exits. The game finishes every headless frame once, so the
// differences are its frames finish to finish. Benchmarks only.
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
std::vector<long long>& times() {
    static std::vector<long long>* all = [] {
        auto* v = new std::vector<long long>;  // lives past every destructor
        v->reserve(1 << 20);
        return v;
    }();
    return *all;
}

long long now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

__attribute__((destructor)) void writeTimes() {
    const char* path = std::getenv("VELMORA_FINISH_TIMES");
    if (!path || !*path) return;
    if (FILE* out = std::fopen(path, "w")) {
        for (long long t : times()) std::fprintf(out, "%lld\n", t);
        std::fclose(out);
    }
}
}  // namespace

extern "C" void glFinish() {
    using Finish = void (*)();
    static const Finish real = reinterpret_cast<Finish>(dlsym(RTLD_NEXT, "glFinish"));
    if (real) real();
    times().push_back(now());
}
