// A PNG written off the frame: complete once wait() says so, a failure
// reported (and logged once) rather than taken for a file, and written at
// once when the process has no other core to use.
#include <gtest/gtest.h>
#include <unistd.h>
#ifdef __linux__
#include <sched.h>
#endif

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/render/ImageSave.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
Image gradient() {
    std::vector<std::uint8_t> px(64 * 48 * 4);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 7);
    Image image;
    image.initWithRGBA(64, 48, std::move(px));
    return image;
}

class ImageSaving : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("velmora-save-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        previous = setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        setLogSink(previous);
        fs::remove_all(dir);
    }
    fs::path dir;
    std::vector<std::string> lines;
    LogSink previous;
};
}  // namespace

TEST_F(ImageSaving, TheFileIsCompleteOnceWaitSaysSo) {
    const Image image = gradient();
    auto save = ImageSave::start(image, (dir / "a.png").string());
    ASSERT_TRUE(save->wait());
    EXPECT_TRUE(save->finished());
    Image back;
    ASSERT_TRUE(back.initWithFile((dir / "a.png").string()));
    EXPECT_EQ(back.pixels(), image.pixels());
    EXPECT_TRUE(save->wait());  // asked again: the same answer
    EXPECT_TRUE(lines.empty());
}

TEST_F(ImageSaving, AFailedWriteIsReportedOnceAndLeavesNoFile) {
    std::ofstream(dir / "plain") << "a file, not a folder";
    auto save = ImageSave::start(gradient(), (dir / "plain" / "b.png").string());
    EXPECT_FALSE(save->wait());
    EXPECT_FALSE(save->wait());
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_FALSE(fs::exists(dir / "plain" / "b.png"));
}

TEST_F(ImageSaving, OnOneCoreTheWriteIsDoneAtOnce) {
#ifndef __linux__
    GTEST_SKIP() << "no CPU affinity to narrow on this platform";
#else
    cpu_set_t all, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all)) {
            CPU_SET(c, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    auto save = ImageSave::start(gradient(), (dir / "c.png").string());
    const bool finishedAtOnce = save->finished();
    sched_setaffinity(0, sizeof all, &all);
    EXPECT_TRUE(finishedAtOnce);
    EXPECT_TRUE(fs::exists(dir / "c.png"));
    EXPECT_TRUE(save->wait());
#endif
}
