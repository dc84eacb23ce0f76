// Opaque interiors drawn without blending and quads cut to what later opaque
// quads leave must not change a pixel. Each case draws with every stage on
// and with none, at fractional positions and scales over gradient pictures
// (where a texture coordinate off at a cut would show), and compares bytes.
#include <gtest/gtest.h>

#include <cmath>

#include "GLFixture.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

constexpr int kSize = 160;


struct Op {
    enum { SOFT, FRAMED, OPAQUE, FRAMED_BY_PROGRAM } picture;
    Quad quad;
};

struct CutCase {
    const char* name;
    std::vector<Op> ops;
    bool unblended;  // some pixels drawn without blending
    bool cut;        // some quad cut: fewer blended pixels than with no stage on
    friend void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }
};

class Cuts : public GLFixture, public ::testing::WithParamInterface<CutCase> {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        // Translucent throughout; opaque inside a soft 6-texel border; opaque.
        soft = Texture2D::createFromImage(gradientImage(40, 40, [](auto, auto) { return std::uint8_t(150); }));
        framed = Texture2D::createFromImage(gradientImage(64, 48, [](std::uint32_t x, std::uint32_t y) {
            const std::uint32_t edge = std::min({x, y, 63 - x, 47 - y});
            return std::uint8_t(edge >= 6 ? 255 : edge * 40);
        }));
        opaque = Texture2D::createFromImage(gradientImage(30, 30, [](auto, auto) { return std::uint8_t(255); }));
        ASSERT_FALSE(framed->getOpaqueInterior().empty());
        // A program like the hue sprite's: alpha straight from the texel.
        program = GLProgramState::create(GLProgram::createWithByteArrays(
            builtinPositionTextureColorVertexShader(),
            "#ifdef GL_ES\nprecision mediump float;\n#endif\nvarying vec2 v_texCoord;\n"
            "void main() { vec4 c = texture2D(vm_texture0, v_texCoord); gl_FragColor = vec4(c.bgr, c.a); }\n"));
        program->setOpaqueOverOpaqueTexels(true);
    }
    Image draw(const RenderOptions& options, RenderStats& stats) {
        gl->setOptions(options);
        auto target = gl->createRenderTarget(kSize, kSize);
        gl->beginFrame({kSize, kSize}, {0, 0, 0, 1});
        gl->beginTarget(*target, true, {0.1f, 0.2f, 0.9f, 1});
        for (const Op& op : GetParam().ops) {
            Texture2D* t = op.picture == Op::SOFT     ? soft.get()
                           : op.picture == Op::OPAQUE ? opaque.get()
                                                      : framed.get();
            gl->submitQuads(t, op.picture == Op::FRAMED_BY_PROGRAM ? program.get() : nullptr,
                            BlendFunc::PREMULTIPLIED, &op.quad, 1);
        }
        gl->endTarget();
        gl->endFrame();
        stats = gl->lastFrameStats();
        Image image;
        EXPECT_TRUE(target->readPixels(image));
        return image;
    }
    RefPtr<Texture2D> soft, framed, opaque;
    RefPtr<GLProgramState> program;
};

TEST_P(Cuts, DrawTheSamePixels) {
    RenderStats plain, staged, uncut;
    const Image reference = draw(RenderOptions::none(), plain);
    RenderOptions noCuts;
    noCuts.set(engine::RenderStage::Interiors, false);
    draw(noCuts, uncut);
    const Image image = draw({}, staged);
    EXPECT_EQ(image.pixels(), reference.pixels());
    EXPECT_EQ(staged.opaquePixels > uncut.opaquePixels, GetParam().unblended);
    EXPECT_EQ(staged.blendedPixels < uncut.blendedPixels, GetParam().cut || GetParam().unblended);
}

using O = Op;
INSTANTIATE_TEST_SUITE_P(
    Renderer, Cuts,
    ::testing::Values(
        // The soft picture is cut around the opaque one drawn after it.
        CutCase{"CutByALaterOpaquePicture",
                {{O::SOFT, quadAt(10.3f, 7.6f, 131.2f, 118.9f)}, {O::OPAQUE, quadAt(40.5f, 30.25f, 70.7f, 60.1f)}},
                false, true},
        // Pieces cut again by a second opaque picture; the whole kept under one that does not reach it.
        CutCase{"CutByTwo",
                {{O::SOFT, quadAt(2.7f, 3.1f, 150.4f, 140.2f)},
                 {O::OPAQUE, quadAt(20.2f, 20.9f, 50.3f, 110.6f)},
                 {O::OPAQUE, quadAt(90.6f, 10.1f, 50.5f, 60.5f)}},
                false, true},
        CutCase{"RotatedQuadIsNotCut",
                {{O::SOFT, turnedQuad(quadAt(20.3f, 20.6f, 110.1f, 100.4f), 30)},
                 {O::OPAQUE, quadAt(45.5f, 40.25f, 60.7f, 50.1f)}},
                false, false},
        // Scaled up and flipped: the interior's texels land off the pixel grid.
        CutCase{"InteriorUnblended", {{O::FRAMED, quadAt(9.4f, 12.7f, 137.9f, 101.3f)}}, true, false},
        CutCase{"InteriorFlippedAndTinted",
                {{O::FRAMED, [] {
                      Quad q = quadAt(150.2f, 8.3f, -141.1f, 121.6f, {200, 140, 90, 255});
                      return q;
                  }()}},
                true, false},
        CutCase{"InteriorOfAProgramKeepingAlpha", {{O::FRAMED_BY_PROGRAM, quadAt(5.5f, 20.2f, 120.3f, 90.7f)}}, true,
                false},
        // A faded tint blends even over opaque texels.
        CutCase{"FadedInteriorBlends", {{O::FRAMED, quadAt(9.4f, 12.7f, 137.9f, 101.3f, {120, 120, 120, 120})}},
                false, false},
        // The interior hides the soft picture below it, which is then cut.
        CutCase{"InteriorCutsWhatIsBelow",
                {{O::SOFT, quadAt(0.5f, 0.5f, 158.3f, 158.1f)}, {O::FRAMED, quadAt(9.4f, 12.7f, 137.9f, 131.3f)}}, true,
                true}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

}  // namespace
