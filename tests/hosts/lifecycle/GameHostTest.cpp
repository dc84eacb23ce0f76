// The host every front end starts the game through: what the application
// hears of background and foreground, and that nothing runs before launch.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "GameSession.h"
#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/platform/AudioEngine.h"
#include "hosts/GameHost.h"
#include "hosts/GameRun.h"

namespace {

// Counts the audio back-end's pause and resume, which the host sends with
// background and foreground.
struct CountingAudio : engine::AudioBackend {
    // Borrowed pointers to the fixture's counters: the back-end itself is moved into the host's
    // config, so the test reads the counts from its own ints, which must outlive the host.
    int *paused, *resumed;
    CountingAudio(int* p, int* r) : paused(p), resumed(r) {}
    const char* name() const override { return "counting"; }
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void setMusicVolume(float) override {}
    unsigned playEffect(const std::string&, bool, float, float, float) override { return 0; }
    void stopAllEffects() override {}
    void pauseAll() override { ++*paused; }
    void resumeAll() override { ++*resumed; }
};

// Gives each test a host that is built but not launched. The process id in the folder name keeps
// test processes running side by side out of each other's data.
class Host : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = (std::filesystem::temp_directory_path() / ("velmora-host-" + std::to_string(::getpid()))).string() + "/";
        engine::PlatformConfig config;
        config.searchPaths = GameSession::defaultResourcePaths();
        config.writablePath = dataDir;
        config.audio = std::make_unique<CountingAudio>(&paused, &resumed);
        host = std::make_unique<GameHost>(std::move(config));
    }
    void TearDown() override {
        // The host goes first, so nothing it does while being destroyed can touch the data folder
        // after its removal.
        host.reset();
        std::filesystem::remove_all(dataDir);
    }
    engine::Director& director() { return host->platform().director(); }

    std::string dataDir;
    int paused = 0, resumed = 0;
    std::unique_ptr<GameHost> host;
};

}  // namespace

// A frame before launch returns true, as the game has not ended, but the director counts none. A
// background call then is dropped rather than remembered, so the launched game is not held paused
// and its first frame counts as 1.
TEST_F(Host, NothingRunsOrPausesBeforeLaunch) {
    EXPECT_TRUE(host->frame());
    EXPECT_EQ(director().getTotalFrames(), 0u);
    host->background();
    EXPECT_FALSE(host->inBackground());
    EXPECT_FALSE(director().isPaused());
    EXPECT_EQ(paused, 0);
    host->launch();
    EXPECT_NE(director().getRunningScene(), nullptr);
    host->frame();
    EXPECT_EQ(director().getTotalFrames(), 1u);
}

// Each call is made twice: the second finds the host already in that state and must not reach the
// audio again, so both counters stay at 1.
TEST_F(Host, BackgroundAndForegroundReachTheGameOncePerChange) {
    host->launch();
    host->background();
    host->background();
    EXPECT_TRUE(director().isPaused());
    EXPECT_EQ(paused, 1);
    host->foreground();
    host->foreground();
    EXPECT_FALSE(director().isPaused());
    EXPECT_EQ(resumed, 1);
    host->end();
    EXPECT_FALSE(host->frame());
}

namespace {

// Players that outlive the engine, as a phone's or a page's do: what is
// sounding now, whichever game started it.
struct Players {
    bool music = false;
    // Goes up by one with each effect and back to 0 only when all are stopped; no effect runs out
    // by itself here.
    int effects = 0;  // sounding, not yet stopped
};

// Does not own the players, and its destruction leaves them as they are, so a game that goes
// without stopping its audio still shows as sounding.
struct SharedAudio : engine::AudioBackend {
    Players* players;
    explicit SharedAudio(Players* p) : players(p) {}
    const char* name() const override { return "shared"; }
    void playMusic(const std::string&, bool) override { players->music = true; }
    void stopMusic() override { players->music = false; }
    void setMusicVolume(float) override {}
    unsigned playEffect(const std::string&, bool, float, float, float) override { return ++players->effects; }
    void stopAllEffects() override { players->effects = 0; }
};

// Returns a launched game that has not yet played a frame. The players must outlive it.
std::unique_ptr<GameHost> gameOn(Players& players, const std::string& dataDir, GameHostOptions options = {}) {
    engine::PlatformConfig config;
    config.searchPaths = GameSession::defaultResourcePaths();
    config.writablePath = dataDir;
    config.audio = std::make_unique<SharedAudio>(&players);
    auto host = std::make_unique<GameHost>(std::move(config), options);
    host->launch();
    return host;
}

// Splash, then the home screen, whose music starts a second after it opens.
void toHomeWithMusic(GameHost& host) {
    // Gives up after 300 frames without reporting anything, so callers check for themselves that
    // the music plays.
    for (int i = 0; i < 300 && !host.ended(); ++i) host.frame();
}

class HostEnd : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = (std::filesystem::temp_directory_path() / ("velmora-end-" + std::to_string(::getpid()))).string() + "/";
    }
    void TearDown() override { std::filesystem::remove_all(dataDir); }
    std::string dataDir;
    Players players;
};

}  // namespace

TEST_F(HostEnd, TheGameEndingStopsItsAudioAndTellsTheFrontEndOnce) {
    int told = 0;
    // Starts true so that only a callback that finds the music already stopped can turn it false.
    bool musicWhenTold = true;
    GameHostOptions options;
    options.ended = [&] {
        ++told;
        musicWhenTold = players.music;
    };
    auto host = gameOn(players, dataDir, options);
    toHomeWithMusic(*host);
    ASSERT_TRUE(players.music);
    engine::AudioEngine::getInstance()->playEffect("star.mp3");
    ASSERT_EQ(players.effects, 1);

    // The home screen's back key, held with auto-repeat: heard once, on release.
    host->backKeyDown();
    // True marks an auto-repeat. The frame that follows shows that holding the key does not end
    // the game.
    host->backKeyDown(true);
    host->frame();
    EXPECT_FALSE(host->ended());
    host->backKeyUp();
    EXPECT_FALSE(host->frame());
    EXPECT_TRUE(host->ended());
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(musicWhenTold);
    EXPECT_FALSE(players.music);
    EXPECT_EQ(players.effects, 0);
    EXPECT_FALSE(host->platform().audio().music().playing);
    // Neither another frame nor an explicit end may tell the front end a second time.
    host->frame();
    host->end();
    EXPECT_EQ(told, 1);
}

TEST_F(HostEnd, AFrontEndEndingTheGameStopsItsAudioToo) {
    int told = 0;
    GameHostOptions options;
    options.ended = [&] { ++told; };
    auto host = gameOn(players, dataDir, options);
    toHomeWithMusic(*host);
    ASSERT_TRUE(players.music);
    host->end();  // its window closed
    EXPECT_FALSE(players.music);
    EXPECT_EQ(told, 1);
}

TEST_F(HostEnd, ARestartAfterALostSurfaceLeavesNoOldAudioPlaying) {
    GameRun run;
    int started = 0;
    bool soundingAtStart = false;
    // Called by the start and again by the restart. It looks at the players before building the
    // new game, so any sound found is the old one's, and the "or" keeps a hit from either call.
    run.start([&] {
        ++started;
        soundingAtStart = soundingAtStart || players.music || players.effects > 0;
        return gameOn(players, dataDir);
    });
    toHomeWithMusic(*run.host());
    ASSERT_TRUE(players.music);
    // Looping, so it has to be stopped by the restart.
    engine::AudioEngine::getInstance()->playEffect("star.mp3", true);  // a looping effect
    run.host()->frame();

    run.restart();
    EXPECT_EQ(started, 2);
    EXPECT_FALSE(soundingAtStart);  // silent before the new game began
    EXPECT_FALSE(players.music);
    EXPECT_EQ(players.effects, 0);
    // The new game plays from its start: its splash, no music of its own yet.
    EXPECT_EQ(run.host()->platform().director().getTotalFrames(), 0u);
    // The host is asked for again because the restart replaced it.
    toHomeWithMusic(*run.host());
    EXPECT_TRUE(players.music);
    run.stop();
    EXPECT_FALSE(players.music);
}
