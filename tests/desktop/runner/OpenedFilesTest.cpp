// The record of which data files a run asks for, and for which screen: the
// browser build splits its data by it, so a studio's pictures asked for while
// the level screen still runs (its timer builds the studio) must count as the
// studio's, and the level screen's own tap sound as the level screen's.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "HomeScreen.h"
#include "OpenedFiles.h"
#include "support/GameFixture.h"

class OpenedFilesRecord : public GameFixture {};

TEST_F(OpenedFilesRecord, NamesEachFileOnceWithTheScreenBeingBuilt) {
    OpenedFiles opened;
    SessionOptions options;
    opened.attach(options);
    auto& s = start(std::move(options));
    s.wait(6.2);
    s.tap(312, 387.68f);  // play: the level screen
    s.wait(5);
    s.tap(523, 688.64f);  // choice 1: the make-up studio
    s.wait(3);
    ASSERT_EQ(screenName(), "MakeUpView");

    std::map<std::string, std::string> screenOf;
    for (const auto& f : opened.files()) {
        EXPECT_TRUE(screenOf.emplace(f.name, f.screen).second) << f.name << " recorded twice";
    }
    const std::map<std::string, std::string> expected = {
        {"Splash_Screen.png", "SplashScreen"},  {"Bg_Home_Screen.png", "HomeScreen"},
        {"Other button.mp3", "HomeScreen"},     {"LS_bg.png", "LevelScreen"},
        {"particle_star.png", "LevelScreen"},   // a particle file's texture, looked up on its own
        {"star.mp3", "LevelScreen"},            // the choice's sound, a frame before the studio is built
        {"makeup_hairuse_1.png", "MakeUpView"}, // built by the level screen's timer
    };
    for (const auto& [name, screen] : expected) EXPECT_EQ(screenOf[name], screen) << name;
    // Preloaded by the splash, yet the home screen's: only its own ask counts.
    for (const std::string& name : HomeScreen::Pictures()) EXPECT_EQ(screenOf[name], "HomeScreen") << name;

    ASSERT_GE(opened.changes().size(), 4u);
    const auto& last = opened.changes().back();
    EXPECT_EQ(last.from, "LevelScreen");
    EXPECT_EQ(last.to, "MakeUpView");
    const Json j = opened.toJson();
    EXPECT_EQ(j["files"].size(), opened.files().size());
    EXPECT_EQ(j["changes"].back()["to"], "MakeUpView");
}
