// Skipping what cannot be seen leaves every pixel of the game as it was: each
// screen of the dress-up tour (front screens, a studio under its loading
// picture, both studios, the finished look, the photo popup) is captured with
// and without skipping and compared byte for byte.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "engine/capture/FrameCapture.h"
#include "engine/render/gl/GLRenderer.h"
#include "support/GameFixture.h"

class HiddenQuads : public GameFixture {};

TEST_F(HiddenQuads, LeaveEveryScreenOfTheTourAsItWas) {
    SessionOptions options;
    options.renderer = "gl";
    auto& s = start(options);
    auto& director = this->director();
    auto* gl = dynamic_cast<engine::GLRenderer*>(director.getRenderer());
    ASSERT_TRUE(gl);
    auto same = [&](const char* where) {
        engine::Image all, skipped;
        gl->setSkipsHidden(false);
        ASSERT_TRUE(engine::captureFrame(director, all)) << where;
        gl->setSkipsHidden(true);
        ASSERT_TRUE(engine::captureFrame(director, skipped)) << where;
        EXPECT_TRUE(all.pixels() == skipped.pixels()) << where;
    };
    s.wait(1);
    same("splash");
    s.wait(5);
    same("home");
    s.tap(312, 356.6f);
    s.wait(4.6);
    same("level screen");
    s.tap(523, 732.8f);
    s.wait(1);
    same("make-up studio under its loading picture");
    s.wait(3.5);
    s.tap(703, 542.4f);  // hair: its panel and slider
    s.wait(0.5);
    s.tap(532, 159.68f);
    s.wait(1.1);
    same("make-up studio");
    onToDressUp(s, 4.2);
    same("dress-up studio");
    s.tap(690, 958.72f);  // done
    s.wait(2);
    same("finished look");
    s.tap(690, 958.72f);  // camera
    s.wait(0.1);
    same("capture cover");
    s.wait(1.1);
    same("photo popup");
    EXPECT_EQ(RunningScreenName(director), "DressUpView");
}

// A studio entered under its loading picture, then left standing, is drawn
// from the kept picture of its still layers, as any screen at rest is.
TEST_F(HiddenQuads, StudiosAtRestAfterTheirLoadingPictureAreDrawnFromTheKeptPicture) {
    SessionOptions options;
    options.renderer = "gl";
    auto& s = start(options);
    auto* gl = dynamic_cast<engine::GLRenderer*>(director().getRenderer());
    ASSERT_TRUE(gl);
    // The kept picture, not the window's own kept pixels.
    const auto keptPicture = engine::RenderOptions().without(engine::RenderStage::Changed);
    gl->setOptions(keptPicture);
    auto fromKeptPicture = [&](const char* where) {
        const unsigned kept = gl->lastFrameStats().quads;
        gl->setOptions(keptPicture.without(engine::RenderStage::Retain));
        s.wait(0.1);
        const unsigned drawn = gl->lastFrameStats().quads;
        gl->setOptions(keptPicture);
        s.wait(0.1);
        EXPECT_LT(kept * 2, drawn) << where;
    };
    s.wait(6);
    s.tap(312, 356.6f);
    s.wait(4.6);
    s.tap(523, 732.8f);
    s.wait(4.5);
    fromKeptPicture("make-up studio");
    onToDressUp(s, 4.5);
    fromKeptPicture("dress-up studio");
}
