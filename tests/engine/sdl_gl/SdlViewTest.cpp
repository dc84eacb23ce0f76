// The SDL view turns window events into engine input and lifecycle calls.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render_gl/GLFixture.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/platform/Application.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {
// Feeds hand-built SDL events straight into the view, with no real input, and checks what comes
// out the other side. Mouse and key events pass through handleEvent and the director's dispatcher
// to listeners on the running scene, which append to points and released. Window events reach this
// counting application through the lifecycle handler, or end the director. The fixture must
// install the view, scene and listeners before an event is sent.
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
// Only the position is filled in, not the held-button mask, so a drag can be recognised only from
// a button press sent earlier.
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
    // The base set-up comes first because creating the view needs its context. The scene must
    // exist before the listeners, which are attached to it.
    void SetUp() override {
        GLFixture::SetUp();
        view = SdlGLView::create("Velmora", context);
        ASSERT_TRUE(view);
        director().setOpenGLView(view);
        view->setDesignResolutionSize(768, 1024, ResolutionPolicy::EXACT_FIT);
        scene = Scene::create();
        director().runWithScene(scene);
        auto* touch = EventListenerTouchOneByOne::create();
        // All three callbacks append to one list, so its order is the order of delivery. Returning
        // true claims the touch, so its moves and end follow.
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
    // One loop pass runs before the checks, so they hold even if input is queued until the next
    // frame.
    director().mainLoop();
    ASSERT_EQ(points.size(), 3u);
    // 64 x 64 pixels stretched over 768 x 1024, y up.
    EXPECT_EQ(points[0], Vec2(384, 768));
    // One pixel is 12 units across and 16 down: x is 48 * 12 = 576, y is 1024 - 32 * 16 = 512.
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
    // Same key as the release below with only the type changed, so a press that was reported would
    // make the count three.
    SDL_Event down = keyUp(SDLK_ESCAPE);
    down.type = SDL_KEYDOWN;
    view->handleEvent(down);
    view->handleEvent(keyUp(SDLK_ESCAPE));
    view->handleEvent(keyUp(SDLK_AC_BACK));
    // An ordinary letter adds nothing to the list, which keeps the expected count at two.
    view->handleEvent(keyUp(SDLK_a));
    director().mainLoop();
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(static_cast<int>(released[0]), 6);
    EXPECT_EQ(static_cast<int>(released[1]), 6);
}

TEST_F(SdlView, MinimiseRestoreAndCloseReachTheApplicationAndDirector) {
    CountingApp app;
    // Captures the local app by reference, so the handler is valid only while this test body runs.
    view->setLifecycleHandler([&](bool background) { background ? app.applicationDidEnterBackground()
                                                                 : app.applicationWillEnterForeground(); });
    view->handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    view->handleEvent(windowEvent(SDL_WINDOWEVENT_HIDDEN));  // already in the background
    EXPECT_EQ(app.background, 1);
    view->handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    // Restored and shown arrive as a pair but count as one return to the foreground.
    view->handleEvent(windowEvent(SDL_WINDOWEVENT_SHOWN));
    EXPECT_EQ(app.foreground, 1);
    // Checked before the close event, so the end seen afterwards comes from closing and not from
    // minimising.
    EXPECT_FALSE(director().isEnded());
    view->handleEvent(windowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(director().isEnded());
    EXPECT_TRUE(view->windowShouldClose());
}

// A window showing the game in a smaller frame: the renderer sees a drawable
// of the frame's size and draws it in its place, black bands around, pixel
// for pixel what a window of the frame's size shows, frame after frame
// (drawn whole, drawn where it changed over the kept pixels, or through a
// frame picture where the window keeps none).
class FrameOfForgetfulWindow final : public GLContext {  // the context, as a window that keeps no pixels
public:
    explicit FrameOfForgetfulWindow(std::shared_ptr<SdlGLContext> c) : _c(std::move(c)) {}
    bool makeCurrent() override { return _c->makeCurrent(); }
    Size drawableSize() const override { return _c->drawableSize(); }
    Size surfaceSize() const override { return _c->surfaceSize(); }
    Origin frameOrigin() const override { return _c->frameOrigin(); }
    int pixelsAge() override { return 0; }

private:
    std::shared_ptr<SdlGLContext> _c;
};

TEST(FramedWindow, DrawsTheFrameInItsPlaceAsAWindowOfItsSizeWould) {
    auto offscreen = [](int w, int h) {
        SdlContextOptions o;
        o.offscreen = true;
        o.width = w;
        o.height = h;
        std::string error;
        auto c = SdlGLContext::create(o, &error);
        EXPECT_TRUE(c) << error;
        return c;
    };
    // Reads w x h pixels at (x, y) from the bottom-left of the bound window.
    auto read = [](GLContext& c, int x, int y, int w, int h) {
        c.makeCurrent();
        glFinish();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4);
        glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    };
    constexpr int kW = 48, kH = 64, kSurfaceW = 72, kSurfaceH = 80;
    auto framed = offscreen(kSurfaceW, kSurfaceH);
    ASSERT_TRUE(framed);
    EXPECT_FALSE(framed->setFrame(30, 0, kW, kH));  // beyond the window
    ASSERT_TRUE(framed->setFrame(10, 6, kW, kH));   // bands of 10 and 14 at the sides, 6 above, 10 below
    EXPECT_EQ(framed->drawableSize(), Size(kW, kH));
    EXPECT_EQ(framed->surfaceSize(), Size(kSurfaceW, kSurfaceH));
    EXPECT_EQ(framed->frameOrigin().x, 10);
    EXPECT_EQ(framed->frameOrigin().y, 10);

    const Color4F clear{0.3f, 0.5f, 0.2f, 1};
    // Eight frames: two still pictures, one moving under a clip, a colour
    // quad coming, then at rest.
    auto play = [&](std::shared_ptr<GLContext> c, const std::function<void(Renderer&, int)>& after) {
        std::string error;
        auto r = GLRenderer::create(std::move(c), &error);
        ASSERT_TRUE(r) << error;
        auto picture = [] {
            return RefPtr<Texture2D>(
                Texture2D::createFromImage(gradientImage(16, 16, [](auto x, auto) { return std::uint8_t(x * 16); })));
        };
        RefPtr<Texture2D> still = picture(), moving = picture();
        for (int f = 0; f < 8; ++f) {
            const int g = std::min(f, 5);
            r->beginFrame({96, 128}, clear);
            const Quad two[2] = {quadAt(4, 8, 60, 50), quadAt(40, 60, 50, 40)};
            r->submitQuads(still.get(), nullptr, BlendFunc::PREMULTIPLIED, two, 2);
            r->pushClip({10, 20, 50, 60});
            const Quad mover = quadAt(float(g * 5), 30, 30, 30, {200, 180, 255, 255});
            r->submitQuads(moving.get(), nullptr, BlendFunc::PREMULTIPLIED, &mover, 1);
            r->popClip();
            if (g >= 4) r->submitColorQuad(quadAt(70, 100, 20, 20, {0, 0, 120, 120}));
            r->endFrame();
            after(*r, f);
        }
    };
    // The reference: the frame where the renderer's own pixels start, at the
    // bottom-left, as in a window of the frame's size.
    ASSERT_TRUE(framed->setFrame(0, kSurfaceH - kH, kW, kH));
    EXPECT_EQ(framed->frameOrigin().x, 0);
    EXPECT_EQ(framed->frameOrigin().y, 0);
    std::vector<std::vector<std::uint8_t>> want;
    play(framed, [&](Renderer&, int) { want.push_back(read(*framed, 0, 0, kW, kH)); });
    ASSERT_EQ(want.size(), 8u);
    ASSERT_TRUE(framed->setFrame(10, 6, kW, kH));

    struct Way {
        const char* name;
        bool forgetful;
        int tolerance;  // a frame picture blends with the window's rounding or its own
    };
    for (const Way& way : {Way{"keeping its pixels", false, 0}, Way{"through a frame picture", true, 1}}) {
        std::shared_ptr<GLContext> framedContext = framed;
        if (way.forgetful) framedContext = std::make_shared<FrameOfForgetfulWindow>(framed);
        play(framedContext, [&](Renderer& r, int f) {
            const auto got = read(*framed, 10, 10, kW, kH);
            int worst = 0;
            for (std::size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(int(want[f][i]) - int(got[i])));
            EXPECT_LE(worst, way.tolerance) << way.name << ", frame " << f;
            const auto all = read(*framed, 0, 0, kSurfaceW, kSurfaceH);
            int lit = 0;  // band pixels that are not black
            for (int y = 0; y < kSurfaceH; ++y)
                for (int x = 0; x < kSurfaceW; ++x) {
                    if (x >= 10 && x < 10 + kW && y >= 10 && y < 10 + kH) continue;
                    const std::uint8_t* p = &all[(std::size_t(y) * kSurfaceW + std::size_t(x)) * 4];
                    lit += (p[0] || p[1] || p[2]) ? 1 : 0;
                }
            EXPECT_EQ(lit, 0) << way.name << ", frame " << f;
            // Drawn where it changed only; frame 4 brings a second box far from
            // the first, and a frame this small costs less drawn whole.
            if (f > 0 && f != 4) {
                EXPECT_LT(r.lastFrameStats().redrawnPixels, std::uint64_t(kW) * kH) << way.name << ", frame " << f;
            }
        });
    }
    ASSERT_TRUE(framed->setFrame(0, 0, kSurfaceW, kSurfaceH));  // the whole window: no bands
    EXPECT_FALSE(framed->framed());
    EXPECT_EQ(framed->drawableSize(), Size(kSurfaceW, kSurfaceH));
}

