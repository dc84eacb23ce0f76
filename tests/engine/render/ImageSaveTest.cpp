// A PNG written off the frame: complete once wait() says so, a failure
// reported (and logged once) rather than taken for a file; with no other core
// to use, written at once, or a slice of rows a frame where slices run, with
// nothing under the real name (nor a temporary file) until it is whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "engine/base/FrameSlices.h"
#include "engine/base/Log.h"
#include "engine/render/ImageSave.h"
#include "engine/render/SlicedPngEncoder.h"
#include "support/OneCore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// A row is 64 * 4 = 256 bytes and the cast wraps at 256, so all 48 rows hold the same bytes: byte
// 1 is 7, byte 37 is 259 - 256 = 3. A comparison with this picture shows a wrong channel or column
// but not rows out of order; pattern() is there for that.
Image gradient() {
    std::vector<std::uint8_t> px(64 * 48 * 4);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 7);
    Image image;
    image.initWithRGBA(64, 48, std::move(px));
    return image;
}

// Straight-alpha pixels with every kind of alpha, and rows unlike each other.
Image pattern(std::uint32_t w, std::uint32_t h) {
    // Widened before multiplying, so the byte count is not worked out in 32 bits.
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(std::size_t(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 5 + y);
            // 3 is odd, so no two of the first 256 rows share a green value. The tallest picture
            // here has 200 rows, so a row dropped, doubled or moved changes the pixels.
            p[1] = static_cast<std::uint8_t>(y * 3);
            p[2] = static_cast<std::uint8_t>((x ^ y) * 11);
            // By column: x = 0, 3, 6... is opaque, x = 1, 4, 7... fully transparent, and the rest
            // follow the row, such as 70 in row 10 and 259 - 256 = 3 in row 37.
            p[3] = static_cast<std::uint8_t>(x % 3 == 0 ? 255 : x % 3 == 1 ? 0 : y * 7);
        }
    Image image;
    image.initWithRGBA(w, h, std::move(px));
    return image;
}

#ifdef __linux__
// Only the one-core cases, which need CPU affinity, count files.
std::size_t filesIn(const fs::path& dir) {
    // Looks at the folder itself only, not below it, and adds one for each regular file whatever
    // its name, so a temporary file left beside the picture counts too.
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir)) n += entry.is_regular_file();
    return n;
}
#endif

// Gives each test a folder named after the process and collects what is logged meanwhile. The name
// is the same for all tests of one process, so a test starts clean only because TearDown() removed
// the folder of the one before.
class ImageSaving : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("velmora-save-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        previous = setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to be replaced before the fixture
        // and its lines are gone.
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
    // A regular file where the path needs a folder makes the write fail whatever the user's
    // rights, root included.
    std::ofstream(dir / "plain") << "a file, not a folder";
    auto save = ImageSave::start(gradient(), (dir / "plain" / "b.png").string());
    EXPECT_FALSE(save->wait());
    EXPECT_FALSE(save->wait());
    // Two calls of wait() gave the same false, yet the failure was logged a single time.
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_FALSE(fs::exists(dir / "plain" / "b.png"));
}

TEST_F(ImageSaving, OnOneCoreTheWriteIsDoneAtOnce) {
#ifndef __linux__
    GTEST_SKIP() << "no CPU affinity to narrow on this platform";
#else
    bool finishedAtOnce = false;
    std::shared_ptr<ImageSave> save;
    {
        OneCore one;
        ASSERT_TRUE(one.pinned());
        save = ImageSave::start(gradient(), (dir / "c.png").string());
        // Asked while still pinned and before any wait(), since wait() could itself complete the
        // save and hide that start() had not.
        finishedAtOnce = save->finished();
    }
    EXPECT_TRUE(finishedAtOnce);
    EXPECT_TRUE(fs::exists(dir / "c.png"));
    EXPECT_TRUE(save->wait());
#endif
}

TEST(SlicedPngEncoding, DecodesToThePixelsWhateverTheSliceSize) {
    struct Case {
        // Width, height and rows per step. The last case asks for 1000 rows of a 200-row picture,
        // which must come to one step.
        std::uint32_t w, h, rows;
    } const cases[] = {{1, 1, 1}, {3, 5, 2}, {768, 3, 1}, {17, 130, 48}, {64, 200, 1000}};
    for (const Case& c : cases) {
        const Image image = pattern(c.w, c.h);
        // The encoder gets its own copy, as the original is compared with at the end. Braces are
        // needed: with parentheses this line would declare a function.
        SlicedPngEncoder encoder{Image(image)};
        int steps = 0;
        while (encoder.step(c.rows)) ++steps;
        ASSERT_TRUE(encoder.done()) << c.w << "x" << c.h << ": " << encoder.error();
        // The step that finishes the picture returns false and is not counted in the loop, hence
        // the + 1. For 130 rows by 48: two steps return true, the third takes the last 34, and
        // (130 + 47) / 48 = 3.
        EXPECT_EQ(steps + 1u, (c.h + c.rows - 1) / c.rows) << c.w << "x" << c.h;
        const std::vector<std::uint8_t> file = encoder.takeFile();
        Image back;
        std::string error;
        ASSERT_TRUE(back.initWithMemory(file.data(), file.size(), &error)) << error;
        EXPECT_EQ(back.width(), c.w);
        EXPECT_EQ(back.height(), c.h);
        EXPECT_EQ(back.pixels(), image.pixels()) << c.w << "x" << c.h;
    }
    // A picture without pixels fails on its first step. step() returns false here just as it does
    // at a normal end, so callers have to ask done() or failed() to tell the two apart.
    SlicedPngEncoder empty{Image()};
    EXPECT_FALSE(empty.step(8));
    EXPECT_TRUE(empty.failed());
}

#ifdef __linux__
TEST_F(ImageSaving, OnOneCoreWithSlicesTheFileAppearsWholeAfterItsFrames) {
    const Image image = pattern(64, 200);
    const fs::path path = dir / "d.png";
    OneCore one;
    ASSERT_TRUE(one.pinned());
    FrameSlices slices;
    auto save = ImageSave::start(image, path.string(), &slices);
    int frames = 0;
    while (!save->finished()) {
        ASSERT_TRUE(save->pendingSlices());
        EXPECT_EQ(filesIn(dir), 0u) << "after " << frames << " frames";  // not even a temporary file
        slices.run();
        // A bound, so that a save that makes no progress fails the test instead of hanging it.
        ASSERT_LT(++frames, 100);
    }
    EXPECT_EQ(frames, int(ImageSave::kSlices) + 1);  // nothing in the frame that asked
    EXPECT_TRUE(slices.empty());
    EXPECT_FALSE(save->pendingSlices());
    ASSERT_TRUE(save->wait());
    // The same pixels as the file the thread (or the at-once write) makes.
    ASSERT_TRUE(image.saveToFile((dir / "e.png").string()));
    Image sliced, whole;
    ASSERT_TRUE(sliced.initWithFile(path.string()));
    ASSERT_TRUE(whole.initWithFile((dir / "e.png").string()));
    EXPECT_EQ(sliced.pixels(), whole.pixels());
    EXPECT_EQ(sliced.pixels(), image.pixels());
    EXPECT_TRUE(lines.empty());
}

TEST_F(ImageSaving, OnOneCoreASlicedSaveDroppedOrFailedLeavesNoFile) {
    OneCore one;
    ASSERT_TRUE(one.pinned());
    FrameSlices slices;
    auto dropped = ImageSave::start(pattern(64, 200), (dir / "f.png").string(), &slices);
    // The first run is the slot of the frame that asked; the second gets the work going, so the
    // save is dropped half done.
    slices.run();
    slices.run();
    dropped.reset();
    // With the last reference held here gone, one more run must clear the queue without finishing
    // the file.
    slices.run();
    EXPECT_TRUE(slices.empty());
    EXPECT_EQ(filesIn(dir), 0u);

    std::ofstream(dir / "plain") << "a file, not a folder";
    auto failed = ImageSave::start(pattern(8, 8), (dir / "plain" / "g.png").string(), &slices);
    // The bad path is not noticed by start(); the failure comes out only as the slices run.
    EXPECT_FALSE(failed->finished());
    while (!slices.empty()) slices.run();
    EXPECT_TRUE(failed->finished());
    EXPECT_FALSE(failed->wait());
    EXPECT_FALSE(failed->wait());
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(filesIn(dir), 1u);  // the plain file alone

    // wait() on a save still in slices finishes it there and then.
    auto waited = ImageSave::start(pattern(16, 100), (dir / "h.png").string(), &slices);
    EXPECT_TRUE(waited->pendingSlices());
    EXPECT_TRUE(waited->wait());
    EXPECT_TRUE(fs::exists(dir / "h.png"));
    slices.run();
    EXPECT_TRUE(slices.empty());
}
#endif

#ifdef __linux__
// A fixed-step run: with a thread or on one core, the file appears in the
// same frame and in the same bytes, whatever the picture's height.
TEST_F(ImageSaving, WithDeterministicSlicesThreadOrNotTheFileComesAtTheSameFrameInTheSameBytes) {
    // With a single core both passes below would take the same way and their comparison would
    // prove nothing. An unknown count, reported as 0, skips too.
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core";
    for (const std::uint32_t height : {1u, 3u, 200u}) {
        const Image image = pattern(64, height);
        std::vector<std::uint8_t> files[2];
        int frames[2] = {0, 0};
        for (int pinned = 0; pinned < 2; ++pinned) {
            const fs::path path = dir / (std::to_string(pinned).append(".png"));
            FrameSlices slices;
            slices.setDeterministic(true);
            std::shared_ptr<ImageSave> save;
            {
                // Pinned only around start(), and only in the second pass; the frames below run on
                // all cores in both.
                const auto one = pinned ? std::make_unique<OneCore>() : nullptr;
                ASSERT_TRUE(!one || one->pinned());
                save = ImageSave::start(image, path.string(), &slices);
            }
            while (!save->finished()) {
                // Holds in the threaded pass as well, unlike a threaded save without the
                // deterministic setting, which reports no pending slices.
                ASSERT_TRUE(save->pendingSlices());
                ASSERT_FALSE(fs::exists(path)) << "after " << frames[pinned] << " frames";
                slices.run();
                ASSERT_LT(++frames[pinned], 100);
            }
            EXPECT_TRUE(slices.empty());
            ASSERT_TRUE(save->wait());
            std::ifstream in(path, std::ios::binary);
            files[pinned].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            fs::remove(path);
        }
        EXPECT_EQ(frames[0], frames[1]) << "height " << height;
        // Compares the encoded bytes, which is stricter than equal pixels: two different PNG files
        // can decode to the same picture.
        EXPECT_EQ(files[0], files[1]) << "height " << height;
        Image back;
        ASSERT_TRUE(back.initWithMemory(files[0].data(), files[0].size()));
        EXPECT_EQ(back.pixels(), image.pixels());
    }

    // Waited for at once: written there and then, the thread's rows included.
    FrameSlices slices;
    slices.setDeterministic(true);
    auto early = ImageSave::start(pattern(16, 100), (dir / "o.png").string(), &slices);
    slices.run();
    slices.run();
    EXPECT_TRUE(early->wait());
    EXPECT_TRUE(fs::exists(dir / "o.png"));
    slices.run();
    EXPECT_TRUE(slices.empty());
    EXPECT_TRUE(lines.empty());
}
#endif

TEST_F(ImageSaving, WithSlicesTheThreadStartsTheFrameAfter) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core";
    FrameSlices slices;
    auto save = ImageSave::start(gradient(), (dir / "i.png").string(), &slices);
    EXPECT_FALSE(save->pendingSlices());  // its thread's work: wait() may block, briefly
    slices.run();
    EXPECT_FALSE(save->finished());  // the asking frame's slot: nothing started
    EXPECT_FALSE(fs::exists(dir / "i.png"));
    slices.run();
    // The queue is done once the thread has been started, though the file may still be in the
    // making; only wait() tells that it is there.
    EXPECT_TRUE(slices.empty());
    ASSERT_TRUE(save->wait());
    EXPECT_TRUE(fs::exists(dir / "i.png"));

    auto early = ImageSave::start(gradient(), (dir / "j.png").string(), &slices);
    EXPECT_TRUE(early->wait());  // asked for before its thread started: written here
    // The save's turn still comes round in the queue after the early wait(), and has to pass
    // without doing anything more.
    slices.run();
    slices.run();
    EXPECT_TRUE(slices.empty());
}

TEST_F(ImageSaving, APictureToReadIsReadWhenTheWorkStartsOrWhenWaitedFor) {
    FrameSlices slices;
    int reads = 0;
    auto source = [&reads](Image& out) {
        ++reads;
        out = gradient();
        return true;
    };
    auto save = ImageSave::startReading(source, (dir / "k.png").string(), &slices);
    slices.run();
    EXPECT_EQ(reads, 0);  // not in the frame that asked: the GPU may still be drawing it
    slices.run();
    // Checked right after run() with no wait() between, so the source must be called inside run()
    // itself. The plain int counter relies on that too.
    EXPECT_EQ(reads, 1);
    ASSERT_TRUE(save->wait());
    Image back;
    ASSERT_TRUE(back.initWithFile((dir / "k.png").string()));
    EXPECT_EQ(back.pixels(), gradient().pixels());

    auto waited = ImageSave::startReading(source, (dir / "l.png").string(), &slices);
    EXPECT_TRUE(waited->wait());
    EXPECT_EQ(reads, 2);
    slices.run();
    slices.run();
    // The picture was read by wait(); the frames that follow must not read it a second time.
    EXPECT_EQ(reads, 2);

    auto unreadable = ImageSave::startReading([](Image&) { return false; }, (dir / "m.png").string(), &slices);
    slices.run();
    slices.run();
    // With nothing to encode, the save is over within the run that tried to read, with no wait()
    // needed.
    EXPECT_TRUE(unreadable->finished());
    EXPECT_FALSE(unreadable->wait());
    EXPECT_FALSE(unreadable->wait());
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_FALSE(fs::exists(dir / "m.png"));
    EXPECT_TRUE(slices.empty());
}
