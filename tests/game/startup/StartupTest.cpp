/*
 * Starts the game in sessions of different shapes and checks what start-up leaves behind: design
 * resolution, metrics, the splash screen's timing, the music volume after a return to the
 * foreground, and the shared variables. Time moves only through the session's wait and frames
 * calls, at 60 frames a second, so the splash delay can be pinned to a single frame. The shared
 * variables outlive a session, and start() puts them back, so a test that wants other values has
 * to set them after it. The last test needs no session and calls the reset directly.
 */
#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "AppDelegate.h"
#include "GameState.h"
#include "SplashScreen.h"
#include "engine/platform/AudioEngine.h"

class Startup : public GameFixture {};

TEST_F(Startup, FrameOrientationDecidesTheDesignResolutionAndMetrics) {
    struct Case { int w, h; float designW, designH; int inset; };
    // A tall frame gets 768 x 1024 with an inset of 44, a wide one 1024 x 768 with none. The
    // square frame marks the boundary and counts as tall.
    for (Case c : {Case{1080, 1920, 768, 1024, 44}, Case{1920, 1080, 1024, 768, 0}, Case{1000, 1000, 768, 1024, 44}}) {
        SessionOptions o;
        o.frameWidth = c.w;
        o.frameHeight = c.h;
        start(o);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(director().getWinSize(), engine::Size(c.designW, c.designH));
        EXPECT_FLOAT_EQ(Win_SizeX, static_cast<float>(c.w));
        EXPECT_FLOAT_EQ(Win_SizeY, static_cast<float>(c.h));
        EXPECT_TRUE(QVX_isIphone5);
        EXPECT_EQ(QVX_I5_Height, c.inset);
        EXPECT_FLOAT_EQ(Btn_Scale_X, 1.05f);
        EXPECT_FLOAT_EQ(director().getAnimationInterval(), 0.016666668f);
        EXPECT_FALSE(director().isDisplayStats());
        session.reset();
    }
}

TEST_F(Startup, SplashShowsItsPictureAtTheCentreAndRedirectsAfterThreeSeconds) {
    auto& s = start();
    s.wait(1);
    const Json d = StateDump(s);
    EXPECT_EQ(d["scene"], "SplashScreen");
    EXPECT_EQ(d["frame"], 60);
    auto* splash = screenAs<SplashScreen>();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->splash_sprite->getName(), "splash_sprite");
    EXPECT_EQ(splash->splash_sprite->getPosition(), engine::Vec2(384, 512));
    EXPECT_EQ(splash->splash_sprite->getPictureName(), "Splash_Screen.png");

    auto traced = [&](const char* line) {
        // Whole log lines are compared, so a longer line that merely contains the text does not
        // count.
        for (const auto& l : s.logLines())
            if (l == line) return true;
        return false;
    };
    EXPECT_TRUE(traced("velmora_7"));
    s.frames(119);  // 2.983 s
    EXPECT_FALSE(traced("velmora_8"));
    s.frames(1);    // 3.0 s
    EXPECT_TRUE(traced("velmora_8"));
}

TEST_F(Startup, SplashTimeStandsStillInTheBackground) {
    auto& s = start();
    s.wait(1);
    s.background();
    s.wait(5);
    s.foreground();
    auto redirected = [&] {
        for (const auto& l : s.logLines())
            if (l == "velmora_8") return true;
        return false;
    };
    // The second before the pause and these 119 frames make 179 frames of splash time. The next
    // one completes the 180 of three seconds, so the five seconds in the background count for
    // nothing.
    s.frames(119);
    EXPECT_FALSE(redirected());
    s.frames(1);
    EXPECT_TRUE(redirected());
}

TEST_F(Startup, ForegroundRestoresMusicVolumeOnlyWhenTheSwitchIsOn) {
    for (bool on : {true, false}) {
        auto& s = start();
        // Set after start(), which turns the switch back on.
        isBG_Sound = on;
        auto& audio = s.platform().audio();
        audio.setBackgroundMusicVolume(0.5f);
        s.background();
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0);
        EXPECT_TRUE(director().isPaused());
        s.foreground();
        EXPECT_FALSE(director().isPaused());
        // With the switch on the volume returns to full, not to the 0.5 it had before. With it off
        // the zero from the background stays.
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), on ? 1.0f : 0.0f);
        session.reset();
    }
}

TEST_F(Startup, ProcessStateStartsFromItsInitialValues) {
    // Values a previous game could have left are planted before start(), so the checks fail if
    // start() does not reset them.
    isBG_Sound = false;
    WhichHairSelect = 7;
    start();
    EXPECT_TRUE(isBG_Sound);
    EXPECT_EQ(WhichHairSelect, 1);
    EXPECT_EQ(WhichDressSelect, 1);
    EXPECT_STREQ(RATE_POPUP_SHOW, "display_rate_popup");
}

TEST(SharedState, ResetPutsAccessoriesAtTheirDesignPoints) {
    EaringScale = 3;
    TiaraRotation = 12;
    WhichBindi = 4;
    BindiColor = 2;
    ResetPlayerChoices();
    EXPECT_EQ(EaringScale, 1.0f);
    EXPECT_EQ(TiaraRotation, 0.0f);
    EXPECT_EQ(WhichBindi, 0);
    EXPECT_EQ(BindiColor, 0.0f);
    // These are the points a panel reset returns an accessory to, such as (392, 835) for the
    // tiara, and where a new visit places it.
    EXPECT_EQ(EaringPos, engine::Vec2(384, 405));
    EXPECT_EQ(TikoPos, engine::Vec2(384, 880));
    EXPECT_EQ(TiaraPos, engine::Vec2(392, 835));
    EXPECT_EQ(BindiPos, engine::Vec2(384, 655));
    EXPECT_EQ(BracelatePos, engine::Vec2(177, 530));
    EXPECT_EQ(WaistBeltPos, engine::Vec2(377, 457));
}
