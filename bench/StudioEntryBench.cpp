// Entering a studio: the longest frame from the choice on the level screen to
// the studio standing alone, cold (first time in the process: every picture
// decoded and uploaded) and warm (the same studio again, pictures cached).
// Real OpenGL ES on the offscreen context, the generated art, fixed frames.
// Every frame is finished before it is timed. Prints figures; fails nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "GameSession.h"
#include "StateDump.h"
#include "engine/core/Director.h"
#include "engine/core/Platform.h"

namespace {
double longestFrame(GameSession& s, int frames) {
    double worst = 0;
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        s.frame();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // BENCH_VERBOSE=MS lists the frames over MS (40 when no number is given).
        static const char* verbose = std::getenv("BENCH_VERBOSE");
        static const double over = verbose && std::atof(verbose) > 0 ? std::atof(verbose) : 40;
        if (verbose && ms > over)
            std::printf("  frame %llu: %.1f ms (%s)\n", static_cast<unsigned long long>(s.platform().director().getTotalFrames()),
                        ms, RunningScreenName(s.platform().director()).c_str());
        worst = std::max(worst, ms);
    }
    return worst;
}

// Window points of the squashed level screen's choices and home button.
constexpr float kChoiceX = 523, kMakeUpY = 688.64f, kDressUpY = 343.2f;
constexpr float kMenuX = 85, kMenuY = 958.72f;  // the studios' menu button
}  // namespace

int main() {
    const std::string data =
        (std::filesystem::temp_directory_path() / ("velmora-bench-" + std::to_string(::getpid()))).string() + "/";
    SessionOptions o;
    o.renderer = "gl";
    o.dataDir = data;
    GameSession s(o);
    s.wait(3.1);                 // splash → home
    s.wait(3);
    s.tap(312, 387.68f);         // play
    s.wait(5);                   // level screen, overlay gone

    struct Studio { const char* name; float y; };
    for (Studio studio : {Studio{"make-up", kMakeUpY}, Studio{"dress-up", kDressUpY}}) {
        double cold = 0, warm = 0;
        for (int round = 0; round < 2; ++round) {
            s.down(kChoiceX, studio.y);
            const double entry = longestFrame(s, 0.4 * 60 + 60 + 30);  // delay, fade, and a bit more
            s.up(kChoiceX, studio.y);
            (round == 0 ? cold : warm) = entry;
            const std::string entered = RunningScreenName(s.platform().director());
            s.wait(3);                    // the studio's overlay
            s.tap(kMenuX, kMenuY);        // back to the level screen
            s.wait(5);
            if (RunningScreenName(s.platform().director()) != "LevelScreen")
                std::printf("(after %s the menu button did not lead back)\n", entered.c_str());
        }
        std::printf("%-9s entry: longest frame cold %6.1f ms, warm %6.1f ms\n", studio.name, cold, warm);
    }
    std::filesystem::remove_all(data);
    return 0;
}
