// Every draw state the game uses (program, blend, surface, texture shape) is
// met before the first frame, so no frame of the tour pays for a driver
// building code: not the studios' entries under their loading pictures, not
// the first tap on the hair row (the hue program), not a dress, the camera
// or the popup. Real taps through the dispatcher, real OpenGL ES.
#include <gtest/gtest.h>

#include "DressUpView.h"
#include "MakeUpView.h"
#include "SpriteWithHue.h"
#include "engine/core/Director.h"
#include "engine/render/GLProgram.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/GLRenderer.h"
#include "support/GameFixture.h"

class FirstDraws : public GameFixture {
protected:
    // The splash, the home screen, the level screen, into the make-up studio.
    static void intoMakeUp(GameSession& s) {
        s.wait(6.2);
        s.tap(312, 387.68f);
        s.wait(5);
        s.tap(523, 688.64f);
        s.wait(5);
    }
};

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

// A finger held on an item, as a player's is for a few frames: the item's
// picture is asked for as it goes down and is decoded and uploaded while it
// is down, so the frame the finger lifts in, which shows it, uploads nothing.
TEST_F(FirstDraws, AnItemsPictureIsReadyBeforeTheFingerLifts) {
    SessionOptions options;
    options.renderer = "gl";
    auto& s = start(options);
    auto* gl = dynamic_cast<engine::GLRenderer*>(director().getRenderer());
    ASSERT_TRUE(gl);
    auto* cache = director().getTextureCache();

    auto press = [&](const char* what, float x, float y, const char* picture, auto worn) {
        ASSERT_EQ(cache->getTextureForKey(picture), nullptr) << what << ": not asked for before the finger";
        s.down(x, y);
        s.frame();
        engine::Texture2D* texture = cache->getTextureForKey(picture);
        ASSERT_TRUE(texture) << what << ": asked for in the frame the finger went down";
        // Decoded off the frame, then uploaded between frames: well within a
        // second of a finger held down.
        for (int i = 0; i < 60 && !texture->isUploaded(); ++i) s.frame();
        EXPECT_TRUE(texture->isUploaded()) << what;
        const std::size_t uploaded = gl->uploadedTextureCount();
        s.up(x, y);
        s.frame();
        EXPECT_EQ(gl->uploadedTextureCount(), uploaded) << what << ": uploaded in the frame the finger lifted";
        engine::Sprite* sprite = worn();
        ASSERT_TRUE(sprite) << what;
        EXPECT_EQ(sprite->getTexture(), texture) << what << ": worn in that frame";
    };

    intoMakeUp(s);
    press("make-up: hair 3", 703, 542.4f, "makeup_hairuse_3.png",
          [&]() -> engine::Sprite* { return screenAs<MakeUpView>()->hair_sprite; });
    s.wait(0.5);
    pagesToNext(s);
    s.tap(675.4f, 958.72f);  // next
    s.wait(4.2);
    s.tap(95, 150.08f);  // the dresses
    s.wait(1.2);
    press("dress-up: dress 3", 527, 252, "dressup_dressuse_3.png",
          [&]() -> engine::Sprite* { return screenAs<DressUpView>()->dress_sprite; });
}

// The popup's share draws the framed photo into a target over its backdrop:
// both are made while the popup slides in, not in the share's frame.
TEST_F(FirstDraws, ThePopupsShareFindsItsTargetAndBackdropReady) {
    SessionOptions options;
    options.renderer = "gl";
    auto& s = start(options);
    auto* cache = director().getTextureCache();
    intoMakeUp(s);
    onToDressUp(s, 4.2);
    s.tap(690, 958.72f);  // done
    s.wait(2);
    s.tap(690, 958.72f);  // the camera
    s.wait(1.2);
    auto* studio = screenAs<DressUpView>();
    ASSERT_TRUE(studio);
    ASSERT_TRUE(studio->capture_popup_open);
    ASSERT_TRUE(studio->framed_target);
    engine::Texture2D* backdrop = cache->getTextureForKey("Zaraz.png");
    ASSERT_TRUE(backdrop);
    EXPECT_TRUE(backdrop->isUploaded());

    s.down(384, 224);  // share
    s.frame();
    EXPECT_FALSE(studio->framed_target) << "the prepared target serves this share";
    ASSERT_TRUE(studio->framed_photo_save);
    s.up(384, 224);
    s.wait(0.5);
    EXPECT_TRUE(studio->framed_photo_saved);

    // A popup closed without a share does not keep its share's target.
    s.tap(739, 904);  // close
    s.wait(1.2);
    s.tap(690, 958.72f);  // the camera again
    s.wait(1.2);
    ASSERT_TRUE(studio->capture_popup_open);
    EXPECT_TRUE(studio->framed_target);
    s.tap(739, 904);
    s.wait(1.2);
    EXPECT_FALSE(studio->capture_popup_open);
    EXPECT_FALSE(studio->framed_target) << "let go with the popup";
}

// Fingers that land on items and slide away to scroll the list choose
// nothing: each such picture is let go when the next finger lands, so a
// long scroll does not gather every item's picture.
TEST_F(FirstDraws, PicturesOfItemsNotChosenDoNotGather) {
    SessionOptions options;
    options.renderer = "gl";
    auto& s = start(options);
    auto* cache = director().getTextureCache();
    intoMakeUp(s);
    auto slide = [&](float x, float y) {
        s.down(x, y);
        s.frame();
        for (int i = 1; i <= 10; ++i) {
            s.move(x, y + 4.0f * float(i));
            s.frame();
        }
        s.up(x, y + 40);
        s.wait(3);  // past the hold a drag of the list leaves
    };
    const std::size_t before = cache->size();
    slide(703, 542.4f);
    ASSERT_TRUE(cache->getTextureForKey("makeup_hairuse_3.png")) << "asked for as the finger landed";
    const std::size_t afterOne = cache->size();
    EXPECT_EQ(afterOne, before + 1);
    slide(705, 440);
    slide(703, 648);
    EXPECT_EQ(cache->getTextureForKey("makeup_hairuse_3.png"), nullptr) << "let go when the next finger landed";
    EXPECT_EQ(cache->size(), afterOne) << "one picture waits, not one a finger";
}
