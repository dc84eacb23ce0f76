// Every stage a renderer may skip or simplify by must leave the pixels of
// drawing with no stage at all: seeded random scenes of sprites (turned,
// scaled, tinted, every blend, a program of its own, clips, a render target,
// a fading veil, things that move and things that stay) are drawn frame
// after frame with each stage on alone, each off alone, all on and none, and
// every frame's window and target are compared. The fixed cases are scenes
// where a stage once changed the picture.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <random>

#include "GLFixture.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr int kSize = 64;  // the fixture's window

// A sprite as a scene places it; moving ones change every frame.
struct Item {
    int picture = 0;
    float x = 32, y = 32, rotation = 0, scale = 1;
    float dx = 0, dy = 0, turn = 0;  // each frame
    Color3B color = Color3B::WHITE;
    std::uint8_t opacity = 255;
    bool blendSet = false;
    BlendFunc blend;
    bool program = false;
    bool clipped = false;
    Rect clip;
    bool inTarget = false;  // drawn into the render target, which the window then shows
};

// Items built by name: item().picture(3).rotation(12).
struct ItemBuilder {
    Item it;
#define VELMORA_FIELD(name, type) \
    ItemBuilder& name(type v) {   \
        it.name = v;              \
        return *this;             \
    }
    VELMORA_FIELD(picture, int)
    VELMORA_FIELD(x, float)
    VELMORA_FIELD(y, float)
    VELMORA_FIELD(rotation, float)
    VELMORA_FIELD(scale, float)
    VELMORA_FIELD(dx, float)
    VELMORA_FIELD(dy, float)
    VELMORA_FIELD(turn, float)
    VELMORA_FIELD(color, Color3B)
    VELMORA_FIELD(opacity, std::uint8_t)
    VELMORA_FIELD(program, bool)
    VELMORA_FIELD(inTarget, bool)
#undef VELMORA_FIELD
    ItemBuilder& blend(BlendFunc b) {
        it.blendSet = true;
        it.blend = b;
        return *this;
    }
    ItemBuilder& clip(Rect r) {
        it.clipped = true;
        it.clip = r;
        return *this;
    }
    operator Item() const { return it; }
};
ItemBuilder item() { return {}; }

struct Scene {
    std::string name;
    Color4F clear{0, 0, 0, 1};
    float design = kSize;  // the design square mapped onto the window
    std::vector<Item> items;
    bool target = false;
    int targetSize = 24;
    std::uint8_t veil = 0;  // a black veil over everything, fading by veilStep a frame
    int veilStep = 0;
    int frames = 6;
};

struct Frame {
    Image window, target;
    RenderStats stats;
    std::size_t kept = 0;  // quads the kept picture held
};

class StagesGL : public GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        makePictures();
    }

    // Pictures are uploaded by the first renderer that draws them: another
    // renderer needs its own.
    void makePictures() {
        pictures.clear();
        auto make = [](std::uint32_t w, std::uint32_t h, auto alpha) {
            RefPtr<Texture2D> t = Texture2D::createFromImage(gradientImage(w, h, alpha));
            return t;
        };
        pictures.push_back(make(32, 32, [](auto, auto) { return std::uint8_t(255); }));
        pictures.push_back(make(20, 20, [](auto, auto) { return std::uint8_t(150); }));
        pictures.push_back(make(6, 6, [](auto x, auto y) { return std::uint8_t(x * 40 + y * 3); }));
        // A shape with wide transparent parts and an opaque middle: drawn as
        // bands, and its interior unblended.
        pictures.push_back(make(60, 60, [](auto x, auto y) {
            const int dx = int(x) - 30, dy = int(y) - 30, d = dx * dx + dy * dy;
            return std::uint8_t(d < 400 ? 255 : d < 700 ? 255 - (d - 400) / 2 : 0);
        }));
        pictures.push_back(make(48, 40, [](auto x, auto y) {  // a diagonal stripe: bands of different widths
            const int d = int(x) - int(y) - 4;
            return std::uint8_t(d > -6 && d < 6 ? 255 : d > -9 && d < 9 ? 120 : 0);
        }));
        hue = GLProgramState::create(GLProgram::createWithByteArrays(
            builtinPositionTextureColorVertexShader(),
            "#ifdef GL_ES\nprecision mediump float;\n#endif\nvarying vec4 v_fragmentColor;\nvarying vec2 v_texCoord;\n"
            "void main() { vec4 t = texture2D(vm_texture0, v_texCoord);\n"
            "  gl_FragColor = vec4(t.g, t.b, t.r, t.a) * v_fragmentColor; }\n"));
    }

    // A picture of the game's, as the build makes them; null when missing.
    Texture2D* gamePicture(const std::string& name) {
        const std::string path = std::string(VELMORA_BUILD_DIR) + "/Resources/" + name;
        std::string error;
        RefPtr<Texture2D> t = Texture2D::createFromFile(path, &error);
        if (!t || !t->ensurePixels()) return nullptr;
        pictures.push_back(t);
        return t.get();
    }
    int lastPicture() const { return int(pictures.size()) - 1; }

    void submitItems(Renderer& r, const Scene& s, int f, bool inTarget) {
        for (const Item& it : s.items) {
            if (it.inTarget != inTarget) continue;
            RefPtr<Sprite> sprite = Sprite::createWithTexture(pictures[std::size_t(it.picture)].get());
            sprite->setPosition(it.x + it.dx * float(f), it.y + it.dy * float(f));
            sprite->setRotation(it.rotation + it.turn * float(f));
            sprite->setScale(it.scale);
            sprite->setColor(it.color);
            sprite->setOpacity(it.opacity);
            if (it.blendSet) sprite->setBlendFunc(it.blend);
            if (it.program) sprite->setGLProgramState(hue.get());
            if (it.clipped) r.pushClip(it.clip);
            sprite->visit(r, AffineTransform::IDENTITY);
            if (it.clipped) r.popClip();
        }
    }

    void drawFrame(Renderer& r, const Scene& s, int f, RenderTargetBackend* target) {
        r.beginFrame({s.design, s.design}, s.clear);
        if (target) {
            r.beginTarget(*target, true, {0.1f, 0.2f, 0.3f, 0.5f});
            submitItems(r, s, f, true);
            r.endTarget();
        }
        submitItems(r, s, f, false);
        if (s.veil || s.veilStep) {
            const int a = (s.veil + s.veilStep * f) % 250 + 1;
            r.submitColorQuad(quadAt(0, 0, s.design, s.design, {0, 0, 0, std::uint8_t(a)}));
        }
        r.endFrame();
    }

    // The scene's frames on r (the GL renderer's pixels read back).
    std::vector<Frame> play(const Scene& s, const RenderOptions& options, Renderer* r = nullptr) {
        Renderer& on = r ? *r : *gl;
        on.setOptions(options);
        std::unique_ptr<RenderTargetBackend> target;
        if (s.target) target = on.createRenderTarget(s.targetSize, s.targetSize);
        std::vector<Frame> frames;
        for (int f = 0; f < s.frames; ++f) {
            drawFrame(on, s, f, target.get());
            Frame frame;
            frame.stats = on.lastFrameStats();
            if (on.drawsPixels()) {
                if (&on == gl) frame.kept = gl->keptLayers();
                frame.window = windowPixels(kSize, kSize);
                if (target) {
                    EXPECT_TRUE(target->readPremultiplied(frame.target)) << s.name;
                }
            }
            frames.push_back(std::move(frame));
        }
        return frames;
    }

    // A scene drawn from a seed: pictures upright and turned, scaled,
    // tinted and faded, under every blend and the program, clipped, some in
    // the target, some moving; a veil over it all, fading, in some.
    Scene randomScene(unsigned seed, bool windowScale = false) {
        std::mt19937 rng(seed);
        auto chance = [&](int percent) { return int(rng() % 100) < percent; };
        auto real = [&](float lo, float hi) { return lo + (hi - lo) * float(rng() % 10000) / 10000.0f; };
        Scene s;
        s.name = "seed " + std::to_string(seed);
        const Color4F clears[] = {{0, 0, 0, 1}, {0.3f, 0.5f, 0.2f, 1}, {0, 0, 0, 0}, {0.2f, 0.1f, 0.4f, 0.6f}};
        s.clear = clears[rng() % 4];
        s.design = windowScale || chance(70) ? float(kSize) : (chance(50) ? 48.0f : 80.0f);
        s.target = chance(30);
        s.frames = 6;
        if (chance(40)) {
            s.veil = std::uint8_t(20 + rng() % 200);
            s.veilStep = chance(50) ? 0 : int(rng() % 20);
        }
        const BlendFunc blends[] = {BlendFunc::PREMULTIPLIED, BlendFunc::OPAQUE, BlendFunc::ADDITIVE,
                                    BlendFunc{0x0302, 0x0303}, BlendFunc{0x0306, 0x0303}};
        if (chance(70)) s.items.push_back(item().picture(0).x(s.design / 2).y(s.design / 2).scale(s.design / 28));
        const int n = 4 + int(rng() % 10);
        for (int i = 0; i < n; ++i) {
            ItemBuilder b = item().picture(int(rng() % 5)).x(real(0, s.design)).y(real(0, s.design));
            if (chance(40)) b.rotation(real(-180, 180));
            if (chance(60)) b.scale(chance(50) ? float(1 + rng() % 3) / 2 : real(0.3f, 2.5f));
            if (chance(30)) b.color({std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng())});
            if (chance(30)) b.opacity(std::uint8_t(1 + rng() % 255));
            if (chance(40)) b.blend(blends[rng() % std::size(blends)]);
            if (chance(15)) b.program(true);
            if (chance(20)) b.clip({real(0, s.design / 2), real(0, s.design / 2), real(8, s.design), real(8, s.design)});
            if (chance(30)) b.dx(real(-2, 2)).dy(real(-2, 2)).turn(chance(50) ? real(-9, 9) : 0);
            if (s.target && chance(25)) b.inTarget(true).x(real(0, 24)).y(real(0, 24));
            s.items.push_back(b);
        }
        return s;
    }

    // The first pixel over tolerance, or success.
    static ::testing::AssertionResult samePixels(const Image& got, const Image& want, int tolerance) {
        if (got.width() != want.width() || got.height() != want.height())
            return ::testing::AssertionFailure() << "sizes differ";
        for (std::uint32_t y = 0; y < got.height(); ++y)
            for (std::uint32_t x = 0; x < got.width(); ++x) {
                auto r = colorNear(pixelAt(got, int(x), int(y)), pixelAt(want, int(x), int(y)), tolerance);
                if (!r) return r << " at (" << x << ", " << y << ")";
            }
        return ::testing::AssertionSuccess();
    }

    // Every frame with `options` against every stage off (the reference
    // given, or drawn now); the frames drawn.
    std::vector<Frame> expectSameAsNone(const Scene& s, const RenderOptions& options, const std::string& label,
                                        const std::vector<Frame>* none = nullptr) {
        const auto reference = none ? *none : play(s, RenderOptions::none());
        const auto drawn = play(s, options);
        // Taken into the colours, a veil is within rounding of the veil drawn.
        const int tolerance = options.has(RenderStage::Veils) && (s.veil || s.veilStep) ? 2 : 0;
        for (std::size_t f = 0; f < drawn.size(); ++f) {
            EXPECT_TRUE(samePixels(drawn[f].window, reference[f].window, tolerance))
                << s.name << ", " << label << ", frame " << f << ": the window";
            EXPECT_TRUE(samePixels(drawn[f].target, reference[f].target, 0))
                << s.name << ", " << label << ", frame " << f << ": the target";
        }
        return drawn;
    }

    std::vector<RefPtr<Texture2D>> pictures;
    RefPtr<GLProgramState> hue;
};

// --- scenes where a stage once changed the picture ------------------------------

TEST_F(StagesGL, APictureDrawnAsBandsShowsNoSeamWhenTurned) {
    Scene s;
    s.name = "a turned banded picture";
    s.clear = {0.9f, 0.1f, 0.8f, 1};  // a hole on a seam shows the clear colour
    s.frames = 8;
    s.items.push_back(item().picture(4).rotation(-4.96f).turn(7.3f));
    s.items.push_back(item().picture(3).x(30).y(34).rotation(12.5f).scale(0.9f).turn(-5.1f));
    expectSameAsNone(s, RenderOptions::only({RenderStage::Bands}), "bands");
    for (const char* name : {"makeup_hairuse_16.png", "loading_shape.png"}) {
        Texture2D* t = gamePicture(name);
        ASSERT_TRUE(t) << name;
        ASSERT_FALSE(t->getVisibleBands().empty()) << name << " is drawn as bands";
        // At scale 1, as the game draws them, into a target of their size.
        Scene game;
        game.name = name;
        game.clear = s.clear;
        game.target = true;
        game.targetSize = int(std::max(t->getPixelsWide(), t->getPixelsHigh()));
        game.frames = 8;
        const float c = float(game.targetSize) / 2;
        game.items.push_back(item().picture(0).x(c).y(c).scale(float(game.targetSize) / 16).inTarget(true));
        game.items.push_back(
            item().picture(lastPicture()).x(c).y(c).rotation(-4.96f).turn(11.7f).inTarget(true));
        expectSameAsNone(game, RenderOptions::only({RenderStage::Bands}), "bands");
    }
}

TEST_F(StagesGL, APictureReplacingWhatIsBelowIsDrawnWholeNotAsBands) {
    Scene s;
    s.name = "an unblended picture with transparent texels";
    s.clear = {0.3f, 0.6f, 0.2f, 1};
    s.items.push_back(item().picture(0).scale(2));
    s.items.push_back(item().picture(4).blend(BlendFunc::OPAQUE));
    s.items.push_back(item().picture(3).x(20).y(40).scale(0.5f).blend(BlendFunc{1, 0x0300}));
    s.frames = 1;
    expectSameAsNone(s, RenderOptions::only({RenderStage::Bands}), "bands");
    Texture2D* dress = gamePicture("dressup_dressuse_24.png");
    ASSERT_TRUE(dress);
    Scene game;
    game.name = "dressup_dressuse_24.png unblended";
    game.target = true;
    game.targetSize = int(std::max(dress->getPixelsWide(), dress->getPixelsHigh()));
    game.frames = 1;
    const float c = float(game.targetSize) / 2;
    game.items.push_back(item().picture(lastPicture()).x(c).y(c).blend(BlendFunc::OPAQUE).inTarget(true));
    expectSameAsNone(game, RenderOptions::only({RenderStage::Bands}), "bands");
}

// Where the window's alpha is below 1 (a picture replacing it with its own
// translucent texels), a veil darkens the colour and raises the alpha: the
// kept picture's copy cannot take it in there.
TEST_F(StagesGL, AVeilOverKeptLayersLeavesTheWindowsAlphaAsTheVeilDrawn) {
    Scene s;
    s.name = "a veil over kept layers of translucent unblended texels";
    s.frames = 10;
    s.items.push_back(item().picture(0).scale(2));
    for (int i = 0; i < 3; ++i) s.items.push_back(item().picture(1).x(30.f + i).y(32).scale(3));
    s.items.push_back(item().picture(1).x(20).y(20).scale(2).blend(BlendFunc::OPAQUE));
    s.items.push_back(item().picture(2).x(10).y(44).scale(2).dx(1.5f));
    // Its program ignores nothing but is its own: the veil cannot be taken into it.
    s.items.push_back(item().picture(1).x(44).y(44).scale(1.5f).program(true));
    s.veil = 120;
    s.veilStep = 9;  // fading, so never kept
    for (const RenderOptions& o : {RenderOptions(), RenderOptions::only({RenderStage::Retain, RenderStage::Veils})}) {
        const auto frames = expectSameAsNone(s, o, o.describe());
        EXPECT_GT(frames.back().kept, 0u) << "drawn from the kept picture";
    }
}

// Every combination of the stages: the pixels of none (within rounding where
// a veil is taken in, alpha too), and the null renderer's counts the GL
// renderer's, frame by frame.
TEST_F(StagesGL, EveryCombinationDrawsThePixelsOfNoneAndCountsAsTheNullRenderer) {
    std::vector<Scene> scenes = {randomScene(7, true), randomScene(23, true)};
    for (Scene& s : scenes) s.frames = 16;
    // One with what the game's screens have: still layers worth keeping, a
    // sparkle moving under them, a fading veil over them.
    Scene studio;
    studio.name = "a studio";
    studio.frames = 16;
    studio.veilStep = 7;
    studio.items.push_back(item().picture(0).scale(2));
    studio.items.push_back(item().picture(2).x(10).y(30).scale(2).dx(1.3f));
    for (int i = 0; i < 3; ++i) studio.items.push_back(item().picture(1).x(30.f + i).y(32).scale(3));
    studio.items.push_back(item().picture(3).x(40).y(20).scale(0.6f));
    studio.items.push_back(item().picture(1).x(50).y(50).clip({40, 40, 20, 20}));
    scenes.push_back(studio);
    NullRenderer null;
    int drift = 0, combinations = 0;
    for (const Scene& s : scenes) {
        const auto none = play(s, RenderOptions::none());
        for (unsigned bits = 0; bits < (1u << std::size(kRenderStages)); ++bits) {
            RenderOptions o = RenderOptions::none();
            for (std::size_t k = 0; k < std::size(kRenderStages); ++k) o.set(kRenderStages[k], (bits >> k) & 1);
            const auto drawn = expectSameAsNone(s, o, o.describe(), &none);
            const auto counted = play(s, o, &null);
            ++combinations;
            for (std::size_t f = 0; f < drawn.size(); ++f) {
                const RenderStats &g = drawn[f].stats, &n = counted[f].stats;
                const bool same = g.drawCalls == n.drawCalls && g.quads == n.quads &&
                                  g.textureSwitches == n.textureSwitches && g.blendedPixels == n.blendedPixels &&
                                  g.opaquePixels == n.opaquePixels;
                drift += same ? 0 : 1;
                EXPECT_TRUE(same) << s.name << ", " << o.describe() << ", frame " << f << ": GL " << g.drawCalls
                                  << " draws / " << g.quads << " quads, null " << n.drawCalls << " / " << n.quads;
            }
        }
    }
    EXPECT_EQ(combinations, 3 << std::size(kRenderStages));
    EXPECT_EQ(drift, 0);
}

// A window that forgets its pixels at each swap, as most do.
class Forgetful final : public GLContext {
public:
    explicit Forgetful(std::shared_ptr<GLContext> context) : _context(std::move(context)) {}
    bool makeCurrent() override { return _context->makeCurrent(); }
    Size drawableSize() const override { return _context->drawableSize(); }
    int pixelsAge() override { return 0; }

private:
    std::shared_ptr<GLContext> _context;
};

// There the frame is drawn into a picture that keeps its pixels, only where
// it changed, and copied onto the window: each frame's window is the frame
// drawn in full.
TEST_F(StagesGL, AWindowThatForgetsItsPixelsShowsTheFramesDrawnInFullFromAFramePicture) {
    std::string error;
    auto forgetful = GLRenderer::create(std::make_shared<Forgetful>(context), &error);
    ASSERT_TRUE(forgetful) << error;
    makePictures();
    std::uint64_t redrawn = 0, window = 0;
    for (unsigned seed = 100; seed < 112; ++seed) {
        Scene s = randomScene(seed, true);
        s.frames = 8;
        const auto full = play(s, RenderOptions().without(RenderStage::Changed), forgetful.get());
        const auto changed = play(s, RenderOptions(), forgetful.get());
        // A picture's pixels and the window's may be of other formats, which
        // a driver may blend with other rounding; a veil taken in or not, too.
        const int tolerance = s.veil || s.veilStep ? 2 : 1;
        for (std::size_t f = 0; f < full.size(); ++f) {
            EXPECT_TRUE(samePixels(changed[f].window, full[f].window, tolerance)) << s.name << ", frame " << f;
            EXPECT_TRUE(samePixels(changed[f].target, full[f].target, 0)) << s.name << ", frame " << f;
            redrawn += changed[f].stats.redrawnPixels;
            window += std::uint64_t(kSize) * kSize;
        }
    }
    EXPECT_LT(redrawn, window);  // some frames drew only what changed
    forgetful.reset();
    EXPECT_EQ(linesMentioning("GL:"), 0u);
}

// Seeded scenes with each stage alone, each left out, all and none.
TEST_F(StagesGL, SeededScenesDrawAlikeWithEachStageOnAndOff) {
    std::vector<RenderOptions> ways = {RenderOptions()};
    for (RenderStage stage : kRenderStages) {
        ways.push_back(RenderOptions::only({stage}));
        ways.push_back(RenderOptions().without(stage));
    }
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const Scene s = randomScene(seed);
        const auto none = play(s, RenderOptions::none());
        for (const RenderOptions& o : ways) expectSameAsNone(s, o, o.describe(), &none);
    }
}

}  // namespace
