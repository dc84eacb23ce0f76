// The GL renderer on a real offscreen context: pixels of textured and colour
// quads, batching, clipping, render targets (nesting, saving, reading back),
// program-state uniforms, frame capture and GPU object lifetimes.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>

#include "GLFixture.h"
#include "engine/capture/FrameCapture.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TextureGpu.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

Quad colorQuad(float x, float y, float w, float h, Color4B premultiplied) {
    auto v = [&](float px, float py) { return Vertex{px, py, premultiplied, 0, 0}; };
    return {v(x, y), v(x + w, y), v(x, y + h), v(x + w, y + h)};
}

// A 4 x 2 picture: opaque primaries, white, black, and two half-transparent texels.
Color4B checker(int x, int y) {
    static const Color4B kTexels[2][4] = {
        {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}},
        {{0, 0, 0, 255}, {255, 128, 0, 128}, {40, 80, 200, 64}, {0, 0, 0, 0}}};
    return kTexels[y][x];
}

}  // namespace

using GLRenderer_ = GLFixture;

TEST_F(GLRenderer_, SpriteDrawsItsTexelsOneToOneAndFreesTheCpuCopy) {
    writePicture("checker.png", 4, 2, checker);
    RefPtr<Sprite> sprite = Sprite::create("checker.png");
    ASSERT_TRUE(sprite);
    sprite->setPosition(2, 1);  // anchor in the middle: the picture covers the whole target
    const Image image = drawToImage(sprite.get(), 4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            // Premultiplied on the GPU, straight again when read back: a step of rounding at half alpha.
            EXPECT_TRUE(colorNear(pixelAt(image, x, y), checker(x, y), checker(x, y).a == 255 ? 0 : 2))
                << "texel " << x << ", " << y;
    Texture2D* texture = sprite->getTexture();
    EXPECT_NE(TextureGpu::handle(*texture), 0u);
    EXPECT_FALSE(texture->hasPixels());
    EXPECT_EQ(gl->uploadedTextureCount(), 1u);
}

TEST_F(GLRenderer_, TintAndOpacityArePremultipliedOverTheBackground) {
    writeSolid("white.png", 2, 2, {255, 255, 255, 255});
    RefPtr<Sprite> sprite = Sprite::create("white.png");
    sprite->setPosition(1, 1);
    sprite->setColor({255, 0, 0});
    sprite->setOpacity(128);
    // Over opaque blue: red·128/255 + blue·(1 - 128/255).
    const Image image = drawToImage(sprite.get(), 2, 2, {0, 0, 1, 1});
    EXPECT_TRUE(colorNear(pixelAt(image, 0, 0), {128, 0, 127, 255}, 1));
}

TEST_F(GLRenderer_, ColorQuadsBlendPremultiplied) {
    auto target = gl->createRenderTarget(4, 4);
    gl->beginTarget(*target, true, {1, 1, 1, 1});
    gl->submitColorQuad(colorQuad(0, 0, 2, 4, {0, 0, 0, 128}));  // half-transparent black, left half
    gl->endTarget();
    Image image;
    ASSERT_TRUE(target->readPixels(image));
    EXPECT_TRUE(colorNear(pixelAt(image, 0, 2), {127, 127, 127, 255}, 1));
    EXPECT_TRUE(colorNear(pixelAt(image, 3, 2), {255, 255, 255, 255}));
}

// Consecutive quads of one texture, program state and blend are one draw call;
// the null renderer counts the same way, so the state dump agrees across renderers.
struct BatchCase {
    const char* name;
    bool interleaved;   // texture i % 20 instead of i / 25
    int halfOpaque;     // index of a sprite drawn at opacity 128 (other blend), or -1
    unsigned drawCalls;
    unsigned textureSwitches;
    friend void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }
};

class Batching : public GLFixture, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(Batching, DrawCallsFollowRunsOfSharedState) {
    const BatchCase& c = GetParam();
    for (int t = 0; t < 20; ++t)
        writeSolid("t" + std::to_string(t) + ".png", 8 + t, 8, {static_cast<std::uint8_t>(t * 12), 100, 50, 255});
    Scene* scene = Scene::create();
    for (int i = 0; i < 500; ++i) {
        const int t = c.interleaved ? i % 20 : i / 25;
        Sprite* s = Sprite::create("t" + std::to_string(t) + ".png");
        s->setPosition(20.0f + float(i % 25) * 29, 20.0f + float(i / 25) * 48);  // all inside 768 x 1024
        if (i == c.halfOpaque) s->setOpacity(128);
        scene->addChild(s);
    }
    // On this small frame some sprites fall between pixel centres; skipping
    // those is tested on its own (VisibilityTest).
    gl->setSkipsHidden(false);
    director().runWithScene(scene);
    director().mainLoop();
    const RenderStats stats = gl->lastFrameStats();
    EXPECT_EQ(stats.quads, 500u);
    EXPECT_EQ(stats.drawCalls, c.drawCalls);
    EXPECT_EQ(stats.textureSwitches, c.textureSwitches);

    NullRenderer counting;
    counting.beginFrame(director().getWinSize(), {});
    scene->visit(counting, AffineTransform::IDENTITY);
    counting.endFrame();
    EXPECT_EQ(counting.lastFrameStats().drawCalls, stats.drawCalls);

    // Statistics are per frame.
    scene->removeAllChildren();
    director().mainLoop();
    EXPECT_EQ(gl->lastFrameStats().drawCalls, 0u);
    EXPECT_EQ(gl->lastFrameStats().quads, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    FiveHundredSprites, Batching,
    ::testing::Values(BatchCase{"SortedByTexture", false, -1, 20, 19},
                      BatchCase{"Interleaved", true, -1, 500, 499},
                      BatchCase{"OneBlendedInARun", false, 260, 22, 19}),
    [](const ::testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

TEST_F(GLRenderer_, NestedClipsIntersectAndPopRestores) {
    auto target = gl->createRenderTarget(8, 8);
    gl->beginTarget(*target, true, {0, 0, 0, 1});
    gl->pushClip(Rect(2, 2, 4, 4));
    gl->pushClip(Rect(4, 0, 8, 8));  // intersected: x 4..6, y 2..6
    gl->submitColorQuad(colorQuad(0, 0, 8, 8, {255, 255, 255, 255}));
    gl->popClip();
    gl->submitColorQuad(colorQuad(0, 0, 8, 1, {255, 0, 0, 255}));  // outside the outer clip: nothing
    gl->popClip();
    gl->submitColorQuad(colorQuad(0, 7, 8, 1, {0, 0, 255, 255}));  // no clip left: the top row
    gl->endTarget();
    Image image;
    ASSERT_TRUE(target->readPixels(image));
    for (int row = 0; row < 8; ++row)
        for (int x = 0; x < 8; ++x) {
            const int y = 7 - row;  // world y of this image row
            Color4B expected{0, 0, 0, 255};
            if (x >= 4 && x < 6 && y >= 2 && y < 6) expected = {255, 255, 255, 255};
            if (y == 7) expected = {0, 0, 255, 255};
            EXPECT_TRUE(colorNear(pixelAt(image, x, row), expected)) << "pixel " << x << ", row " << row;
        }
}

TEST_F(GLRenderer_, TargetsNestAndKeepTheirContentWithoutAClear) {
    auto outer = gl->createRenderTarget(8, 8);
    auto inner = gl->createRenderTarget(4, 4);
    gl->beginTarget(*outer, true, {1, 0, 0, 1});
    gl->beginTarget(*inner, true, {0, 1, 0, 1});
    gl->submitColorQuad(colorQuad(0, 0, 2, 4, {0, 0, 255, 255}));  // inner's world is its own 4 x 4
    gl->endTarget();
    gl->submitColorQuad(colorQuad(6, 0, 2, 8, {255, 255, 255, 255}));  // back in outer's 8 x 8
    gl->endTarget();
    gl->beginTarget(*outer, false, {});  // no clear: the red and white stay
    gl->submitColorQuad(colorQuad(0, 0, 1, 8, {0, 0, 0, 255}));
    gl->endTarget();

    Image a, b;
    ASSERT_TRUE(outer->readPixels(a));
    ASSERT_TRUE(inner->readPixels(b));
    EXPECT_TRUE(colorNear(pixelAt(a, 0, 4), {0, 0, 0, 255}));
    EXPECT_TRUE(colorNear(pixelAt(a, 3, 4), {255, 0, 0, 255}));
    EXPECT_TRUE(colorNear(pixelAt(a, 7, 4), {255, 255, 255, 255}));
    EXPECT_TRUE(colorNear(pixelAt(b, 0, 1), {0, 0, 255, 255}));
    EXPECT_TRUE(colorNear(pixelAt(b, 3, 1), {0, 255, 0, 255}));

    // A target never begun reads back transparent.
    auto fresh = gl->createRenderTarget(3, 3);
    Image c;
    ASSERT_TRUE(fresh->readPixels(c));
    EXPECT_TRUE(colorNear(pixelAt(c, 1, 1), {0, 0, 0, 0}));
}

TEST_F(GLRenderer_, SavedRenderTextureLoadsBackWithItsSizeAndPixels) {
    writePicture("half.png", 10, 10, [](int x, int) -> Color4B {
        return x < 5 ? Color4B{255, 0, 0, 128} : Color4B{0, 255, 0, 255};
    });
    RefPtr<Node> parent = Node::create();
    parent->setPosition(300, 300);  // ignored: the node is drawn with its own transform only
    Sprite* sprite = Sprite::create("half.png");
    sprite->setPosition(10, 10);  // covers x 5..15, y 5..15
    parent->addChild(sprite);

    RefPtr<RenderTexture> rt = RenderTexture::create(30, 20);
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(sprite);
    rt->end();
    ASSERT_TRUE(rt->saveToFile("capture.png"));

    const std::string path = (root / "write" / "capture.png").string();
    Image loaded;
    std::string error;
    ASSERT_TRUE(loaded.initWithFile(path, &error)) << error;
    EXPECT_EQ(loaded.width(), 30u);
    EXPECT_EQ(loaded.height(), 20u);
    // Image rows run top down: world y 5..15 of 20 is rows 5..15 as well.
    EXPECT_TRUE(colorNear(pixelAt(loaded, 7, 10), {255, 0, 0, 128}, 2));
    EXPECT_TRUE(colorNear(pixelAt(loaded, 12, 10), {0, 255, 0, 255}));
    EXPECT_TRUE(colorNear(pixelAt(loaded, 20, 10), {0, 0, 0, 0}));
    EXPECT_TRUE(colorNear(pixelAt(loaded, 7, 2), {0, 0, 0, 0}));

    // A second capture overwrites the file, and no temporary file stays behind.
    rt->beginWithClear(0, 0, 1, 1);
    rt->end();
    ASSERT_TRUE(rt->saveToFile("capture.png", false));
    ASSERT_TRUE(loaded.initWithFile(path, &error)) << error;
    EXPECT_TRUE(colorNear(pixelAt(loaded, 12, 10), {0, 0, 255, 255}));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root / "write")) ++files;
    EXPECT_EQ(files, 1u);
}

TEST(RenderTextureWithoutGL, SavesATransparentPictureOfItsSize) {
    std::string t = (fs::temp_directory_path() / "velmora-rt-XXXXXX").string();
    const fs::path dir = ::mkdtemp(t.data());
    {
        PlatformConfig config;
        config.writablePath = dir.string();
        Platform platform(std::move(config));  // renderer "none"
        RefPtr<RenderTexture> rt = RenderTexture::create(40, 30);
        rt->begin();
        rt->visitNode(Sprite::create());
        rt->end();
        ASSERT_TRUE(rt->saveToFile("none.png"));
    }
    Image loaded;
    ASSERT_TRUE(loaded.initWithFile((dir / "none.png").string()));
    EXPECT_EQ(loaded.width(), 40u);
    EXPECT_EQ(loaded.height(), 30u);
    EXPECT_TRUE(std::all_of(loaded.pixels().begin(), loaded.pixels().end(), [](std::uint8_t v) { return v == 0; }));
    fs::remove_all(dir);
}

TEST_F(GLRenderer_, ProgramStateUploadsFloatsMatricesAndCallbacksAtDrawTime) {
    writeSolid("white.png", 2, 2, {255, 255, 255, 255});
    const char* fragment =
        "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
        "varying vec2 v_texCoord;\nuniform float u_f;\nuniform mat3 u_m3;\nuniform mat4 u_m4;\nuniform float u_cb;\n"
        "void main() {\n"
        "  float a = texture2D(vm_texture0, v_texCoord).a;\n"
        "  gl_FragColor = vec4(u_f, u_m3[1][0], u_m4[2][3], u_cb) * a;\n"
        "}\n";
    GLProgram* program = GLProgram::createWithByteArrays(builtinPositionTextureColorVertexShader(), fragment);
    GLProgramState* state = GLProgramState::create(program);
    std::array<float, 9> m3{};
    m3[3] = 0.6f;  // column 1, row 0 of the column-major GLSL matrix
    std::array<float, 16> m4{};
    m4[11] = 0.4f;  // column 2, row 3
    state->setUniformFloat("u_f", 0.2f);
    state->setUniformMat3("u_m3", m3);
    state->setUniformMat4("u_m4", m4);
    int calls = 0, location = -2;
    state->setUniformCallback("u_cb", [&](GLProgram* p, Uniform* u) {
        ++calls;
        location = u->location;
        EXPECT_EQ(u->location, p->getUniformLocation("u_cb"));
        glUniform1f(u->location, 1.0f);
    });
    RefPtr<Sprite> sprite = Sprite::create("white.png");
    sprite->setGLProgramState(state);
    sprite->setPosition(1, 1);

    const Image first = drawToImage(sprite.get(), 2, 2);
    EXPECT_TRUE(colorNear(pixelAt(first, 0, 0), {51, 153, 102, 255}, 1));
    EXPECT_EQ(calls, 1);
    EXPECT_GE(location, 0);

    state->setUniformFloat("u_f", 1.0f);  // values are read at each draw
    const Image second = drawToImage(sprite.get(), 2, 2);
    EXPECT_TRUE(colorNear(pixelAt(second, 0, 0), {255, 153, 102, 255}, 1));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(gl->linkedProgramCount(), 3u);  // the two built-ins and this one
}

TEST_F(GLRenderer_, AShaderThatDoesNotCompileIsLoggedOnceAndDrawsNothing) {
    writeSolid("white.png", 2, 2, {255, 255, 255, 255});
    GLProgram* program = GLProgram::createWithByteArrays(builtinPositionTextureColorVertexShader(),
                                                         "void main() { gl_FragColor = nonsense; }\n");
    RefPtr<Sprite> sprite = Sprite::create("white.png");
    sprite->setGLProgramState(GLProgramState::create(program));
    sprite->setPosition(1, 1);
    for (int i = 0; i < 2; ++i) {
        const Image image = drawToImage(sprite.get(), 2, 2, {0, 0, 1, 1});
        EXPECT_TRUE(colorNear(pixelAt(image, 0, 0), {0, 0, 255, 255}));
    }
    EXPECT_EQ(linesMentioning("does not compile"), 1u);
    EXPECT_TRUE(program->linkFailed);
}

TEST_F(GLRenderer_, CaptureFrameMapsTheDesignSpaceOntoTheFrame) {
    director().setOpenGLView(HeadlessGLView::create("small", 96, 128));
    director().getOpenGLView()->setDesignResolutionSize(768, 1024, ResolutionPolicy::EXACT_FIT);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({255, 0, 0, 255}, 384, 1024));  // the left half of the design space
    director().runWithScene(scene);
    director().mainLoop();

    const std::string path = (root / "shots" / "frame.png").string();
    std::string error;
    ASSERT_TRUE(captureFrame(director(), path, &error)) << error;
    Image shot;
    ASSERT_TRUE(shot.initWithFile(path, &error)) << error;
    EXPECT_EQ(shot.width(), 96u);
    EXPECT_EQ(shot.height(), 128u);
    EXPECT_TRUE(colorNear(pixelAt(shot, 10, 60), {255, 0, 0, 255}));
    EXPECT_TRUE(colorNear(pixelAt(shot, 80, 60), {0, 0, 0, 255}));  // the frame's black

    director().setRenderer(std::make_unique<NullRenderer>());
    gl = nullptr;
    EXPECT_FALSE(captureFrame(director(), path, &error));
    EXPECT_NE(error.find("gl renderer"), std::string::npos);
}

TEST_F(GLRenderer_, GpuTexturesGoWithTheirTexturesAndTheRenderer) {
    writeSolid("a.png", 2, 2, {1, 2, 3, 255});
    writeSolid("b.png", 2, 2, {4, 5, 6, 255});
    RefPtr<Texture2D> kept = director().getTextureCache()->addImage("b.png");
    {
        RefPtr<Sprite> a = Sprite::create("a.png");
        a->setPosition(1, 1);
        RefPtr<Sprite> b = Sprite::createWithTexture(kept.get());
        b->setPosition(1, 1);
        drawToImage(a.get(), 2, 2);
        drawToImage(b.get(), 2, 2);
        EXPECT_EQ(gl->uploadedTextureCount(), 2u);
        director().getTextureCache()->removeAllTextures();
        AutoreleasePool::current().clear();
    }
    // a.png's texture is gone; its GL name was handed back.
    EXPECT_EQ(gl->uploadedTextureCount(), 1u);
    // b.png's texture outlives the renderer: it forgets the GL name it no longer has.
    platform.reset();
    EXPECT_EQ(TextureGpu::handle(*kept), 0u);
    EXPECT_FALSE(TextureGpu::hasRelease(*kept));
}

// Targets and captures that go between window frames (a burst of photos, a
// screen made of many) must not hold their framebuffers, textures and the
// driver's memory for them until the next frame: 200 window-sized captures
// and 200 targets with no frame between leave memory as it was.
TEST_F(GLRenderer_, DroppedTargetsAndCapturesFreeTheirGLObjectsBeforeTheNextFrame) {
    auto live = [] {
        int n = 0;
        for (GLuint name = 1; name < 2048; ++name) n += (glIsFramebuffer(name) ? 1 : 0) + (glIsTexture(name) ? 1 : 0);
        return n;
    };
    [[maybe_unused]] auto residentMb = [] {
        ::malloc_trim(0);  // what the heap holds free is not the driver's
        long pages = 0, resident = 0;
        FILE* f = std::fopen("/proc/self/statm", "r");
        if (!f) return 0L;
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
        return resident * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
    };
    gl->beginFrame({64, 64}, {0, 0, 0, 1});
    gl->submitColorQuad(quadAt(0, 0, 32, 32, {255, 0, 0, 255}));
    gl->endFrame();
    gl->finish();
    const int before = live();
    [[maybe_unused]] const long beforeMb = residentMb();
    for (int i = 0; i < 200; ++i) {
        Image out;
        ASSERT_TRUE(gl->captureFrame({768, 1024}, [&] {
            gl->beginFrame({64, 64}, {0, 0, 0, 1});
            gl->submitColorQuad(quadAt(0, 0, 32, 32, {0, 255, 0, 255}));
            gl->endFrame();
        }, out));
        EXPECT_TRUE(colorNear(pixelAt(out, 5, int(out.height()) - 5), {0, 255, 0, 255}));
        auto target = gl->createRenderTarget(768, 1024);
        gl->beginTarget(*target, true, {0, 0, 1, 1});
        gl->endTarget();
        ASSERT_TRUE(target->readPixels(out));
    }
    EXPECT_LE(live(), before + 2);  // the last target's, until something next needs the context
    // Each of them is 3 MB: kept, they would add 1200 MB. (A sanitizer's
    // allocator holds freed memory back on purpose.)
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(residentMb(), beforeMb + 60);
#endif
}
