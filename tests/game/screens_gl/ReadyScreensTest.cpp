// A screen change the game waits for arrives ready: the splash preloads the
// home screen's pictures, so by its last frame they are decoded and on the
// GPU, and the home screen's sprites draw those very textures. A preload
// decodes in the frames' own slices, so this holds however fast the frames
// go (here far faster than the game's 60 a second).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "HomeScreen.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/GLRenderer.h"
#include "support/GameFixture.h"

class ReadyScreens : public GameFixture {};

TEST_F(ReadyScreens, TheHomeScreensFirstFrameFindsItsPicturesUploaded) {
    struct Frame {
        std::string screen;
        std::map<std::string, const engine::Texture2D*> uploaded;  // home's pictures on the GPU
    };
    std::vector<Frame> frames;
    SessionOptions options;
    options.renderer = "gl";
    options.afterFrame = [&](engine::Platform& platform) {
        Frame f{RunningScreenName(platform.director()), {}};
        const engine::TextureCache& cache = *platform.director().getTextureCache();
        for (const std::string& name : HomeScreen::Pictures())
            if (const engine::Texture2D* t = cache.getTextureForKey(name); t && t->isUploaded()) f.uploaded[name] = t;
        frames.push_back(std::move(f));
    };
    auto& s = start(std::move(options));
    ASSERT_NE(dynamic_cast<engine::GLRenderer*>(director().getRenderer()), nullptr);
    s.wait(3.1);
    ASSERT_EQ(screenName(), "HomeScreen");

    std::size_t first = 0;
    while (first < frames.size() && frames[first].screen != "HomeScreen") ++first;
    ASSERT_TRUE(first > 0 && first < frames.size());
    const Frame& before = frames[first - 1];
    EXPECT_EQ(before.screen, "SplashScreen");
    EXPECT_EQ(before.uploaded.size(), HomeScreen::Pictures().size());
    auto* home = screenAs<HomeScreen>();
    ASSERT_NE(home, nullptr);
    for (const engine::Sprite* sprite : {home->bg_sprite, home->character_sprite, home->play_btn, home->sound_btn,
                                         home->moreapp_btn, home->title_sprite}) {
        const auto it = before.uploaded.find(sprite->getPictureName());
        ASSERT_NE(it, before.uploaded.end()) << sprite->getPictureName() << " not ready before the change";
        EXPECT_EQ(sprite->getTexture(), it->second) << sprite->getPictureName();
    }
}
