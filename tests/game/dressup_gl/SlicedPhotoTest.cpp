// The camera on a process that may use one core: no thread writes the
// picture, so it is encoded a slice of rows a frame. The game keeps drawing
// frames under the cover meanwhile; the popup and its "saved" message wait
// for the whole file, whose bytes are those a thread would have written in
// a fixed-step run, and come when they would with a thread.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "engine/render/Image.h"
#include "engine/render/ImageSave.h"
#include "game/dressup/DressUpStudioFixture.h"
#include "support/OneCore.h"

namespace fs = std::filesystem;

class SlicedPhoto : public DressUpStudio {};

#ifdef __linux__
TEST_F(SlicedPhoto, WithoutAThreadThePictureIsWrittenOverFramesAndTheMessageWaits) {
    SessionOptions options;
    options.renderer = "gl";
    ASSERT_NE(open(options), nullptr);
    DressUpView& v = *view;
    finish();
    const std::string photo = s().options().dataDir + "Tovelin_girl1.png";

    std::optional<OneCore> one;  // on and off in turns; off however the test ends
    // The same frame captured on one core (slices) and with a thread: the
    // same bytes; and in a fixed-step run the file appears in the same frame.
    auto capture = [&](bool pinned, bool frameByFrame, int& frames) {
        {
            const auto pin = pinned ? std::make_unique<OneCore>() : nullptr;  // while the save decides
            EXPECT_TRUE(!pin || pin->pinned());
            v.capture_photo();
        }
        EXPECT_TRUE(v.photo_save && v.photo_save->pendingSlices());
        frames = 0;
        while (frameByFrame && v.photo_save && !v.photo_save->finished() && frames < 20) {
            EXPECT_FALSE(fs::exists(photo));
            s().frames(1);
            ++frames;
        }
        EXPECT_TRUE(v.photo_save && v.photo_save->wait());
        v.photo_save.reset();
        v.capture_cover->setVisible(false);
        std::ifstream in(photo, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fs::remove(photo);
        return bytes;
    };
    int slicedFrames = 0, threadedFrames = 0;
    const auto sliced = capture(true, false, slicedFrames);
    const auto threaded = capture(false, false, threadedFrames);
    ASSERT_FALSE(sliced.empty());
    EXPECT_TRUE(sliced == threaded) << sliced.size() << " and " << threaded.size() << " bytes";
    engine::Image decoded;
    ASSERT_TRUE(decoded.initWithMemory(reinterpret_cast<const std::uint8_t*>(sliced.data()), sliced.size()));
    EXPECT_EQ(decoded.width(), 768u);
    capture(true, true, slicedFrames);
    capture(false, true, threadedFrames);
    EXPECT_EQ(slicedFrames, int(engine::ImageSave::kSlices) + 1);
    EXPECT_EQ(threadedFrames, slicedFrames);

    // A real tap: frames go on, the cover up and nothing said, until the
    // file is whole, which it is before the cover's 0.1 s are over.
    one.emplace();
    ASSERT_TRUE(one->pinned());
    auto mark = hostMark();
    tapNode(v.camera_btn);  // the touch's frame and one more
    ASSERT_TRUE(v.photo_save && v.photo_save->pendingSlices());
    const std::uint64_t tapped = engine::Director::getInstance()->getTotalFrames();
    int frames = 0;
    while (v.photo_save && !v.photo_save->finished() && frames < 20) {
        EXPECT_TRUE(v.capture_cover->isVisible());
        EXPECT_FALSE(fs::exists(photo));
        EXPECT_TRUE(hostSince(mark, "messageBox").empty());
        s().frames(1);
        ++frames;
    }
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), tapped + std::uint64_t(frames));
    EXPECT_EQ(frames + 1, int(engine::ImageSave::kSlices));  // none in the tap's frame, one in the next
    EXPECT_FALSE(v.capture_popup_open);
    s().wait(0.1 - 2 / 60.0 - frames / 60.0);  // as with a thread: the popup at the cover's end
    ASSERT_TRUE(v.capture_popup_open);
    EXPECT_EQ(hostSince(mark, "messageBox").size(), 1u);
    EXPECT_TRUE(fs::exists(photo));
    tapNode(v.popup_close_btn);
    s().wait(1.5);
    ASSERT_FALSE(v.capture_popup_open);

    // A save still in slices when the popup is due: the popup waits for it frame by frame.
    mark = hostMark();
    fs::remove(photo);
    v.camera_btn->setTag(100);
    v.capture_photo();
    ASSERT_TRUE(v.photo_save->pendingSlices());
    v.Call_ShareOption();
    frames = 0;
    while (!v.capture_popup_open && frames < 20) {
        EXPECT_TRUE(v.capture_cover->isVisible());
        EXPECT_EQ(fs::exists(photo), v.photo_save && v.photo_save->finished());
        EXPECT_TRUE(hostSince(mark, "messageBox").empty());
        s().frames(1);
        ++frames;
    }
    one.reset();
    EXPECT_EQ(frames, int(engine::ImageSave::kSlices) + 2);  // a frame's wait, the slices, the timer's frame
    EXPECT_FALSE(v.capture_cover->isVisible());
    const auto said = hostSince(mark, "messageBox");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].message, "Your Image is Saved.");
    engine::Image shown;
    ASSERT_TRUE(shown.initWithFile(photo));
    EXPECT_EQ(shown.pixels().size(), 768u * 1024 * 4);
}
#endif
