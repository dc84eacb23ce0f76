// Every draw state the game uses (program, blend, surface, texture shape) is
// met before the first frame, so no frame of the tour pays for a driver
// building code: not the studios' entries under their loading pictures, not
// the first tap on the hair row (the hue program), not a dress, the camera
// or the popup. Real taps through the dispatcher, real OpenGL ES.
#include <gtest/gtest.h>

#include "SpriteWithHue.h"
#include "engine/core/Director.h"
#include "engine/render/GLProgram.h"
#include "engine/render/gl/GLRenderer.h"
#include "support/GameFixture.h"

class FirstDraws : public GameFixture {};

TEST_F(FirstDraws, NoFrameOfTheTourMeetsADrawStateForTheFirstTime) {
    SessionOptions options;
    options.renderer = "gl";
    auto& s = start(options);
    auto* gl = dynamic_cast<engine::GLRenderer*>(director().getRenderer());
    ASSERT_TRUE(gl);

    // Linked at launch, before the splash's first frame.
    EXPECT_EQ(director().getTotalFrames(), 0u);
    engine::GLProgram* hue = SpriteWithHue::Program();
    ASSERT_TRUE(hue);
    EXPECT_NE(hue->gpuProgram, 0u);
    EXPECT_FALSE(hue->linkFailed);
    const std::size_t linked = gl->linkedProgramCount();

    struct Tap {
        float x, y;
        double wait;
    };
    struct Step {
        const char* what;
        std::vector<Tap> taps;
    };
    const std::vector<Step> steps = {
        {"splash and home", {{-1, -1, 6.2}}},
        {"level screen", {{312, 387.68f, 5}}},
        {"make-up studio under its loading picture", {{523, 688.64f, 5}}},
        {"first tap on the hair row, then the slider", {{703, 542.4f, 0.5}, {65, 616, 0.2}}},
        {"eyeballs, the accessory panel's tiara", {{532, 159.68f, 1.1}, {703, 648, 0.5}, {712, 152.48f, 1.05},
                                                   {712, 152.48f, 1.05}, {712, 152.48f, 1.05}, {285, 163.68f, 1.1},
                                                   {698, 650.4f, 0.8}, {449, 289.44f, 0.5}}},
        {"on to the last page, dress-up studio under its loading picture",
         {{712, 152.48f, 1.05}, {712, 152.48f, 1.05}, {675.4f, 958.72f, 4.2}}},
        {"a dress", {{95, 150.08f, 1.2}, {527, 252, 0.5}, {693, 365.6f, 1.2}}},
        {"done, a background, an effect", {{690, 958.72f, 2}, {690, 847.52f, 0.5}, {690, 733.12f, 1}, {492, 731.52f, 1}}},
        {"the camera and its popup", {{690, 733.12f, 1}, {690, 958.72f, 1.2}}},
        {"the popup's share, then close", {{384, 224, 0.5}, {739, 904, 1.2}}},
    };
    for (const Step& step : steps) {
        for (const Tap& t : step.taps) {
            if (t.x >= 0) s.tap(t.x, t.y);
            s.wait(t.wait);
        }
        EXPECT_EQ(gl->firstDraws(), 0u) << step.what;
    }
    EXPECT_EQ(RunningScreenName(director()), "DressUpView");
    EXPECT_EQ(gl->linkedProgramCount(), linked) << "a program was linked on a frame";
}
