// Quads that cannot change a pixel are not drawn: no area, outside the
// surface or their clip, or under a later opaque rectangle. Each case draws
// with and without skipping and must give the same pixels; the renderer
// "none" counts the quads and draw calls the GL renderer draws.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>

#include "GLFixture.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

// A quad turned 45 degrees about its centre.
Quad turned(Quad q) {
    const float cx = (q.bl.x + q.tr.x) / 2, cy = (q.bl.y + q.tr.y) / 2, c = std::sqrt(0.5f);
    for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        const float dx = v->x - cx, dy = v->y - cy;
        v->x = cx + dx * c - dy * c;
        v->y = cy + dx * c + dy * c;
    }
    return q;
}

struct Op {
    enum { OPAQUE_PICTURE, SOFT_PICTURE, COLOR, CLIP, UNCLIP } kind;
    Quad quad;
    Rect clip;
};

struct HideCase {
    const char* name;
    std::vector<Op> ops;
    unsigned drawn;  // quads left to draw
    friend void PrintTo(const HideCase& c, std::ostream* os) { *os << c.name; }
};

const Quad kFull = quadAt(0, 0, 32, 32);
const Quad kSmall = quadAt(10, 10, 6, 6);

class HiddenQuads : public GLFixture, public ::testing::WithParamInterface<HideCase> {
protected:
    Image draw(bool skip, unsigned& drawn) {
        gl->setSkipsHidden(skip);
        Image picture;
        std::vector<std::uint8_t> red(8 * 8 * 4), soft(8 * 8 * 4);
        for (std::size_t i = 0; i < red.size(); i += 4) {
            red[i] = 250, red[i + 1] = 10, red[i + 2] = 20, red[i + 3] = 255;
            soft[i] = 10, soft[i + 1] = 200, soft[i + 2] = 30, soft[i + 3] = 120;
        }
        picture.initWithRGBA(8, 8, red);
        RefPtr<Texture2D> opaque = Texture2D::createFromImage(picture);
        picture.initWithRGBA(8, 8, soft);
        RefPtr<Texture2D> translucent = Texture2D::createFromImage(picture);
        auto play = [&](Renderer& r, bool inTarget) {
            auto target = r.createRenderTarget(32, 32);
            r.beginFrame({32, 32}, {0, 0, 0, 1});
            if (inTarget) r.beginTarget(*target, true, {0.1f, 0.2f, 0.9f, 1});
            for (const Op& op : GetParam().ops) switch (op.kind) {
                    case Op::OPAQUE_PICTURE:
                        r.submitQuads(opaque.get(), nullptr, BlendFunc::PREMULTIPLIED, &op.quad, 1);
                        break;
                    case Op::SOFT_PICTURE:
                        r.submitQuads(translucent.get(), nullptr, BlendFunc::PREMULTIPLIED, &op.quad, 1);
                        break;
                    case Op::COLOR: r.submitColorQuad(op.quad); break;
                    case Op::CLIP: r.pushClip(op.clip); break;
                    case Op::UNCLIP: r.popClip(); break;
                }
            if (inTarget) r.endTarget();
            r.endFrame();
            return target;
        };
        auto target = play(*gl, true);
        const RenderStats stats = gl->lastFrameStats();
        drawn = stats.quads;
        if (skip)
            for (bool inTarget : {true, false}) {  // a target of 32 x 32, or a frame of that design size
                NullRenderer counting;
                play(counting, inTarget);
                EXPECT_EQ(counting.lastFrameStats().quads, stats.quads) << (inTarget ? "target" : "frame");
                EXPECT_EQ(counting.lastFrameStats().drawCalls, stats.drawCalls) << (inTarget ? "target" : "frame");
            }
        Image image;
        EXPECT_TRUE(target->readPixels(image));
        return image;
    }
};

TEST_P(HiddenQuads, AreSkippedWithoutChangingAPixel) {
    unsigned all = 0, drawn = 0;
    const Image reference = draw(false, all);
    const Image skipped = draw(true, drawn);
    EXPECT_EQ(all, GetParam().ops.size() - 2 * std::size_t(std::count_if(GetParam().ops.begin(), GetParam().ops.end(),
                                                                         [](const Op& o) { return o.kind == Op::CLIP; })));
    EXPECT_EQ(drawn, GetParam().drawn);
    EXPECT_EQ(skipped.pixels(), reference.pixels());
}

using O = Op;
INSTANTIATE_TEST_SUITE_P(
    Surface, HiddenQuads,
    ::testing::Values(
        HideCase{"ZeroArea", {{O::SOFT_PICTURE, quadAt(10, 10, 0, 20), {}}, {O::SOFT_PICTURE, kSmall, {}}}, 1},
        HideCase{"OutsideTheSurface", {{O::SOFT_PICTURE, quadAt(40, 10, 20, 20), {}}, {O::SOFT_PICTURE, kSmall, {}}}, 1},
        HideCase{"OutsideItsClip",
                 {{O::CLIP, {}, Rect(0, 0, 8, 8)}, {O::SOFT_PICTURE, kSmall, {}}, {O::UNCLIP, {}, {}}}, 0},
        HideCase{"UnderAFullOpaquePicture", {{O::SOFT_PICTURE, kSmall, {}}, {O::OPAQUE_PICTURE, kFull, {}}}, 1},
        HideCase{"UnderAnOpaqueRectangle",
                 {{O::SOFT_PICTURE, kSmall, {}}, {O::OPAQUE_PICTURE, quadAt(9.5f, 9.5f, 7, 7), {}}}, 1},
        HideCase{"UnderAnOpaqueColour",
                 {{O::SOFT_PICTURE, kSmall, {}}, {O::COLOR, quadAt(8, 8, 12, 12, {0, 0, 0, 255}), {}}}, 1},
        // Kept: something of them still shows.
        HideCase{"PartlyCovered", {{O::SOFT_PICTURE, kSmall, {}}, {O::OPAQUE_PICTURE, quadAt(11, 10, 8, 8), {}}}, 2},
        HideCase{"UnderATranslucentPicture", {{O::SOFT_PICTURE, kSmall, {}}, {O::SOFT_PICTURE, kFull, {}}}, 2},
        HideCase{"UnderAFadedOpaquePicture",
                 {{O::SOFT_PICTURE, kSmall, {}}, {O::OPAQUE_PICTURE, quadAt(0, 0, 32, 32, {200, 200, 200, 200}), {}}},
                 2},
        HideCase{"UnderATurnedOpaquePicture",
                 {{O::SOFT_PICTURE, kSmall, {}}, {O::OPAQUE_PICTURE, turned(quadAt(4, 4, 20, 20)), {}}}, 2},
        HideCase{"UnderACoverClippedAwayFromIt",
                 {{O::SOFT_PICTURE, kSmall, {}},
                  {O::CLIP, {}, Rect(0, 0, 12, 32)},
                  {O::OPAQUE_PICTURE, kFull, {}},
                  {O::UNCLIP, {}, {}}},
                 2},
        HideCase{"OverTheCover", {{O::OPAQUE_PICTURE, kFull, {}}, {O::SOFT_PICTURE, kSmall, {}}}, 2}),
    [](const ::testing::TestParamInfo<HideCase>& info) { return std::string(info.param.name); });

// The first quad of a new program and blend hidden under a cover may be drawn
// once into a pixel the cover paints over: the frame's pixels and counts stay
// those of the quads that show, and what was being gathered goes on as one draw.
TEST_F(GLFixture, AHiddenQuadOfANewStateLeavesPixelsAndCountsAsTheyWere) {
    std::vector<std::uint8_t> red(8 * 8 * 4), soft(8 * 8 * 4);
    for (std::size_t i = 0; i < red.size(); i += 4) {
        red[i] = 250, red[i + 1] = 10, red[i + 2] = 20, red[i + 3] = 255;
        soft[i] = 10, soft[i + 1] = 200, soft[i + 2] = 30, soft[i + 3] = 120;
    }
    Image picture;
    picture.initWithRGBA(8, 8, red);
    RefPtr<Texture2D> opaque = Texture2D::createFromImage(picture);
    picture.initWithRGBA(8, 8, soft);
    RefPtr<Texture2D> translucent = Texture2D::createFromImage(picture);
    auto play = [&](Renderer& r) {
        r.beginFrame({32, 32}, {0, 0, 0, 1});
        const Quad a = quadAt(20, 20, 6, 6), cover = quadAt(9.5f, 9.5f, 7, 7), d = quadAt(24, 2, 4, 4);
        r.submitQuads(opaque.get(), nullptr, BlendFunc::PREMULTIPLIED, &a, 1);
        r.submitQuads(translucent.get(), nullptr, BlendFunc::ADDITIVE, &kSmall, 1);
        r.submitQuads(opaque.get(), nullptr, BlendFunc::PREMULTIPLIED, &cover, 1);
        r.submitQuads(opaque.get(), nullptr, BlendFunc::PREMULTIPLIED, &d, 1);
        r.endFrame();
    };
    auto window = [&] { return windowPixels(32, 32).pixels(); };
    play(*gl);  // the additive state, first met hidden
    const RenderStats stats = gl->lastFrameStats();
    const auto skipped = window();
    NullRenderer counting;
    play(counting);
    EXPECT_EQ(stats.drawCalls, counting.lastFrameStats().drawCalls);
    EXPECT_EQ(stats.quads, 3u);
    gl->setSkipsHidden(false);
    play(*gl);
    EXPECT_EQ(skipped, window());
}

}  // namespace
