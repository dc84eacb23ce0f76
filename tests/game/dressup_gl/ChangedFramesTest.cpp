// A window that keeps its pixels is drawn again only where something
// changed: over the dress-up tour, every frame's window must be the one the
// same frame shows drawn in full, byte for byte, and frames at rest must draw
// far less than the window.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/render/gl/GLRenderer.h"
#include "support/GameFixture.h"

namespace {

class ChangedFrames : public GameFixture {
protected:
    struct Tour {
        std::vector<std::uint64_t> windows;  // each frame's window, hashed
        std::uint64_t redrawn = 0, pixels = 0;
        std::string screen;
    };

    // The tour with the renderer's options; a window of half the design size,
    // so boxes in pixels are not the design's.
    Tour play(const engine::RenderOptions& renderOptions) {
        constexpr int kW = 384, kH = 512;
        Tour tour;
        SessionOptions options;
        options.renderer = "gl";
        options.frameWidth = kW;
        options.frameHeight = kH;
        std::vector<std::uint8_t> px(std::size_t(kW) * kH * 4);
        options.afterFrame = [&](engine::Platform& platform) {
            auto* gl = dynamic_cast<engine::GLRenderer*>(platform.director().getRenderer());
            if (!gl) return;
            tour.redrawn += gl->lastFrameStats().redrawnPixels;
            tour.pixels += std::uint64_t(kW) * kH;
            gl->finish();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            std::uint64_t h = 1469598103934665603ull;
            for (std::uint8_t b : px) h = (h ^ b) * 1099511628211ull;
            tour.windows.push_back(h);
        };
        auto& s = start(options);
        director().getRenderer()->setOptions(renderOptions);
        s.wait(6);
        s.tap(312, 356.6f);  // play
        s.wait(4.6);
        s.tap(523, 732.8f);  // a level: the make-up studio under its loading picture
        s.wait(4.5);
        s.tap(703, 542.4f);  // hair: its panel and slider
        s.wait(0.5);
        s.tap(532, 159.68f);
        s.wait(1.1);
        onToDressUp(s, 4.5);  // the dress-up studio
        s.tap(690, 958.72f);  // done
        s.wait(2);
        s.tap(690, 958.72f);  // camera, then the photo popup
        s.wait(1.5);
        tour.screen = screenName();
        session.reset();
        std::filesystem::remove_all(dataDir);  // the next tour starts from nothing saved
        dataDir.clear();
        return tour;
    }
};

TEST_F(ChangedFrames, EveryFrameOfTheTourIsTheFrameDrawnInFull) {
    // (A veil taken into the colours is within rounding of the veil drawn,
    // and may be taken in on one frame and not on the other: drawn here.)
    const auto drawnVeils = engine::RenderOptions().without(engine::RenderStage::Veils);
    const Tour full = play(drawnVeils.without(engine::RenderStage::Changed));
    const Tour changed = play(drawnVeils);
    EXPECT_EQ(full.screen, "DressUpView");
    ASSERT_GT(full.windows.size(), 1000u);
    ASSERT_EQ(changed.windows.size(), full.windows.size());
    std::size_t differing = 0, first = 0;
    for (std::size_t f = 0; f < full.windows.size(); ++f)
        if (changed.windows[f] != full.windows[f] && differing++ == 0) first = f;
    EXPECT_EQ(differing, 0u) << "first at frame " << first << " of " << full.windows.size();
    EXPECT_EQ(full.redrawn, full.pixels);
    // Most frames of the tour are a screen at rest with a little moving.
    EXPECT_LT(changed.redrawn * 3, changed.pixels) << changed.redrawn << " of " << changed.pixels << " drawn again";
}

}  // namespace
