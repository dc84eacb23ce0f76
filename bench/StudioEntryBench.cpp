// Entering a studio: the longest frame from the choice on the level screen to
// the studio standing alone, cold (first time in the process: every picture
// decoded and uploaded) and warm (the same studio again, pictures cached);
// then warm entries taking turns with the fade's veil drawn and taken into
// the colours under it (mean, p99 and longest frame of each).
// Real OpenGL ES on the offscreen context, the generated art, fixed frames.
// Every frame is finished before it is timed. Prints figures; fails nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "GameSession.h"
#include "hosts/dump/StateDump.h"
#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/render/Renderer.h"

namespace {
std::vector<double> frameTimes(GameSession& s, int frames) {
    std::vector<double> out;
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
        out.push_back(ms);
    }
    return out;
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
    engine::Renderer& renderer = *s.platform().director().getRenderer();
    engine::RenderOptions drawnVeil;
    drawnVeil.set(engine::RenderStage::Veils, false);
    constexpr int kTurns = 2 + 8;  // cold, warm, then the veil drawn and taken in by turns
    for (Studio studio : {Studio{"make-up", kMakeUpY}, Studio{"dress-up", kDressUpY}}) {
        double cold = 0, warm = 0;
        std::vector<double> ways[2];  // the veil drawn, taken in
        for (int round = 0; round < kTurns; ++round) {
            const int way = round < 2 ? 1 : round % 2;
            renderer.setOptions(way == 0 ? drawnVeil : engine::RenderOptions{});
            s.down(kChoiceX, studio.y);
            const std::vector<double> frames = frameTimes(s, 0.4 * 60 + 60 + 30);  // delay, fade, and a bit more
            s.up(kChoiceX, studio.y);
            const double entry = *std::max_element(frames.begin(), frames.end());
            if (round < 2) (round == 0 ? cold : warm) = entry;
            else ways[way].insert(ways[way].end(), frames.begin(), frames.end());
            const std::string entered = RunningScreenName(s.platform().director());
            s.wait(3);                    // the studio's overlay
            s.tap(kMenuX, kMenuY);        // back to the level screen
            s.wait(5);
            if (RunningScreenName(s.platform().director()) != "LevelScreen")
                std::printf("(after %s the menu button did not lead back)\n", entered.c_str());
        }
        renderer.setOptions({});
        std::printf("%-9s entry: longest frame cold %6.1f ms, warm %6.1f ms\n", studio.name, cold, warm);
        for (int way : {0, 1}) {
            std::vector<double>& v = ways[way];
            std::sort(v.begin(), v.end());
            double sum = 0;
            for (double ms : v) sum += ms;
            std::printf("          warm, veil %-9s mean %5.2f ms, p99 %5.2f, longest %5.2f (%zu frames)\n",
                        way == 0 ? "drawn:" : "taken in:", sum / double(v.size()), v[v.size() * 99 / 100], v.back(),
                        v.size());
        }
    }
    std::filesystem::remove_all(data);
    return 0;
}
