#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "DressUpView.h"
#include "GameState.h"
#include "HomeScreen.h"
#include "LevelScreen.h"
#include "Loading_screen.h"
#include "MakeUpView.h"
#include "engine/core/Platform.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/HostBridge.h"
#include "engine/render/TextureCache.h"

namespace {
// The screens are squashed to 80 % of their height about the middle: a point
// of the layer at y is seen in the window at this y.
float W(float layerY) { return 512 + (layerY - 512) * 0.8f; }

// Data without one file: neither an ask nor a look ahead finds it.
class FilesWithout final : public engine::FileUtils {
public:
    explicit FilesWithout(std::string name) : _name(std::move(name)) {}
    std::string fullPathInSearchPaths(const std::string& name) const override {
        return name == _name ? "" : FileUtils::fullPathInSearchPaths(name);
    }
    std::string lookAhead(const std::string& name) const override {
        return name == _name ? "" : FileUtils::lookAhead(name);
    }

private:
    std::string _name;
};

int countLines(GameSession& s, const std::string& text) {
    int n = 0;
    for (const auto& line : s.logLines()) n += line.find(text) != std::string::npos;
    return n;
}

// The event log covers the whole session, so this is a running total and not the number of calls
// since the last check.
int countHostCalls(GameSession& s, const std::string& method) {
    int n = 0;
    for (const auto& e : s.platform().host().events()) n += e.call == method;
    return n;
}
}  // namespace

class FrontScreens : public GameFixture {
protected:
    // Splash for 3 s, then the home screen.
    GameSession& toHome() {
        auto& s = start();
        // At 60 frames a second this is the 180 frames the splash lasts; the extra frame below
        // means that tests begin one frame into the home screen.
        s.wait(3.0);
        s.frames(1);
        EXPECT_EQ(screenName(), "HomeScreen");
        return s;
    }
    // Home → play → level selection, overlay gone.
    GameSession& toLevel() {
        auto& s = toHome();
        // The buttons slide in for about three seconds; a tap at the resting place before that
        // would not count.
        s.wait(3);
        s.tap(312, W(356.6f));
        // Half a second before the fade, one second of fade and a margin of 0.1 s.
        s.wait(0.5 + 1.0 + 0.1);
        EXPECT_EQ(screenName(), "LevelScreen");
        // The overlay lasts 2.9 s from the start of the fade, of which about 1.1 s are gone here.
        s.wait(3);
        EXPECT_FALSE(isLoading);
        return s;
    }
};

TEST_F(FrontScreens, SplashGivesWayToHomeAfterThreeSecondsWithoutFade) {
    auto& s = start();
    // 179 frames are 2.98 s, the last moment at which the splash must still be up.
    s.frames(179);
    EXPECT_EQ(screenName(), "SplashScreen");
    s.frames(1);  // 3.0 s
    EXPECT_EQ(screenName(), "HomeScreen");
    EXPECT_EQ(director().getTransition(), nullptr);
}

TEST_F(FrontScreens, HomeElementsSlideToTheirDesignPositions) {
    auto& s = toHome();
    s.wait(3);
    auto* home = screenAs<HomeScreen>();
    ASSERT_NE(home, nullptr);
    struct Case { engine::Sprite* node; float x, y; };
    // These are layer coordinates, untouched by the squash: play stays at 356.6 here, while a tap
    // on it goes to W(356.6) = 387.68.
    for (Case c : {Case{home->play_btn, 312, 356.6f}, Case{home->sound_btn, 125, 215.6f},
                   Case{home->moreapp_btn, 125, 505.6f}, Case{home->title_sprite, 392, 948.4f}}) {
        SCOPED_TRACE(c.node->getName());
        EXPECT_NEAR(c.node->getPositionX(), c.x, 1e-3);
        EXPECT_NEAR(c.node->getPositionY(), c.y, 1e-3);
    }
    EXPECT_FLOAT_EQ(home->getScaleY(), 0.8f);
    EXPECT_FLOAT_EQ(home->bg_sprite->getScaleY(), 1.3f);
}

TEST_F(FrontScreens, SoundButtonWaitsForItsSlideAndIgnoresASecondTapDuringThePulse) {
    auto& s = toHome();
    auto* home = screenAs<HomeScreen>();
    s.wait(2.0);  // the slide is still running
    s.tap(125, W(215.6f));
    EXPECT_TRUE(isBG_Sound);
    s.wait(1.0);  // 3.0 s: slide over
    s.tap(125, W(215.6f));
    EXPECT_FALSE(isBG_Sound);
    EXPECT_EQ(home->sound_btn->getPictureName(), "img_btn_Sound_Off.png");
    // Off means volume 0 and not stopped music, so switching on again only has to restore 0.5.
    EXPECT_FLOAT_EQ(s.platform().audio().getBackgroundMusicVolume(), 0);
    s.tap(125, W(215.6f));  // within the 0.4 s pulse
    EXPECT_FALSE(isBG_Sound);
    s.wait(0.5);
    s.tap(125, W(215.6f));
    EXPECT_TRUE(isBG_Sound);
    EXPECT_FLOAT_EQ(s.platform().audio().getBackgroundMusicVolume(), 0.5f);
}

TEST_F(FrontScreens, TitleTapLocksTheHomeScreenForTwoSeconds) {
    auto& s = toHome();
    s.wait(3.5);
    s.tap(392, W(948.4f));
    // The slide is over by now, so only the title's lock can make this tap fail.
    s.tap(125, W(215.6f));  // sound: ignored under the lock
    EXPECT_TRUE(isBG_Sound);
    s.wait(2.0);
    s.tap(125, W(215.6f));
    EXPECT_FALSE(isBG_Sound);
}

TEST_F(FrontScreens, LoadServiceStartsTheMusicOneSecondAfterTheHomeScreen) {
    auto& s = toHome();
    // With the frame spent in toHome() this is about 0.97 s, just short of the second; the next
    // wait goes to about 1.07 s.
    s.wait(0.95);
    EXPECT_FALSE(s.platform().audio().music().playing);
    s.wait(0.1);
    EXPECT_TRUE(s.platform().audio().music().playing);
    EXPECT_EQ(s.platform().audio().music().file, "TovelinBgMusic.mp3");
    EXPECT_FLOAT_EQ(s.platform().audio().getBackgroundMusicVolume(), 0.5f);
    EXPECT_EQ(countHostCalls(s, "showWebServiceImage"), 0);  // after the splash: never
}

TEST_F(FrontScreens, PlayWithinTheFirstSecondCancelsLoadService) {
    auto& s = toHome();
    auto* home = screenAs<HomeScreen>();
    // Bring play on screen at once so it can be hit early.
    home->play_btn->stopAllActions();
    // The slide has to be stopped first, or its next step would move the button away from this
    // place.
    home->play_btn->setPosition(312, 356.6f);
    // Sets the flag as after a visit to the level screen. Load_Service would clear it and show the
    // promotion, so both checks at the end can tell whether it ran.
    isLevelScreen = true;
    s.tap(312, W(356.6f));
    EXPECT_FALSE(director().getEventDispatcher()->isDelivering());
    // Goes well past the one-second mark at which the music would have started.
    s.wait(2.0);
    EXPECT_FALSE(s.platform().audio().music().playing);
    EXPECT_TRUE(isLevelScreen);  // the level screen sets it again; Load_Service never ran
    EXPECT_EQ(countHostCalls(s, "showWebServiceImage"), 0);
}

TEST_F(FrontScreens, PlayLeadsToTheLevelScreenHalfASecondLaterThroughAOneSecondFade) {
    auto& s = toHome();
    s.wait(3);
    s.tap(312, W(356.6f));
    // The tap itself runs two frames, so this is about 0.48 s after the touch; the next wait
    // crosses the half second.
    s.wait(0.45);
    EXPECT_EQ(director().getTransition(), nullptr);
    s.wait(0.1);
    ASSERT_NE(director().getTransition(), nullptr);
    s.wait(1.0);
    EXPECT_EQ(director().getTransition(), nullptr);
    EXPECT_EQ(screenName(), "LevelScreen");
}

TEST_F(FrontScreens, ComingBackFromTheLevelScreenShowsThePromotionOnce) {
    auto& s = toLevel();
    s.tap(75, W(1062.4f));  // the home screen is created as the 2 s fade starts
    // About 0.93 s with the tap's two frames. The promotion is due one second after the home
    // screen is created, which is in the middle of the fade.
    s.wait(0.9);
    EXPECT_EQ(countHostCalls(s, "showWebServiceImage"), 0);
    s.wait(0.1);
    EXPECT_EQ(countHostCalls(s, "showWebServiceImage"), 1);
    EXPECT_FALSE(isLevelScreen);
    // Outlasts the rest of the fade, so a second call made when the fade ends would be counted
    // too.
    s.wait(3);
    EXPECT_EQ(screenName(), "HomeScreen");
    EXPECT_EQ(countHostCalls(s, "showWebServiceImage"), 1);
}

TEST_F(FrontScreens, OverlayBlocksTheLevelScreenForTwoPointNineSeconds) {
    auto& s = toHome();
    s.wait(3);
    s.tap(312, W(356.6f));
    s.wait(0.5);
    s.frames(1);  // the fade starts; the level screen is created and entered
    EXPECT_TRUE(isLoading);
    // About 2.85 s after the level screen was entered; the 0.15 s below carry it past 2.9 s.
    s.wait(2.8);
    EXPECT_TRUE(isLoading);
    s.wait(0.15);
    EXPECT_FALSE(isLoading);
    auto* level = screenAs<LevelScreen>();
    ASSERT_NE(level, nullptr);
    // The flag alone could be cleared with the overlay still in place, so the children are
    // searched as well.
    for (auto* c : level->getChildren()) EXPECT_EQ(dynamic_cast<Loading_screen*>(c), nullptr);
}

TEST_F(FrontScreens, LevelScreenElementsAndTheResetOfTheBride) {
    // Values unlike the 1 and 0 expected below, so the checks cannot pass unless the globals were
    // written.
    WhichHairSelect = 5;
    WhichEaringSelect = 3;
    auto& s = toLevel();
    (void)s;
    auto* level = screenAs<LevelScreen>();
    EXPECT_EQ(level->home_btn->getPosition(), engine::Vec2(75, 1062.4f));
    EXPECT_NEAR(level->level_item[1]->getPositionY(), 732.8f, 1e-3);
    EXPECT_EQ(level->level_item[2]->getPosition(), engine::Vec2(523, 301));
    EXPECT_EQ(WhichHairSelect, 1);
    EXPECT_EQ(WhichEaringSelect, 0);
    EXPECT_TRUE(isLevelScreen);
}

TEST_F(FrontScreens, AChoiceOpensItsStudioAfterPointFourSecondsThroughAOneSecondFade) {
    struct Case { float y; const char* studio; };
    for (Case c : {Case{732.8f, "MakeUpView"}, Case{301, "DressUpView"}}) {
        SCOPED_TRACE(c.studio);
        auto& s = toLevel();
        s.tap(523, W(c.y));
        EXPECT_EQ(screenAs<LevelScreen>()->selected_level, c.y > 500 ? 1 : 2);
        // The tap is at window height 688.64 for the upper choice, yet the particles must be at
        // 732.8: the touch is converted back to the layer.
        EXPECT_EQ(screenAs<LevelScreen>()->click_particles->getPosition(), engine::Vec2(523, c.y));
        s.tap(523, W(c.y));  // input is off: not delivered
        s.wait(0.3);  // 0.37 s since the choice, with the two taps
        EXPECT_EQ(director().getTransition(), nullptr);
        // Brings the time since the choice to about 0.47 s, past the 0.4 s delay.
        s.wait(0.1);
        ASSERT_NE(director().getTransition(), nullptr);
        s.wait(1.0);
        EXPECT_EQ(screenName(), c.studio);
        // Ends this session, so that toLevel() begins the next case from a new splash.
        session.reset();
    }
}

TEST_F(FrontScreens, BackKeyOnEachScreen) {
    auto& s = toLevel();
    s.key(engine::KeyCode::BACK);
    s.frames(1);
    ASSERT_NE(director().getTransition(), nullptr);
    s.wait(2.1);
    EXPECT_EQ(screenName(), "HomeScreen");
    s.key(engine::KeyCode::BACK);
    s.frames(1);
    EXPECT_TRUE(s.ended());
}

TEST_F(FrontScreens, BackKeyDuringTheOverlayDoesNothingOnTheLevelScreen) {
    auto& s = toHome();
    s.wait(3);
    s.tap(312, W(356.6f));
    // The one-second fade is over but the overlay still has more than a second to go, so it is the
    // overlay that stops the back key.
    s.wait(1.6);
    EXPECT_EQ(screenName(), "LevelScreen");
    s.key(engine::KeyCode::BACK);
    s.frames(2);
    EXPECT_EQ(director().getTransition(), nullptr);
    EXPECT_EQ(screenName(), "LevelScreen");
}

TEST_F(FrontScreens, MusicSwitchedOffStaysOffOnANewHomeScreen) {
    auto& s = toLevel();
    isBG_Sound = false;
    s.tap(75, W(1062.4f));
    s.wait(2.1);
    auto* home = screenAs<HomeScreen>();
    EXPECT_EQ(home->sound_btn->getPictureName(), "img_btn_Sound_Off.png");
    s.wait(1.0);
    // A new home screen starts the music even when it is switched off, and keeps it silent through
    // the volume.
    EXPECT_TRUE(s.platform().audio().music().playing);
    EXPECT_FLOAT_EQ(s.platform().audio().getBackgroundMusicVolume(), 0);
}

// Two events in one frame on the level screen: a way home (back key, or the
// home button) and a second touch on a choice. The first wins: the game
// lands on the home screen, through one fade, never a fade inside a fade.
TEST_F(FrontScreens, AWayHomeAndAChoiceInOneFrameGoHomeThroughOneFade) {
    struct Case { const char* name; bool backKey; };
    for (Case c : {Case{"back key plus a tap", true}, Case{"home button plus a second finger", false}}) {
        SCOPED_TRACE(c.name);
        auto& s = toLevel();
        if (c.backKey)
            s.key(engine::KeyCode::BACK);
        else
            s.down(75, W(1062.4f), 0);
        // Sent before any frame is run, so both events fall into the same frame, with the way home
        // first. Finger 1 keeps this touch apart from finger 0 on the home button.
        s.down(523, W(732.8f), 1);
        s.frames(1);
        s.up(523, W(732.8f), 1);
        if (!c.backKey) s.up(75, W(1062.4f), 0);
        // Four seconds outlast both the two-second fade home and the choice's 0.4 s delay with its
        // one-second fade, so a late second transition would be seen.
        for (int i = 0; i < 4 * 60; ++i) {
            s.frames(1);
            if (auto* t = director().getTransition()) {
                // A fade begun during another would take the running transition as one of its own
                // scenes. This is looked for in every frame, since it may not last until the end.
                EXPECT_EQ(dynamic_cast<engine::TransitionScene*>(t->getOutScene()), nullptr) << "frame " << i;
                EXPECT_EQ(dynamic_cast<engine::TransitionScene*>(t->getInScene()), nullptr) << "frame " << i;
            }
        }
        EXPECT_EQ(screenName(), "HomeScreen");
        // Leaving a screen switches input off; it has to be back on once the home screen stands.
        EXPECT_TRUE(director().getEventDispatcher()->isDelivering());
        session.reset();
    }
}

// The pictures of screens that went are let go: through the make-up studio
// and back, the texture cache ends holding what the home screen held.
TEST_F(FrontScreens, PicturesOfScreensThatWentAreReleased) {
    auto& s = toHome();
    s.wait(3);
    const engine::TextureCache& cache = *director().getTextureCache();
    const std::uint64_t home = cache.bytes();
    const std::size_t homeCount = cache.size();
    s.tap(312, W(356.6f));
    s.wait(5);
    ASSERT_EQ(screenName(), "LevelScreen");
    s.tap(523, 688.64f);
    s.wait(5);
    ASSERT_EQ(screenName(), "MakeUpView");
    EXPECT_GT(cache.bytes(), 3 * home);
    for (const char* back : {"LevelScreen", "HomeScreen"}) {
        s.key(engine::KeyCode::BACK);
        s.wait(3);
        ASSERT_EQ(screenName(), back);
    }
    EXPECT_LE(cache.bytes(), home + home / 20);
    EXPECT_LE(cache.size(), homeCount + 1);
}

// The splash preloads the home screen's pictures; one that is not there is
// not reported then: the home screen's own ask reports it, once.
TEST_F(FrontScreens, APictureMissingAtThePreloadIsReportedOnceWhenTheHomeScreenAsks) {
    SessionOptions options;
    options.configure = [](engine::PlatformConfig& config) {
        config.files = std::make_unique<FilesWithout>(HomeScreen::kBackground);
    };
    auto& s = start(std::move(options));
    const std::string missing = std::string("missing picture: \"") + HomeScreen::kBackground;
    s.wait(2.9);
    EXPECT_EQ(countLines(s, missing), 0);
    EXPECT_GE(director().getTextureCache()->preloadedCount(), 5u);  // the others are in
    s.wait(0.2);
    ASSERT_EQ(screenName(), "HomeScreen");
    s.wait(3);
    EXPECT_EQ(countLines(s, missing), 1);
}
