// The settings store as the game uses it: one integer key that must survive a
// restart, and files that a crash, a full disk or a user may have damaged.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Platform.h"
#include "engine/platform/UserDefault.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kKey = "display_rate_popup";

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = (fs::temp_directory_path() / ("velmora-store-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                  .string() + "/";
        fs::remove_all(dir);
        previous = engine::setLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    void TearDown() override {
        platform.reset();
        engine::setLogSink(previous);
        fs::remove_all(dir);
    }

    // A fresh start of the program on the same data folder.
    engine::UserDefault& restart(const std::string& writable = "") {
        platform.reset();
        engine::PlatformConfig config;
        config.writablePath = writable.empty() ? dir : writable;
        platform = std::make_unique<engine::Platform>(std::move(config));
        return platform->settings();
    }
    void writeFile(const std::string& bytes) {
        fs::create_directories(dir);
        std::ofstream(dir + engine::UserDefault::kFileName, std::ios::binary) << bytes;
    }

    std::string dir;
    std::unique_ptr<engine::Platform> platform;
    std::vector<std::string> lines;
    engine::LogSink previous;
};

TEST_F(UserDefaultTest, ValueSurvivesARestart) {
    engine::UserDefault& first = restart();
    EXPECT_EQ(first.getIntegerForKey(kKey), 0);  // absent
    first.setIntegerForKey(kKey, 17);
    ASSERT_TRUE(first.flush());

    engine::UserDefault& second = restart();
    EXPECT_EQ(second.getIntegerForKey(kKey), 17);
    EXPECT_EQ(second.getIntegerForKey("other"), 0);
    second.setIntegerForKey(kKey, -4);
    ASSERT_TRUE(second.flush());
    EXPECT_EQ(restart().getIntegerForKey(kKey), -4);

    // Only the settings file is left behind: no temporary files.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{engine::UserDefault::kFileName});
    EXPECT_TRUE(lines.empty());
}

TEST_F(UserDefaultTest, UnflushedValueIsGoneAfterARestart) {
    restart().setIntegerForKey(kKey, 5);
    EXPECT_EQ(restart().getIntegerForKey(kKey), 0);
}

TEST_F(UserDefaultTest, DamagedFileReadsZeroWithOneLogLine) {
    const std::string good = std::string("velmora-settings 1\n") + kKey + " 17\n";
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"truncated header", good.substr(0, 10)},
        {"truncated entry", good.substr(0, good.size() - 4)},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe", 12)},
        {"number too large", std::string("velmora-settings 1\n") + kKey + " 99999999999\n"},
        {"text after the number", std::string("velmora-settings 1\n") + kKey + " 17abc\n"},
        {"too large", std::string("velmora-settings 1\n") + std::string(100 * 1024, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines.clear();
        writeFile(c.bytes);
        engine::UserDefault& s = restart();
        EXPECT_EQ(s.getIntegerForKey(kKey), 0);
        EXPECT_EQ(s.getIntegerForKey(kKey), 0);
        EXPECT_EQ(lines.size(), 1u);
        // The game goes on: a new value is saved over the damaged file.
        s.setIntegerForKey(kKey, 3);
        EXPECT_TRUE(s.flush());
        EXPECT_EQ(restart().getIntegerForKey(kKey), 3);
    }
}

TEST_F(UserDefaultTest, UnwritableFolderIsLoggedAndTheGameGoesOn) {
    // A writable path below a regular file can never be created, even as root.
    fs::create_directories(dir);
    std::ofstream(dir + "blocker") << "x";
    engine::UserDefault& s = restart(dir + "blocker/data/");
    s.setIntegerForKey(kKey, 9);
    EXPECT_FALSE(s.flush());
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(s.getIntegerForKey(kKey), 9);  // kept in memory
    // One line for the folder, one for the settings, however often the game flushes.
    int saveLines = 0;
    for (const auto& l : lines) saveLines += l.find("could not be saved") != std::string::npos;
    EXPECT_EQ(saveLines, 1);
    EXPECT_EQ(lines.size(), 2u);
}

}  // namespace

TEST_F(UserDefaultTest, AFileWithWindowsLineEndingsStillReads) {
    writeFile("velmora-settings 1\r\ndisplay_rate_popup 17\r\n");
    EXPECT_EQ(restart().getIntegerForKey("display_rate_popup"), 17);
    EXPECT_TRUE(lines.empty());
}
