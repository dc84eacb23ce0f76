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

namespace {

// Counts the audio back-end's pause and resume, which the host sends with
// background and foreground.
struct CountingAudio : engine::AudioBackend {
    // The counters belong to the fixture, because the back-end itself is handed over to the host
    // and the test keeps no way to reach it.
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

class Host : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs running side by side out of each other's folder.
        dataDir = (std::filesystem::temp_directory_path() / ("velmora-host-" + std::to_string(::getpid()))).string() + "/";
        engine::PlatformConfig config;
        config.searchPaths = GameSession::defaultResourcePaths();
        config.writablePath = dataDir;
        config.audio = std::make_unique<CountingAudio>(&paused, &resumed);
        host = std::make_unique<GameHost>(std::move(config));
    }
    void TearDown() override {
        // The host goes first, so that nothing it still writes on the way out can bring the folder
        // back after its removal.
        host.reset();
        std::filesystem::remove_all(dataDir);
    }
    engine::Director& director() { return host->platform().director(); }

    std::string dataDir;
    int paused = 0, resumed = 0;
    // Declared after the counters and so destroyed before them, as the host's audio back-end holds
    // pointers to both.
    std::unique_ptr<GameHost> host;
};

}  // namespace

TEST_F(Host, NothingRunsOrPausesBeforeLaunch) {
    // Before launch frame() still answers true, meaning carry on, but the director counts no
    // frame. False is kept for a game that has ended.
    EXPECT_TRUE(host->frame());
    EXPECT_EQ(director().getTotalFrames(), 0u);
    host->background();
    EXPECT_FALSE(host->inBackground());
    EXPECT_FALSE(director().isPaused());
    EXPECT_EQ(paused, 0);
    // The early background() call was dropped and not saved up: the launch brings a running scene,
    // and the next frame is counted as the first.
    host->launch();
    EXPECT_NE(director().getRunningScene(), nullptr);
    host->frame();
    EXPECT_EQ(director().getTotalFrames(), 1u);
}

TEST_F(Host, BackgroundAndForegroundReachTheGameOncePerChange) {
    host->launch();
    host->background();
    // A repeated call is no change, so it must not pause the audio a second time. The doubled
    // foreground() below checks the same for resuming.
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
