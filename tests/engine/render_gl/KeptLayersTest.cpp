// Frames drawn from the kept picture of the still layers plus the boxes where
// something changed must be the frames drawn layer by layer, byte for byte:
// on the window, in a capture of the same size and in a render target. The
// scene has what the game's screens have: an opaque background, a sparkle
// moving under translucent pictures (one turned), a clip, a dim colour quad, a program
// whose uniform changes now and then, a picture that goes, and a fading veil
// over it all.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "GLFixture.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

constexpr int kSize = 64;  // the fixture's window

RefPtr<Texture2D> picture(std::uint32_t w, std::uint32_t h, std::uint8_t alpha) {
    return Texture2D::createFromImage(gradientImage(w, h, [alpha](auto, auto) { return alpha; }));
}

class KeptLayersGL : public GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        background = picture(32, 32, 255);
        soft = picture(20, 20, 150);
        sparkle = picture(4, 4, 200);
        shaded = GLProgramState::create(GLProgram::createWithByteArrays(
            builtinPositionTextureColorVertexShader(),
            "#ifdef GL_ES\nprecision mediump float;\n#endif\nvarying vec4 v_fragmentColor;\nvarying vec2 v_texCoord;\n"
            "uniform float u_shade;\n"
            "void main() { gl_FragColor = texture2D(vm_texture0, v_texCoord) * v_fragmentColor * u_shade; }\n"));
    }

    // Frame f of the scene, submitted to the current surface.
    void scene(int f) {
        auto quads = [&](Texture2D* t, GLProgramState* p, const Quad& q) {
            gl->submitQuads(t, p, BlendFunc::PREMULTIPLIED, &q, 1);
        };
        quads(background.get(), nullptr, quadAt(0, 0, kSize, kSize));
        const std::uint8_t a = static_cast<std::uint8_t>(120 + (f * 23) % 130);
        quads(sparkle.get(), nullptr, quadAt(6 + f * 1.3f, 18 + f * 0.7f, 6, 6, {a, a, a, a}));
        quads(soft.get(), nullptr, quadAt(4.3f, 9.6f, 38.2f, 30.1f));
        // Turned, so it cannot be cut to a box: drawn whole, scissored to each.
        quads(soft.get(), nullptr, turnedQuad(quadAt(2.5f, 14.2f, 30, 16), 25));
        gl->pushClip({30, 30, 20, 20});
        quads(soft.get(), nullptr, quadAt(25.5f, 24.2f, 30, 30));
        gl->popClip();
        gl->submitColorQuad(quadAt(0, 50, kSize, 14, {0, 0, 40, 90}));
        shaded->setUniformFloat("u_shade", f < 11 ? 1.0f : 0.6f);
        quads(soft.get(), shaded.get(), quadAt(44.2f, 4.1f, 16, 12));
        if (f < goneAt) quads(sparkle.get(), nullptr, quadAt(50, 40, 8, 8));  // kept, then gone
        // Over everything, a veil fading as a screen's overlay does.
        const std::uint8_t veil = static_cast<std::uint8_t>(veilFades ? (f * 17) % 120 : 60);
        gl->submitColorQuad(quadAt(0, 0, kSize, kSize, {0, 0, 0, veil}));
    }

    Image window() { return windowPixels(kSize, kSize); }

    // Each frame on the window, then the same frame captured and drawn into
    // a target of the window's size.
    struct Frame {
        Image window, capture, target;
        std::size_t kept = 0;
    };
    // Frames before coverUntil have an opaque picture over everything and a
    // dot moving on it, as a loading picture has.
    int coverUntil = 0, goneAt = 9;
    bool veilFades = true;
    void covered(int f) {
        scene(f);
        if (f >= coverUntil) return;
        const Quad cover = quadAt(0, 0, kSize, kSize), dot = quadAt(10 + f, 30, 3, 3);
        gl->submitQuads(background.get(), nullptr, BlendFunc::PREMULTIPLIED, &cover, 1);
        gl->submitQuads(sparkle.get(), nullptr, BlendFunc::PREMULTIPLIED, &dot, 1);
    }

    std::vector<Frame> play(const RenderOptions& options, int frames) {
        gl->setOptions(options);
        auto target = gl->createRenderTarget(kSize, kSize);
        std::vector<Frame> out;
        for (int f = 0; f < frames; ++f) {
            Frame frame;
            gl->beginFrame({kSize, kSize}, {0.2f, 0.1f, 0.3f, 1});
            covered(f);
            gl->endFrame();
            frame.window = window();
            frame.kept = gl->keptLayers();
            std::string error;
            EXPECT_TRUE(gl->captureFrame({kSize, kSize},
                                         [&] {
                                             gl->beginFrame({kSize, kSize}, {0.2f, 0.1f, 0.3f, 1});
                                             covered(f);
                                             gl->endFrame();
                                         },
                                         frame.capture, &error))
                << error;
            gl->beginTarget(*target, true, {0, 0, 0, 0});
            covered(f);
            gl->endTarget();
            EXPECT_TRUE(target->readPixels(frame.target));
            out.push_back(std::move(frame));
        }
        return out;
    }

    RefPtr<Texture2D> background, soft, sparkle;
    RefPtr<GLProgramState> shaded;
};

TEST_F(KeptLayersGL, FramesFromTheKeptPictureAreTheFramesDrawnLayerByLayer) {
    constexpr int kFrames = 14;
    // (The veil drawn: taken in, it is within rounding; see VeilTest.)
    // The kept picture of the still layers, not the window's own kept pixels.
    RenderOptions plain, keptOnly = RenderOptions().without(RenderStage::Changed);
    plain.set(engine::RenderStage::Retain, false);
    plain.set(engine::RenderStage::Veils, false);
    keptOnly.set(engine::RenderStage::Veils, false);
    const auto reference = play(plain, kFrames);
    const auto kept = play(keptOnly, kFrames);
    int framesFromKept = 0;
    for (int f = 0; f < kFrames; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_EQ(reference[std::size_t(f)].kept, 0u);
        EXPECT_EQ(kept[std::size_t(f)].window.pixels(), reference[std::size_t(f)].window.pixels());
        EXPECT_EQ(kept[std::size_t(f)].capture.pixels(), reference[std::size_t(f)].capture.pixels());
        EXPECT_EQ(kept[std::size_t(f)].target.pixels(), reference[std::size_t(f)].target.pixels());
        if (kept[std::size_t(f)].kept > 0) ++framesFromKept;
    }
    // Kept from the third frame on; the uniform's change and the picture
    // that comes and goes are drawn again in their boxes, not a reason to stop.
    EXPECT_GE(framesFromKept, kFrames - 4);
    EXPECT_EQ(linesMentioning("GL:"), 0u);
}

// What a cover hid, readied under it a few layers a frame, is what the
// frames after it show, byte for byte, from the first one on.
TEST_F(KeptLayersGL, WhatACoverHidUntilItGoesIsDrawnAsLayerByLayer) {
    constexpr int kFrames = 16;
    coverUntil = 11;
    goneAt = 13;
    veilFades = false;  // what changes everywhere under a cover cannot be readied
    // (The veil drawn: taken in, it is within rounding; see VeilTest.)
    // The kept picture of the still layers, not the window's own kept pixels.
    RenderOptions plain, keptOnly = RenderOptions().without(RenderStage::Changed);
    plain.set(engine::RenderStage::Retain, false);
    plain.set(engine::RenderStage::Veils, false);
    keptOnly.set(engine::RenderStage::Veils, false);
    const auto reference = play(plain, kFrames);
    const auto kept = play(keptOnly, kFrames);
    for (int f = 0; f < kFrames; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_EQ(kept[std::size_t(f)].window.pixels(), reference[std::size_t(f)].window.pixels());
        EXPECT_EQ(kept[std::size_t(f)].capture.pixels(), reference[std::size_t(f)].capture.pixels());
        EXPECT_EQ(kept[std::size_t(f)].target.pixels(), reference[std::size_t(f)].target.pixels());
    }
    // Ready while the cover was there, holding what it hid and not the
    // cover; the first frame without it is drawn from that same picture.
    const std::size_t readied = kept[std::size_t(coverUntil - 1)].kept;
    EXPECT_GT(readied, 0u);
    EXPECT_EQ(kept[std::size_t(coverUntil)].kept, readied);
    EXPECT_EQ(linesMentioning("GL:"), 0u);
}

}  // namespace
