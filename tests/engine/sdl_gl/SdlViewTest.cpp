// The SDL view turns window events into engine input and lifecycle calls.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/render_gl/GLFixture.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/platform/Application.h"

using namespace engine;

namespace {
struct CountingApp : Application {
    int background = 0, foreground = 0;
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
};

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event windowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}
SDL_Event keyUp(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = key;
    return e;
}
}  // namespace

class SdlView : public GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        view = SdlGLView::create("Velmora", context);
        ASSERT_TRUE(view);
        director().setOpenGLView(view);
        view->setDesignResolutionSize(768, 1024, ResolutionPolicy::EXACT_FIT);
        scene = Scene::create();
        director().runWithScene(scene);
        auto* touch = EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](Touch* t, Event*) { points.push_back(t->getLocation()); return true; };
        touch->onTouchMoved = [this](Touch* t, Event*) { points.push_back(t->getLocation()); };
        touch->onTouchEnded = [this](Touch* t, Event*) { points.push_back(t->getLocation()); };
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this](KeyCode k, Event*) { released.push_back(k); };
        director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, scene);
        director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    }
    SdlGLView* view = nullptr;
    Scene* scene = nullptr;
    std::vector<Vec2> points;
    std::vector<KeyCode> released;
};

TEST_F(SdlView, FrameIsTheDrawableAndTheMouseIsTouchZero) {
    EXPECT_EQ(view->getFrameSize(), Size(64, 64));
    view->handleEvent(mouseMotion(5, 5));  // no button held: not a touch
    view->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 32, 16));
    view->handleEvent(mouseMotion(48, 32));
    view->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT));  // other buttons ignored
    view->handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 64, 64));
    director().mainLoop();
    ASSERT_EQ(points.size(), 3u);
    // 64 x 64 pixels stretched over 768 x 1024, y up.
    EXPECT_EQ(points[0], Vec2(384, 768));
    EXPECT_EQ(points[1], Vec2(576, 512));
    EXPECT_EQ(points[2], Vec2(768, 0));
}

TEST_F(SdlView, WithAnInputHandlerTouchesAndKeysGoThereAndNotToTheGame) {
    std::vector<std::pair<int, Vec2>> touches;
    std::vector<std::string> keys;
    SdlGLView::InputHandler handler;
    handler.touch = [&](EventTouch::Phase phase, int id, const Vec2& pixels) {
        EXPECT_EQ(id, 0);
        touches.emplace_back(static_cast<int>(phase), pixels);
    };
    handler.key = [&](KeyCode code, bool down, bool repeat) {
        keys.push_back(std::to_string(static_cast<int>(code)) + (down ? repeat ? " repeat" : " down" : " up"));
    };
    view->setInputHandler(handler);
    view->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 32, 16));
    view->handleEvent(mouseMotion(48, 32));
    view->handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 64, 64));
    SDL_Event down = keyUp(SDLK_ESCAPE);
    down.type = SDL_KEYDOWN;
    view->handleEvent(down);
    down.key.repeat = 1;
    view->handleEvent(down);
    view->handleEvent(keyUp(SDLK_ESCAPE));
    view->handleEvent(keyUp(SDLK_a));
    director().mainLoop();
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(released.empty());
    ASSERT_EQ(touches.size(), 3u);
    EXPECT_EQ(touches[0], std::make_pair(static_cast<int>(EventTouch::Phase::BEGAN), Vec2(32, 16)));
    EXPECT_EQ(touches[1].first, static_cast<int>(EventTouch::Phase::MOVED));
    EXPECT_EQ(touches[2], std::make_pair(static_cast<int>(EventTouch::Phase::ENDED), Vec2(64, 64)));
    EXPECT_EQ(keys, (std::vector<std::string>{"6 down", "6 repeat", "6 up"}));
}

TEST_F(SdlView, EscapeAndTheBackKeyAreKeyCodeSixOnRelease) {
    SDL_Event down = keyUp(SDLK_ESCAPE);
    down.type = SDL_KEYDOWN;
    view->handleEvent(down);
    view->handleEvent(keyUp(SDLK_ESCAPE));
    view->handleEvent(keyUp(SDLK_AC_BACK));
    view->handleEvent(keyUp(SDLK_a));
    director().mainLoop();
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(static_cast<int>(released[0]), 6);
    EXPECT_EQ(static_cast<int>(released[1]), 6);
}

TEST_F(SdlView, MinimiseRestoreAndCloseReachTheApplicationAndDirector) {
    CountingApp app;
    view->setLifecycleHandler([&](bool background) { background ? app.applicationDidEnterBackground()
                                                                 : app.applicationWillEnterForeground(); });
    view->handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    view->handleEvent(windowEvent(SDL_WINDOWEVENT_HIDDEN));  // already in the background
    EXPECT_EQ(app.background, 1);
    view->handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    view->handleEvent(windowEvent(SDL_WINDOWEVENT_SHOWN));
    EXPECT_EQ(app.foreground, 1);
    EXPECT_FALSE(director().isEnded());
    view->handleEvent(windowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(director().isEnded());
    EXPECT_TRUE(view->windowShouldClose());
}

// A window showing the game in a smaller frame: the renderer sees a drawable
// of the frame's size; the picture it drew at the bottom-left is shown in
// the frame's place, black bands around, and the mouse stays in window pixels.
TEST_F(SdlView, AFramedWindowShowsThePictureInItsPlaceWithBandsAround) {
    EXPECT_FALSE(context->setFrame(40, 0, 48, 64));  // beyond the window
    EXPECT_FALSE(context->framed());
    ASSERT_TRUE(context->setFrame(8, 0, 48, 64));  // the upright 3:4 of 64 x 64
    EXPECT_EQ(context->drawableSize(), Size(48, 64));
    EXPECT_EQ(context->surfaceSize(), Size(64, 64));
    ASSERT_TRUE(context->makeCurrent());
    // What a renderer draws for the frame: green, its top four rows blue;
    // red where the frame does not reach.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, 64, 64);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 48, 64);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 60, 48, 4);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    context->presentFrame();
    ASSERT_TRUE(context->makeCurrent());
    std::vector<std::uint8_t> px(64 * 64 * 4);
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    auto at = [&](int x, int yUp) {
        const std::uint8_t* p = &px[(std::size_t(yUp) * 64 + x) * 4];
        return std::string(p[0] ? "r" : "") + (p[1] ? "g" : "") + (p[2] ? "b" : "");
    };
    for (int y : {0, 30, 63}) {
        EXPECT_EQ(at(0, y), "") << y;  // left band
        EXPECT_EQ(at(7, y), "") << y;
        EXPECT_EQ(at(56, y), "") << y;  // right band
        EXPECT_EQ(at(63, y), "") << y;
    }
    EXPECT_EQ(at(8, 0), "g");
    EXPECT_EQ(at(55, 59), "g");
    EXPECT_EQ(at(8, 60), "b");
    EXPECT_EQ(at(55, 63), "b");

    ASSERT_TRUE(context->setFrame(0, 0, 64, 64));  // the whole window: no bands
    EXPECT_FALSE(context->framed());
    EXPECT_EQ(context->drawableSize(), Size(64, 64));
}

