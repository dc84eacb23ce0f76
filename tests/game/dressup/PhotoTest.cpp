// The photo: the camera and share buttons (tags 100 / 150), the saved
// pictures, the popup with its share and close paths and its locks, the back
// key on the popup, and what the player sees when a picture cannot be saved
// or read back.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "DressUpStudioFixture.h"
#include "hosts/dump/StateDump.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

using engine::Vec2;
namespace fs = std::filesystem;

class Photo : public DressUpStudio {
protected:
    std::string picturePath(const char* name) { return s().options().dataDir + name; }
    // Size of a saved picture, (0, 0) when there is none.
    std::pair<unsigned, unsigned> pictureSize(const char* name) {
        engine::ImageHeader header;
        if (!engine::Image::readHeader(picturePath(name), header)) return {0, 0};
        return {header.width, header.height};
    }
    std::vector<std::string> messages(std::size_t mark) {
        std::vector<std::string> out;
        for (const auto& e : hostSince(mark, "messageBox")) out.push_back(e.title + " / " + e.message);
        return out;
    }
    std::vector<std::string> shares(std::size_t mark) {
        std::vector<std::string> out;
        for (const auto& e : hostSince(mark, "callShare")) {
            EXPECT_EQ(e.className, "AppActivity");
            EXPECT_EQ(e.signature, "(Ljava/lang/String;)V");
            out.push_back(e.args.empty() ? "" : e.args[0]);
        }
        return out;
    }
    bool logged(const std::string& text) {
        for (const auto& line : s().logLines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // Finished mode, then the camera; waits until the popup has slid in.
    void photograph() {
        tapNode(view->camera_btn);
        s().wait(1.2);
    }
};

TEST_F(Photo, CameraSavesThePictureAndShowsItFramed) {
    ASSERT_NE(open(), nullptr);
    DressUpView& v = *view;
    finish();
    const auto mark = hostMark();
    const auto sound = audioMark();
    tapNode(v.camera_btn);
    const auto sounds = effectsSince(sound);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.front(), "camera1.mp3");
    EXPECT_EQ(v.camera_btn->getTag(), 100);
    EXPECT_TRUE(v.capture_cover->isVisible());
    EXPECT_TRUE(logged(picturePath("Tovelin_girl1.png")));
    // Every hidden control is back on screen.
    for (engine::Node* n : {static_cast<engine::Node*>(v.menu_btn), static_cast<engine::Node*>(v.share_btn),
                            static_cast<engine::Node*>(v.camera_btn), static_cast<engine::Node*>(v.dress_scroll),
                            static_cast<engine::Node*>(v.particle_item[3])})
        EXPECT_TRUE(n->isVisible()) << n->getName();
    EXPECT_FALSE(v.capture_popup_open);
    s().wait(0.1);
    EXPECT_FALSE(v.capture_cover->isVisible());
    ASSERT_TRUE(v.capture_popup_open);
    EXPECT_FLOAT_EQ(v.getScaleY(), 0.8f);
    // Said once the file is complete on disk.
    EXPECT_EQ(pictureSize("Tovelin_girl1.png"), (std::pair<unsigned, unsigned>{768, 1024}));
    EXPECT_EQ(messages(mark), std::vector<std::string>{"Congratulation! / Your Image is Saved."});
    EXPECT_TRUE(shares(mark).empty());
    EXPECT_GT(v.capture_popup->getPositionY(), 8000);
    s().wait(1.0);
    EXPECT_FLOAT_EQ(v.capture_popup->getPositionY(), 0);
    EXPECT_EQ(v.captured_image->getContentSize(), engine::Size(768, 1024));
    EXPECT_EQ(v.popup_share_btn->getPosition(), Vec2(384, 512 - 360));
    EXPECT_EQ(v.popup_frame->getPosition(), Vec2(384, 512));
    EXPECT_EQ(v.popup_close_btn->getPosition(), Vec2(384 + 355, 512 + 490));
    EXPECT_FLOAT_EQ(v.popup_black_bg->getScale(), 2);
}

TEST_F(Photo, ShareButtonSharesAtOnceAndTheCameraShowsThePopupAgain) {
    ASSERT_NE(open(), nullptr);
    DressUpView& v = *view;
    finish();
    auto mark = hostMark();
    tapNode(v.share_btn);
    EXPECT_EQ(v.camera_btn->getTag(), 150);
    EXPECT_TRUE(v.capture_cover->isVisible());
    s().wait(0.15);
    EXPECT_TRUE(shares(mark).empty());  // 0.2 s after the tap
    s().wait(0.1);
    EXPECT_EQ(shares(mark), std::vector<std::string>{"/Tovelin_girl1.png"});
    EXPECT_FALSE(v.capture_popup_open);
    EXPECT_FALSE(v.capture_cover->isVisible());
    EXPECT_TRUE(messages(mark).empty());
    EXPECT_EQ(pictureSize("Tovelin_girl1.png"), (std::pair<unsigned, unsigned>{768, 1024}));

    // A second capture forgets the cached picture, so the popup reads the new file.
    mark = hostMark();
    tapNode(v.camera_btn);
    EXPECT_EQ(director().getTextureCache()->getTextureForKey(picturePath("Tovelin_girl1.png")), nullptr);
    s().wait(0.2);
    EXPECT_EQ(v.camera_btn->getTag(), 100);
    EXPECT_TRUE(v.capture_popup_open);
    EXPECT_TRUE(shares(mark).empty());
    EXPECT_EQ(messages(mark).size(), 1u);
}

TEST_F(Photo, PopupSharesTheFramedPictureAndClosesOnAnyOtherTap) {
    ASSERT_NE(open(), nullptr);
    DressUpView& v = *view;
    finish();
    photograph();
    auto mark = hostMark();
    tapNode(v.popup_share_btn);
    EXPECT_TRUE(v.capture_cover->isVisible());
    EXPECT_TRUE(v.popup_share_btn->isVisible());
    EXPECT_TRUE(v.popup_close_btn->isVisible());
    s().wait(0.25);
    // Shared once the file is complete on disk.
    EXPECT_EQ(pictureSize("Tovelin_girl2.png"), (std::pair<unsigned, unsigned>{768, 1024}));
    EXPECT_EQ(shares(mark), std::vector<std::string>{"/Tovelin_girl2.png"});
    EXPECT_FALSE(v.capture_cover->isVisible());
    EXPECT_TRUE(v.capture_popup_open);  // the popup stays
    EXPECT_EQ(v.bg_index, 2);

    // A tap on the darkened studio closes the popup and nothing else, even
    // where a side button lies under it.
    s().wait(0.5);
    const std::size_t children = v.getChildrenCount();
    tapNode(v.bgchange_btn);
    EXPECT_FALSE(v.capture_popup_open);
    EXPECT_EQ(v.bg_index, 2);
    s().wait(0.5);
    EXPECT_EQ(v.getChildrenCount(), children);  // waits 0.4 s, slides out in 0.2 s
    s().wait(0.15);
    EXPECT_EQ(v.getChildrenCount(), children - 1);
    tapAndWait(v.bgchange_btn, 0.1);  // 0.9 s after the close: still locked
    EXPECT_EQ(v.bg_index, 2);
    s().wait(0.2);
    tapAndWait(v.bgchange_btn, 0.1);
    EXPECT_EQ(v.bg_index, 3);
}

TEST_F(Photo, TheCloseIconOverTheCameraTakesNoNewPhoto) {
    ASSERT_NE(open(), nullptr);
    DressUpView& v = *view;
    finish();
    photograph();
    // A point on the close icon's upper half, over the camera button above it.
    const Vec2 close = worldOf(v.popup_close_btn) + Vec2(0, 20);
    ASSERT_TRUE(Hit(v.popup_close_btn, v.capture_popup->convertToNodeSpace(close) + Vec2(10, 0)));
    ASSERT_TRUE(v.camera_btn->getBoundingBox().containsPoint(v.convertToNodeSpace(close)));
    const auto audio = audioMark();
    const auto host = hostMark();
    s().tap(close.x, close.y);
    s().wait(1.2);
    EXPECT_FALSE(v.capture_popup_open);
    EXPECT_EQ(v.capture_popup, nullptr);  // slid away, and no new popup in its place
    EXPECT_EQ(effectsSince(audio), std::vector<std::string>{"Other button.mp3"});
    EXPECT_TRUE(hostSince(host, "messageBox").empty());
}

TEST_F(Photo, CloseIconAndBackKeyCloseThePopupAndTheStudioStays) {
    ASSERT_NE(open(), nullptr);
    DressUpView& v = *view;
    finish();
    photograph();
    tapNode(v.popup_close_btn);
    EXPECT_FALSE(v.capture_popup_open);
    s().wait(1.1);
    photograph();
    ASSERT_TRUE(v.capture_popup_open);
    s().key(engine::KeyCode::BACK);
    s().frames(1);
    EXPECT_FALSE(v.capture_popup_open);
    EXPECT_EQ(director().getTransition(), nullptr);
    EXPECT_NE(v.bg_sprite->getNumberOfRunningActions(), 0u);  // 0.6 s lock
    s().wait(0.7);
    EXPECT_EQ(screenName(), "DressUpView");
    s().key(engine::KeyCode::BACK);  // now the studio leaves, for home in finished mode
    s().wait(1.05);
    EXPECT_EQ(screenName(), "HomeScreen");
}

TEST_F(Photo, UnwritableDataFolderTellsThePlayerAndBuildsNothing) {
    // A data folder below a plain file can never be created.
    const fs::path blocker = fs::temp_directory_path() / ("velmora-dressup-blocker-" + std::to_string(::getpid()));
    std::ofstream(blocker) << "not a folder";
    SessionOptions options;
    options.dataDir = (blocker / "data").string() + "/";
    ASSERT_NE(open(options), nullptr);
    DressUpView& v = *view;
    finish();
    auto mark = hostMark();
    tapNode(v.camera_btn);
    s().wait(0.2);
    EXPECT_FALSE(v.photo_saved);
    EXPECT_FALSE(v.capture_popup_open);
    EXPECT_EQ(v.capture_popup, nullptr);
    EXPECT_FALSE(v.capture_cover->isVisible());
    EXPECT_EQ(messages(mark), std::vector<std::string>{"Congratulation! / Your Image could not be saved."});

    mark = hostMark();
    tapNode(v.share_btn);
    s().wait(0.3);
    EXPECT_TRUE(shares(mark).empty());  // nothing to share
    EXPECT_EQ(messages(mark), std::vector<std::string>{"Congratulation! / Your Image could not be saved."});
    tapAndWait(v.bgchange_btn, 0.5);  // the studio goes on
    EXPECT_EQ(v.bg_index, 3);
    session.reset();
    fs::remove(blocker);
}

TEST_F(Photo, PopupShowsTheCapturedPixelsWhateverBecomesOfTheFile) {
    ASSERT_NE(open(), nullptr);
    DressUpView& v = *view;
    finish();
    tapNode(v.camera_btn);
    ASSERT_TRUE(v.photo_save && v.photo_save->wait());
    std::ofstream(picturePath("Tovelin_girl1.png"), std::ios::trunc) << "broken";  // nothing reads it again
    s().wait(1.2);
    ASSERT_TRUE(v.capture_popup_open);
    ASSERT_NE(v.photo_texture, nullptr);
    EXPECT_EQ(v.captured_image->getTexture(), v.photo_texture.get());
    EXPECT_EQ(v.captured_image->getContentSize(), engine::Size(768, 1024));
    EXPECT_EQ(v.popup_frame->getPosition(), Vec2(384, 512));
    EXPECT_EQ(v.popup_close_btn->getPosition(), Vec2(384 + 355, 512 + 490));
    const auto mark = hostMark();
    tapNode(v.popup_share_btn);
    s().wait(0.3);
    EXPECT_EQ(shares(mark), std::vector<std::string>{"/Tovelin_girl2.png"});
    tapNode(v.popup_close_btn);
    EXPECT_FALSE(v.capture_popup_open);
    s().wait(1.1);
    EXPECT_EQ(screenName(), "DressUpView");
}

// The data folder given as a relative, a "./" and an absolute path: the popup
// shows the saved photo and the same pictures are saved, since files of the
// writable folder are found by their full path, never among the data folders.
TEST_F(Photo, RelativeAndAbsoluteDataFoldersGiveTheSamePopupAndPictures) {
    const fs::path base = fs::temp_directory_path() / ("velmora-reldir-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "elsewhere");
    const fs::path home = fs::current_path();
    fs::current_path(base);
    std::vector<Json> files;
    for (const std::string& dir : {std::string("data"), std::string("./dot/data/"), (base / "abs").string()}) {
        SCOPED_TRACE(dir);
        SessionOptions o;
        o.dataDir = dir;
        ASSERT_NE(open(o), nullptr);
        fs::current_path(base / "elsewhere");  // a later change of folder moves nothing
        finish();
        photograph();
        ASSERT_TRUE(view->capture_popup_open);
        EXPECT_NE(view->captured_image->getTexture(), nullptr);
        EXPECT_FALSE(logged("cannot be shown"));
        tapNode(view->popup_share_btn);
        s().wait(0.3);
        EXPECT_TRUE(fs::is_regular_file(base / dir / "Tovelin_girl2.png"));
        files.push_back(StateDump(s())["files"]);
        session.reset();
        fs::current_path(base);
    }
    fs::current_path(home);
    fs::remove_all(base);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].size(), 2u) << files[0].dump();
    EXPECT_EQ(files[0], files[1]);
    EXPECT_EQ(files[0], files[2]);
}
