// A fade's black veil over the whole window is taken into the colours drawn
// under it instead of being blended over them: the window must show what it
// shows with the veil drawn, within rounding, and the veil must be drawn
// wherever that could differ (a program that ignores its tint, a clear colour
// a veil would darken, a capture, a veil that leaves something uncovered or
// lies under another quad). The null renderer counts the same frames alike.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "GLFixture.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

constexpr int kSize = 64;  // the fixture's window
const Color4F kBlack{0, 0, 0, 1};

// What a frame holds besides the studio-like layers under the veil.
struct Case {
    const char* name;
    bool takenIn;               // the veil is not drawn
    Color4F clear = kBlack;
    bool customOnTop = false;   // a program that ignores its tint, visible under the veil
    bool customHidden = false;  // the same, under an opaque cover
    bool veilShort = false;     // the veil leaves a row uncovered
    bool quadAbove = false;     // a quad over the veil
    Color4B veil{0, 0, 0, 110};
    bool translucentUnblended = false;  // pixels of alpha below 1 replacing the window's
    bool added = false;                 // a sparkle added, which can clamp
    bool straight = false;              // a picture blended with straight alpha
};

class VeilGL : public GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        auto picture = [](std::uint32_t w, std::uint32_t h, std::uint8_t alpha) {
            return Texture2D::createFromImage(gradientImage(w, h, [alpha](auto, auto) { return alpha; }));
        };
        background = picture(32, 32, 255);
        soft = picture(20, 20, 150);
        sparkle = picture(4, 4, 200);
        // Like the hue program: its colour from the texture and a uniform, not the tint.
        untinted = GLProgramState::create(GLProgram::createWithByteArrays(
            builtinPositionTextureColorVertexShader(),
            "#ifdef GL_ES\nprecision mediump float;\n#endif\nvarying vec4 v_fragmentColor;\nvarying vec2 v_texCoord;\n"
            "void main() { gl_FragColor = texture2D(vm_texture0, v_texCoord); }\n"));
    }

    void submit(Renderer& r, const Case& c, int f) {
        auto quad = [&](Texture2D* t, GLProgramState* p, const BlendFunc& b, const Quad& q) {
            r.submitQuads(t, p, b, &q, 1);
        };
        // The background leaves a strip of the clear colour at the top.
        quad(background.get(), nullptr, BlendFunc::PREMULTIPLIED, quadAt(0, 0, kSize, kSize - 6));
        if (c.customHidden) quad(soft.get(), untinted.get(), BlendFunc::PREMULTIPLIED, quadAt(8, 8, 10, 10));
        quad(soft.get(), nullptr, BlendFunc::PREMULTIPLIED, quadAt(4.3f, 9.6f, 38.2f, 30.1f, {200, 120, 40, 220}));
        quad(sparkle.get(), nullptr, BlendFunc::PREMULTIPLIED, quadAt(20 + f, 30, 12, 12));
        if (c.straight) quad(soft.get(), nullptr, BlendFunc{0x0302, 0x0303}, quadAt(30, 12, 20, 20));
        if (c.added) quad(sparkle.get(), nullptr, BlendFunc::ADDITIVE, quadAt(20, 30, 12, 12));
        quad(c.translucentUnblended ? sparkle.get() : background.get(), nullptr, BlendFunc::OPAQUE,
             quadAt(44, 44, 8, 8));
        r.submitColorQuad(quadAt(0, 48, kSize, 10, {0, 20, 40, 90}));
        if (c.customHidden) quad(background.get(), nullptr, BlendFunc::PREMULTIPLIED, quadAt(6, 6, 14, 14));
        if (c.customOnTop) quad(soft.get(), untinted.get(), BlendFunc::PREMULTIPLIED, quadAt(16 + f, 26, 16, 12));
        r.submitColorQuad(quadAt(0, 0, kSize, c.veilShort ? kSize - 1 : kSize, c.veil));
        if (c.quadAbove) quad(sparkle.get(), nullptr, BlendFunc::PREMULTIPLIED, quadAt(2, 2, 5, 5));
    }

    Image window() { return windowPixels(kSize, kSize); }

    struct Drawn {
        Image window, capture;
        RenderStats gl, counted;
    };
    Drawn draw(const Case& c, RenderOptions options, int f = 0) {
        Drawn d;
        gl->setOptions(options);
        gl->beginFrame({kSize, kSize}, c.clear);
        submit(*gl, c, f);
        gl->endFrame();
        d.window = window();
        d.gl = gl->lastFrameStats();
        std::string error;
        EXPECT_TRUE(gl->captureFrame({kSize, kSize},
                                     [&] {
                                         gl->beginFrame({kSize, kSize}, c.clear);
                                         submit(*gl, c, f);
                                         gl->endFrame();
                                     },
                                     d.capture, &error))
            << error;
        counter.setOptions(options);
        counter.beginFrame({kSize, kSize}, c.clear);
        submit(counter, c, f);
        counter.endFrame();
        d.counted = counter.lastFrameStats();
        return d;
    }

    // The largest difference of any channel between two pictures.
    static int farthest(const Image& a, const Image& b) {
        int most = 0;
        for (std::size_t i = 0; i < a.pixels().size(); ++i)
            most = std::max(most, std::abs(int(a.pixels()[i]) - int(b.pixels()[i])));
        return most;
    }

    // The kept picture of the still layers, not the window's own kept pixels.
    static RenderOptions keptPicture() { return RenderOptions().without(RenderStage::Changed); }
    static RenderOptions drawnVeils() { return keptPicture().without(RenderStage::Veils); }

    RefPtr<Texture2D> background, soft, sparkle;
    RefPtr<GLProgramState> untinted;
    NullRenderer counter;
};

TEST_F(VeilGL, AVeilIsTakenInOnlyWhereTheWindowShowsTheSameAndBothRenderersCountItAlike) {
    RenderOptions still;  // a single frame: nothing kept
    still.set(engine::RenderStage::Retain, false);
    RenderOptions drawn = drawnVeils();
    drawn.set(engine::RenderStage::Retain, false);
    const Case cases[] = {
        {.name = "faint veil", .takenIn = true, .veil = {0, 0, 0, 1}},
        {.name = "half veil", .takenIn = true},
        {.name = "nearly black", .takenIn = true, .veil = {0, 0, 0, 254}},
        {.name = "untinted program hidden under a cover", .takenIn = true, .customHidden = true},
        {.name = "untinted program showing", .takenIn = false, .customOnTop = true},
        {.name = "clear colour not black", .takenIn = false, .clear = {0.2f, 0.1f, 0.3f, 1}},
        {.name = "clear colour not opaque", .takenIn = false, .clear = {0, 0, 0, 0}},
        {.name = "a row left uncovered", .takenIn = false, .veilShort = true},
        {.name = "a quad over the veil", .takenIn = false, .quadAbove = true},
        {.name = "a grey veil", .takenIn = false, .veil = {10, 10, 10, 110}},
        {.name = "a translucent picture unblended", .takenIn = false, .translucentUnblended = true},
        {.name = "a sparkle added", .takenIn = false, .added = true},
        {.name = "straight alpha", .takenIn = false, .straight = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Drawn with = draw(c, still), without = draw(c, drawn);
        const std::uint32_t spared = c.takenIn ? 1 : 0;
        EXPECT_EQ(with.gl.quads + spared, without.gl.quads);
        EXPECT_EQ(with.counted.quads + spared, without.counted.quads);
        // (The veil may share a draw with a colour quad under it.)
        EXPECT_EQ(without.gl.drawCalls - with.gl.drawCalls, without.counted.drawCalls - with.counted.drawCalls);
        // Within rounding where taken in, exactly the same where drawn.
        EXPECT_LE(farthest(with.window, without.window), c.takenIn ? 2 : 0);
        // Captures (screenshots, photos) always draw the veil.
        EXPECT_EQ(farthest(with.capture, without.capture), 0);
    }
}

// A screen at rest fading: the still layers come from the kept picture (made
// on the first still frames, under the veil) and the veil is taken into the
// copy of it and into what moves; then the fade holds still. Where something
// under the veil cannot take it in (a sparkle added, a program that ignores
// its tint), the copy still takes it in, and the veil is drawn only where the
// frame draws again: its fill is what moves, not the window.
TEST_F(VeilGL, AFadeOverKeptLayersShowsWhatTheVeilDrawnOverThemShows) {
    constexpr int kFrames = 16, kHeldFrom = 11;
    constexpr int kMadeOn = 2;  // still for two frames: kept on the third
    const Case variants[] = {{.name = "all taken in", .takenIn = true},
                             {.name = "a sparkle added", .takenIn = false, .added = true},
                             {.name = "untinted on top", .takenIn = false, .customOnTop = true}};
    for (const Case& variant : variants) {
        SCOPED_TRACE(variant.name);
        auto frame = [&](int f) {
            Case c = variant;
            c.veil.a = static_cast<std::uint8_t>(20 + (f < kHeldFrom ? f : kHeldFrom) * 19);
            return c;
        };
        RenderOptions plain = drawnVeils(), keptDrawn = drawnVeils();
        plain.set(engine::RenderStage::Retain, false);
        std::vector<Image> expected;
        std::vector<RenderStats> drawn;
        for (int f = 0; f < kFrames; ++f) expected.push_back(draw(frame(f), plain, f).window);
        for (int f = 0; f < kFrames; ++f) drawn.push_back(draw(frame(f), keptDrawn, f).gl);
        int fromKept = 0;
        for (int f = 0; f < kFrames; ++f) {
            SCOPED_TRACE(f);
            const Drawn with = draw(frame(f), {}, f);
            EXPECT_LE(farthest(with.window, expected[std::size_t(f)]), 2);
            EXPECT_EQ(with.gl.quads, with.counted.quads);
            EXPECT_EQ(with.gl.drawCalls, with.counted.drawCalls);
            if (!gl->keptLayers() || f > kHeldFrom) continue;
            ++fromKept;
            const RenderStats& d = drawn[std::size_t(f)];
            if (variant.takenIn) {
                // The frame that makes the picture draws it on its own and
                // copies it (the window would hold the darkened colours).
                EXPECT_EQ(with.gl.quads + 1, d.quads + (f == kMadeOn ? 1 : 0));
            } else if (f > kMadeOn) {
                EXPECT_LT(with.gl.blendedPixels + kSize * kSize / 2, d.blendedPixels);
            }
        }
        EXPECT_GT(fromKept, 6);
    }
}

// A veil kept in the picture while it had to be drawn (a program that ignores
// its tint showed under it) is in its pixels: taken in once that program
// goes, the copy would be darkened twice.
TEST_F(VeilGL, AVeilKeptWithTheLayersIsNotTakenInAgain) {
    RenderOptions plain = drawnVeils();
    plain.set(engine::RenderStage::Retain, false);
    const Case before{.name = "with the untinted program", .takenIn = false, .customOnTop = true};
    const Case after{.name = "without it", .takenIn = true};
    const Image expectedBefore = draw(before, plain).window, expectedAfter = draw(after, plain).window;
    gl->setOptions(keptPicture());
    for (int f = 0; f < 10; ++f) {
        SCOPED_TRACE(f);
        const Drawn with = draw(f < 5 ? before : after, keptPicture());
        EXPECT_LE(farthest(with.window, f < 5 ? expectedBefore : expectedAfter), 2);
        EXPECT_EQ(with.gl.quads, with.counted.quads);
        if (f == 4) {
            EXPECT_GT(gl->keptLayers(), 0u);
        }
    }
}

}  // namespace
