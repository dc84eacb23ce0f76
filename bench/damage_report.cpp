// damage_report: on each screen of the game at rest, how many of the
// window's pixels change from frame to frame beside how many a frame draws,
// with the window drawn in full each frame (the kept picture of the still
// layers copied, what moves drawn again) and drawn again only where it
// changed (RenderStage::Changed, over a surface that keeps its pixels: the
// offscreen one here). Prints per screen, per frame: pixels changed, pixels
// drawn (fill of the drawn quads' boxes), pixels drawn again (the boxes
// that changed) and how many boxes, draw calls, and the mean milliseconds
// of a frame finished.
// Usage: damage_report [frames per screen, default 120]
#include <GLES2/gl2.h>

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
#include "engine/render/gl/GLRenderer.h"

namespace {

constexpr int kW = 768, kH = 1024;

struct Figures {
    double changed = 0, drawn = 0, redrawn = 0, boxes = 0, draws = 0, ms = 0;
};

std::vector<std::uint8_t> windowPixels() {
    std::vector<std::uint8_t> px(std::size_t(kW) * kH * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// frames frames of the screen as it stands with the options: the mean of each figure a frame.
Figures measure(GameSession& s, engine::GLRenderer& gl, const engine::RenderOptions& options, int frames) {
    gl.setOptions(options);
    s.frames(4);  // settles: the first frames after a switch draw all of the window
    gl.finish();
    std::vector<std::uint8_t> before = windowPixels(), now;
    Figures f;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        s.frame();
        gl.finish();
        f.ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        const engine::RenderStats st = gl.lastFrameStats();
        f.drawn += double(st.blendedPixels + st.opaquePixels);
        f.redrawn += double(st.redrawnPixels);
        f.boxes += st.redrawnBoxes;
        f.draws += st.drawCalls;
        now = windowPixels();
        std::size_t changed = 0;
        for (std::size_t p = 0; p < now.size(); p += 4)
            changed += (now[p] != before[p] || now[p + 1] != before[p + 1] || now[p + 2] != before[p + 2]);
        f.changed += double(changed);
        before.swap(now);
    }
    for (double* v : {&f.changed, &f.drawn, &f.redrawn, &f.boxes, &f.draws, &f.ms}) *v /= frames;
    return f;
}

void report(const char* screen, GameSession& s, engine::GLRenderer& gl, int frames) {
    const auto full = engine::RenderOptions().without(engine::RenderStage::Changed);
    const Figures b = measure(s, gl, full, frames), a = measure(s, gl, engine::RenderOptions(), frames);
    const double window = double(kW) * kH;
    std::printf("  %-14s %-12s %7.0f (%4.1f%%) | %8.0f %8.0f %5.1f %6.2f | %8.0f %8.0f %5.1f %5.1f %6.2f\n",
                screen, RunningScreenName(s.platform().director()).c_str(), b.changed, 100 * b.changed / window,
                b.drawn, b.redrawn, b.draws, b.ms, a.drawn, a.redrawn, a.boxes, a.draws, a.ms);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 120;
    const std::string data =
        (std::filesystem::temp_directory_path() / ("velmora-damage-" + std::to_string(::getpid()))).string() + "/";
    SessionOptions options;
    options.renderer = "gl";
    options.frameWidth = kW;
    options.frameHeight = kH;
    options.dataDir = data;
    int status = 0;
    {
        GameSession s(options);
        auto* gl = dynamic_cast<engine::GLRenderer*>(s.platform().director().getRenderer());
        if (!gl) {
            std::fprintf(stderr, "damage_report: no GL renderer\n");
            return 1;
        }
        std::printf("pixels a frame on a %d x %d window (%.0f pixels), %d frames a screen at rest\n", kW, kH,
                    double(kW) * kH, frames);
        std::printf("  %-14s %-12s %15s | %-30s | %-39s\n", "", "", "changed", "drawn in full each frame",
                    "drawn again where it changed");
        std::printf("  %-14s %-12s %15s | %8s %8s %5s %6s | %8s %8s %5s %5s %6s\n", "screen", "scene", "pixels",
                    "fill", "redrawn", "draws", "ms", "fill", "redrawn", "boxes", "draws", "ms");
        s.wait(6);
        report("home", s, *gl, frames);
        s.tap(312, 356.6f);
        s.wait(4.6);
        report("level", s, *gl, frames);
        s.tap(523, 732.8f);
        s.wait(4.5);
        report("make-up", s, *gl, frames);
        s.tap(703, 648);
        s.wait(0.5);
        for (int i = 0; i < 5; ++i) {
            s.tap(712, 152.48f);
            s.wait(1.05);
        }
        s.tap(675.4f, 958.72f);  // next
        s.wait(4.5);
        report("dress-up", s, *gl, frames);
        s.tap(690, 958.72f);  // done
        s.wait(2);
        report("finished", s, *gl, frames);
        s.tap(690, 958.72f);  // camera
        s.wait(1.5);
        report("photo popup", s, *gl, frames);
        if (RunningScreenName(s.platform().director()) != "DressUpView") status = 1;
    }
    std::filesystem::remove_all(data);
    return status;
}
