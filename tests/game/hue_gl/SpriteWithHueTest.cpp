// The hue sprite: its matrix arithmetic, its shader text, the shared program
// and per-sprite state, its factories, and what it draws on a real context.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "SpriteWithHue.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render_gl/GLFixture.h"

using namespace engine;
constexpr float kPi = std::numbers::pi_v<float>;

namespace {

// The expected rotation about the (1, 1, 1) axis, worked out in double precision straight from the
// angle, as a check on hueMatrix. Each row holds the same three numbers shifted by one place, and
// they add up to c + 3k = 1, which is why greys keep their value.
void closedForm(double angle, double out[3][3]) {
    const double c = std::cos(angle), s = std::sin(angle), k = (1 - c) / 3, t = s / std::sqrt(3.0);
    const double m[3][3] = {{c + k, k + t, k - t}, {k - t, c + k, k + t}, {k + t, k - t, c + k}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) out[y][x] = m[y][x];
}

::testing::AssertionResult matrixNear(const float m[3][3], const double e[3][3], double tolerance) {
    // Stops at the first entry that is off and names its row and column, so that a failing
    // EXPECT_TRUE shows which term is wrong.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            if (std::fabs(m[y][x] - e[y][x]) > tolerance)
                return ::testing::AssertionFailure() << "entry [" << y << "][" << x << "] is " << m[y][x]
                                                     << ", expected " << e[y][x];
    return ::testing::AssertionSuccess();
}

}  // namespace

// --- arithmetic ------------------------------------------------------------------

TEST(HueMatrix, WorkedValuesOfAngleOneAndZero) {
    float m[3][3];
    // For one radian c = 0.540302, k = (1 - c) / 3 = 0.153233 and t = 0.841471 / 1.732051 =
    // 0.485823. That gives c + k = 0.693535 on the diagonal, k + t = 0.639056 and k - t =
    // -0.332591.
    hueMatrix(m, 1.0f);
    const double worked[3][3] = {{0.693535, 0.639056, -0.332591},
                                 {-0.332591, 0.693535, 0.639056},
                                 {0.639056, -0.332591, 0.693535}};
    EXPECT_TRUE(matrixNear(m, worked, 1e-6));
    hueMatrix(m, 0.0f);
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    EXPECT_TRUE(matrixNear(m, identity, 1e-6));
}

TEST(HueMatrix, IsTheRotationAboutTheGreyAxisForAnyAngle) {
    // Slider values reach 10 rad, which is neither clamped nor wrapped.
    for (float angle : {0.5f, 2 * kPi / 3, kPi, 4 * kPi / 3, 2 * kPi, 10.0f, -1.0f}) {
        float m[3][3];
        hueMatrix(m, angle);
        double e[3][3];
        closedForm(angle, e);
        // The tolerance is absolute and amounts to about four float steps near 1, which leaves
        // room for rounding only.
        EXPECT_TRUE(matrixNear(m, e, 5e-7)) << "angle " << angle;
    }
    float ten[3][3], wrapped[3][3];
    hueMatrix(ten, 10.0f);
    // 10 - 2π is about 3.7168, the same direction one turn earlier. The subtraction rounds in
    // float as well, hence the wider tolerance.
    hueMatrix(wrapped, 10.0f - 2 * kPi);
    double w[3][3];
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) w[y][x] = wrapped[y][x];
    EXPECT_TRUE(matrixNear(ten, w, 1e-6));
}

TEST(HueMatrix, MatrixMultIsBTimesAAndMayWriteOverItsInputs) {
    float a[3][3], b[3][3], c[3][3];
    // The sine comes before the cosine. Both pairs are exact unit pairs, 0.36 + 0.64 and 0.0784 +
    // 0.9216, so these are true rotations with easy numbers.
    xRotateMat(a, 0.6f, 0.8f);
    zRotateMat(b, 0.28f, 0.96f);
    matrixMult(a, b, c);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_FLOAT_EQ(c[y][x], b[y][0] * a[0][x] + b[y][1] * a[1][x] + b[y][2] * a[2][x]);
    // The entry that tells the two orders apart: b x a gives 0.224 here, a x b would give 0.28.
    EXPECT_FLOAT_EQ(c[0][1], 0.96f * 0.0f + 0.28f * 0.8f);  // not a x b, which has 0.28·1 here
    float aliased[3][3];
    xRotateMat(aliased, 0.6f, 0.8f);
    // The output is also the first input. A product written straight into it would read entries it
    // had already replaced, so the result must equal the separate one exactly.
    matrixMult(aliased, b, aliased);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(aliased[y][x], c[y][x]);
}

TEST(HueShader, TextHasSixteenLinesWithItsBlanks) {
    const std::string text = colorRotationShaderBody();
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line, '\n');) lines.push_back(line);
    // Fifteen newlines make sixteen lines only because text follows the last one; std::getline
    // would not report an empty last piece.
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 15);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0], std::string(63, ' '));
    EXPECT_EQ(lines[15], std::string(4, ' '));
    const char* body[14] = {"#ifdef GL_ES",
                            "precision mediump float;",
                            "#endif",
                            "",
                            "varying vec2 v_texCoord;",
                            "uniform mat3 u_hue;",
                            "uniform float u_alpha;",
                            "",
                            "void main()",
                            "{",
                            "vec4 pixColor = texture2D(vm_texture0, v_texCoord);",
                            "vec3 rgbColor = u_hue * pixColor.rgb;",
                            "gl_FragColor = vec4(rgbColor, pixColor.a * u_alpha);",
                            "}"};
    for (int i = 0; i < 14; ++i) {
        const std::string& line = lines[std::size_t(i) + 1];
        // Blank lines are four spaces, the others are indented by four and padded to 68 columns.
        // The first one, \"#ifdef GL_ES\", has 12 characters and so ends in 52 spaces.
        const std::string expected = std::string(body[i]).empty() ? std::string(4, ' ') : [&] {
            std::string l = "    " + std::string(body[i]);
            l.resize(68, ' ');
            return l;
        }();
        EXPECT_EQ(line, expected) << "line " << i + 2;
    }
}

// --- the sprite on a real context ----------------------------------------------------------

class HueSprite : public GLFixture {
protected:
    void SetUp() override {
        // The base fixture has to be ready first, since the picture and the sprite below are made
        // with its help.
        GLFixture::SetUp();
        // Red, green, blue, and a half-transparent orange.
        writePicture("rgb.png", 4, 1, [](int x, int) -> Color4B {
            // Each opaque primary brings out one part of the matrix by itself; the translucent
            // texel is for the blending test.
            const Color4B texels[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 128, 0, 128}};
            return texels[x];
        });
        sprite = SpriteWithHue::create("rgb.png");
        ASSERT_TRUE(sprite);
        // The sprite is 4 x 1 and placed by its middle, so texel x lands exactly on pixel x of the
        // image.
        sprite->setPosition(2, 0.5f);
    }
    // Clears to transparent black by default. Tests of blending pass an opaque colour, since over
    // nothing the drawn alpha itself is what remains.
    Image draw(Node* node, Color4F clear = {0, 0, 0, 0}) { return drawToImage(node, 4, 1, clear); }
    // Holding a reference here lets the sprite outlive the parent nodes that some tests create
    // locally.
    RefPtr<SpriteWithHue> sprite;
};

struct HueCase {
    const char* name;
    float hue;
    Color4B red, green, blue;  // what the opaque texels become
    // GoogleTest finds this by its name and prints the case as its label; without it a failure
    // would show the raw bytes of the struct.
    friend void PrintTo(const HueCase& c, std::ostream* os) { *os << c.name; }
};

class HueColors : public HueSprite, public ::testing::WithParamInterface<HueCase> {};

TEST_P(HueColors, RotateTheOpaqueTexels) {
    const HueCase& c = GetParam();
    // Set after the sprite was created, so the new angle has to reach the state the sprite already
    // has.
    sprite->setHue(c.hue);
    const Image image = draw(sprite.get());
    EXPECT_TRUE(colorNear(pixelAt(image, 0, 0), c.red, 1));
    EXPECT_TRUE(colorNear(pixelAt(image, 1, 0), c.green, 1));
    EXPECT_TRUE(colorNear(pixelAt(image, 2, 0), c.blue, 1));
}

// At 2π/3, c = -0.5 and k = t = 0.5, so the first row is (0, 1, 0) and red turns green. Red takes
// the first row and not the first column because the rows of the array act as the columns of the
// shader's matrix; swapping the two would turn the hue the other way. At π, 2/3 of 255 gives the
// 170.
INSTANTIATE_TEST_SUITE_P(
    Angles, HueColors,
    ::testing::Values(HueCase{"Zero", 0, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
                      HueCase{"TwoThirdsPi", 2 * kPi / 3, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}},
                      HueCase{"FourThirdsPi", 4 * kPi / 3, {0, 0, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}},
                      // (-1/3, 2/3, 2/3) clamped by the GPU
                      HueCase{"Pi", kPi, {0, 170, 170, 255}, {170, 0, 170, 255}, {170, 170, 0, 255}},
                      HueCase{"TwoPi", 2 * kPi, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}}),
    [](const ::testing::TestParamInfo<HueCase>& info) { return std::string(info.param.name); });

TEST_F(HueSprite, HueZeroDrawsTheTextureUnchangedTranslucentTexelsToo) {
    // The texel (255, 128, 0) has alpha 128, a share of 0.502. Red becomes 128, green 64, and the
    // blue behind keeps 255 - 128 = 127.
    const Image image = draw(sprite.get(), {0, 0, 1, 1});
    // Half-transparent orange over opaque blue.
    EXPECT_TRUE(colorNear(pixelAt(image, 3, 0), {128, 64, 127, 255}, 1));
}

TEST_F(HueSprite, OpacityScalesColourAndAlphaAlsoAfterALaterHue) {
    sprite->setOpacity(128);
    // Hue is still zero, so this entry would be 1; the opacity is multiplied into the matrix,
    // while alpha is scaled separately through u_alpha.
    EXPECT_FLOAT_EQ(sprite->getColorMatrix()[0][0], 128.0f / 255.0f);
    // Over black the colour shows its scaling, over nothing the alpha does.
    EXPECT_TRUE(colorNear(pixelAt(draw(sprite.get(), {0, 0, 0, 1}), 0, 0), {128, 0, 0, 255}, 1));
    // The expected red is the full 255 next to alpha 128: the colour is stated without its alpha
    // factor, and the tolerance is one step wider.
    EXPECT_TRUE(colorNear(pixelAt(draw(sprite.get()), 0, 0), {255, 0, 0, 128}, 2));

    // A new hue rebuilds the matrix and must put the opacity in again; otherwise the green below
    // would be 255 and not 128.
    sprite->setHue(2 * kPi / 3);
    EXPECT_TRUE(colorNear(pixelAt(draw(sprite.get(), {0, 0, 0, 1}), 0, 0), {0, 128, 0, 255}, 1));
    EXPECT_TRUE(colorNear(pixelAt(draw(sprite.get()), 0, 0), {0, 255, 0, 128}, 2));
    EXPECT_FLOAT_EQ(*sprite->getGLProgramState()->getFloat("u_alpha"), static_cast<float>(128 / 255.0));
}

TEST_F(HueSprite, OpacityCascadedFromAParentFadesItToo) {
    RefPtr<Node> parent = Node::create();
    parent->addChild(sprite.get());
    // The sprite's own opacity stays at 255, so the fading can only come from the parent.
    parent->setOpacity(128);
    EXPECT_TRUE(colorNear(pixelAt(draw(parent.get(), {0, 0, 0, 1}), 0, 0), {128, 0, 0, 255}, 1));
    // Full opacity must give the full colour back, so the parent's factor may not pile up in the
    // sprite.
    parent->setOpacity(255);
    EXPECT_TRUE(colorNear(pixelAt(draw(parent.get(), {0, 0, 0, 1}), 0, 0), {255, 0, 0, 255}));
}

TEST_F(HueSprite, ATintChangesNothingOnScreen) {
    sprite->setHue(1.0f);
    const Image before = draw(sprite.get());
    // A blue tint would remove red and green if it were applied. The shader reads only the
    // texture, u_hue and u_alpha, so the pixels must stay exactly the same.
    sprite->setColor({0, 0, 255});
    const Image after = draw(sprite.get());
    EXPECT_EQ(before.pixels(), after.pixels());
}

TEST_F(HueSprite, SpritesShareTheCachedProgramButNotTheirState) {
    RefPtr<SpriteWithHue> other = SpriteWithHue::create("rgb.png");
    // The program is kept under this name in the cache, and both sprites must point to that very
    // object.
    GLProgram* cached = director().getGLProgramCache()->getGLProgram("hue_program");
    ASSERT_TRUE(cached);
    EXPECT_EQ(sprite->getGLProgramState()->getGLProgram(), cached);
    EXPECT_EQ(other->getGLProgramState()->getGLProgram(), cached);
    // Uniform values live in the state and not in the program; with one shared state, setting a
    // hue on one sprite would recolour the other.
    EXPECT_NE(sprite->getGLProgramState(), other->getGLProgramState());
    EXPECT_EQ(cached->getFragmentSource(), colorRotationShaderBody());
    EXPECT_TRUE(sprite->getGLProgramState()->hasCallback("u_hue"));
    EXPECT_FLOAT_EQ(*sprite->getGLProgramState()->getFloat("u_alpha"), 1.0f);

    // Each sprite carries its own hue: side by side in one frame, two colours.
    other->setHue(2 * kPi / 3);
    // Four pixels wide and centred on 6, the second sprite covers pixels 4 to 7. Pixel 4 is
    // therefore its red texel, turned green.
    other->setPosition(6, 0.5f);
    RefPtr<Node> both = Node::create();
    both->addChild(sprite.get());
    both->addChild(other.get());
    const Image image = drawToImage(both.get(), 8, 1);
    EXPECT_TRUE(colorNear(pixelAt(image, 0, 0), {255, 0, 0, 255}, 1));
    EXPECT_TRUE(colorNear(pixelAt(image, 4, 0), {0, 255, 0, 255}, 1));
    EXPECT_EQ(gl->linkedProgramCount(), 3u);  // the built-ins and one hue program
}

TEST_F(HueSprite, FactoriesReportBadInputThroughTheAssertion) {
    EXPECT_EQ(SpriteWithHue::createWithSpriteFrameName("nowhere.png"), nullptr);
    EXPECT_EQ(linesMentioning("Invalid spriteFrameName: nowhere.png"), 1u);
    // Longer than the message buffer, so the text has to be cut off and not written past its end.
    const std::string longName(400, 'x');
    EXPECT_EQ(SpriteWithHue::createWithSpriteFrameName(longName), nullptr);
    EXPECT_EQ(logLines.back().size(), 255u);  // the message is limited to 256 bytes with its terminator

    // A null frame gives no sprite at all, unlike the null texture below.
    EXPECT_EQ(SpriteWithHue::createWithSpriteFrame(nullptr), nullptr);
    // Taken just before the call, so the later comparison shows that it logs one line and no more.
    const std::size_t before = logLines.size();
    SpriteWithHue* noTexture = SpriteWithHue::createWithTexture(nullptr);
    EXPECT_EQ(linesMentioning("Invalid texture for sprite"), 1u);
    EXPECT_EQ(logLines.size(), before + 1);
    ASSERT_TRUE(noTexture);  // the assertion logs and goes on: a sprite that draws nothing
    EXPECT_EQ(noTexture->getContentSize(), Size::ZERO);

    Texture2D* texture = director().getTextureCache()->addImage("rgb.png");
    // The frame covers the green and blue texels only, so the sprite takes the frame's size of 2 x
    // 1 and not the texture's 4 x 1.
    SpriteWithHue* framed = SpriteWithHue::createWithSpriteFrame(SpriteFrame::create(texture, Rect(1, 0, 2, 1)));
    ASSERT_TRUE(framed);
    EXPECT_EQ(framed->getContentSize(), Size(2, 1));
    // The hue set-up has to be done on this path too, not only when a sprite is made from a file
    // name.
    EXPECT_TRUE(framed->getGLProgramState()->hasCallback("u_hue"));
}

TEST_F(HueSprite, NewPictureKeepsHueAndProgramState) {
    writeSolid("white.png", 4, 1, {255, 255, 255, 255});
    sprite->setHue(2 * kPi / 3);
    // Kept to compare by address: a new state with equal values would fail, since the sprite must
    // go on using the same one.
    GLProgramState* state = sprite->getGLProgramState();
    sprite->setTexture("white.png");
    EXPECT_FLOAT_EQ(sprite->getHue(), 2 * kPi / 3);
    EXPECT_EQ(sprite->getGLProgramState(), state);
    EXPECT_EQ(sprite->getPictureName(), "white.png");
    // White is grey: any hue leaves it white.
    EXPECT_TRUE(colorNear(pixelAt(draw(sprite.get()), 1, 0), {255, 255, 255, 255}, 1));
}
