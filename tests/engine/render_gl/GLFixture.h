// An engine on a real OpenGL ES 2 context for one test: an offscreen SDL
// context, the GL renderer, a platform whose data folder holds pictures the
// test writes, and helpers that draw a node tree into a render target and
// read the pixels back. Log lines are captured.
#pragma once

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/platform/GLView.h"
#include "engine/platform/sdl/SdlGLContext.h"
#include "engine/platform/sdl/SdlGLView.h"
#include "engine/render/Image.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/scene/Layer.h"

class GLFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string t = (std::filesystem::temp_directory_path() / "velmora-gl-XXXXXX").string();
        root = ::mkdtemp(t.data());
        std::filesystem::create_directories(root / "data");
        previousSink = engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });

        engine::SdlContextOptions options;
        options.offscreen = true;
        options.width = 64;
        options.height = 64;
        std::string error;
        context = engine::SdlGLContext::create(options, &error);
        ASSERT_TRUE(context) << error;
        auto renderer = engine::GLRenderer::create(context, &error);
        ASSERT_TRUE(renderer) << error;
        gl = renderer.get();

        engine::PlatformConfig config;
        config.searchPaths = {(root / "data").string()};
        config.writablePath = (root / "write").string();
        config.renderer = std::move(renderer);
        platform = std::make_unique<engine::Platform>(std::move(config));
        director().setOpenGLView(engine::HeadlessGLView::create("test", 768, 1024));
        director().getOpenGLView()->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::EXACT_FIT);
    }
    void TearDown() override {
        platform.reset();
        context.reset();
        engine::setLogSink(previousSink);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    engine::Director& director() { return platform->director(); }

    // A picture in the data folder; colours straight (not premultiplied).
    void writePicture(const std::string& name, int w, int h,
                      const std::function<engine::Color4B(int x, int y)>& pixel) {
        std::vector<std::uint8_t> rgba;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const engine::Color4B c = pixel(x, y);
                rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
            }
        engine::Image image;
        ASSERT_TRUE(image.initWithRGBA(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), rgba));
        std::string error;
        ASSERT_TRUE(image.saveToFile((root / "data" / name).string(), &error)) << error;
    }
    void writeSolid(const std::string& name, int w, int h, engine::Color4B c) {
        writePicture(name, w, h, [c](int, int) { return c; });
    }

    // Draws node (with its own transform only) into a fresh w x h target
    // cleared to `clear`, and reads it back (straight alpha, top row first).
    engine::Image drawToImage(engine::Node* node, int w, int h, engine::Color4F clear = {0, 0, 0, 0}) {
        auto target = gl->createRenderTarget(w, h);
        gl->beginTarget(*target, true, clear);
        if (node) node->visit(*gl, engine::AffineTransform::IDENTITY);
        gl->endTarget();
        engine::Image image;
        EXPECT_TRUE(target->readPixels(image));
        return image;
    }

    // The window's pixels as drawn (premultiplied), bottom row first, once
    // everything submitted is finished.
    engine::Image windowPixels(int w, int h) {
        gl->finish();
        std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        engine::Image image;
        image.initWithRGBA(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), std::move(px));
        return image;
    }

    static engine::Color4B pixelAt(const engine::Image& image, int x, int y) {
        const std::size_t i = (std::size_t(y) * image.width() + std::size_t(x)) * 4;
        const auto& p = image.pixels();
        return {p[i], p[i + 1], p[i + 2], p[i + 3]};
    }

    std::size_t linesMentioning(const std::string& word) const {
        return std::size_t(std::count_if(logLines.begin(), logLines.end(),
                                         [&](const std::string& l) { return l.find(word) != std::string::npos; }));
    }

    std::filesystem::path root;
    std::shared_ptr<engine::SdlGLContext> context;
    engine::GLRenderer* gl = nullptr;  // owned by the director
    std::unique_ptr<engine::Platform> platform;
    std::vector<std::string> logLines;
    engine::LogSink previousSink;
};

// A test picture whose colours change every texel (where a texture
// coordinate off by one would show); alpha from the given function of (x, y).
template <class Alpha>
inline engine::Image gradientImage(std::uint32_t w, std::uint32_t h, Alpha alpha) {
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(std::size_t(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 37 + y * 11);
            p[1] = static_cast<std::uint8_t>(x * 5 + y * 23);
            p[2] = static_cast<std::uint8_t>(255 - x * 3 - y * 7);
            p[3] = alpha(x, y);
        }
    engine::Image image;
    image.initWithRGBA(w, h, std::move(px));
    return image;
}

// An upright w x h quad at (x, y) showing the whole texture, tinted.
inline engine::Quad quadAt(float x, float y, float w, float h, engine::Color4B tint = {255, 255, 255, 255}) {
    auto v = [&](float px, float py, float u, float t) { return engine::Vertex{px, py, tint, u, t}; };
    return {v(x, y, 0, 1), v(x + w, y, 1, 1), v(x, y + h, 0, 0), v(x + w, y + h, 1, 0)};
}

// A quad turned about its centre.
inline engine::Quad turnedQuad(engine::Quad q, float degrees) {
    const float cx = (q.bl.x + q.tr.x) / 2, cy = (q.bl.y + q.tr.y) / 2;
    const float c = std::cos(degrees * 3.14159265f / 180), s = std::sin(degrees * 3.14159265f / 180);
    for (engine::Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        const float dx = v->x - cx, dy = v->y - cy;
        v->x = cx + dx * c - dy * s;
        v->y = cy + dx * s + dy * c;
    }
    return q;
}

// Channels within `tolerance` steps of 1/255.
inline ::testing::AssertionResult colorNear(const engine::Color4B& actual, const engine::Color4B& expected,
                                            int tolerance = 0) {
    auto off = [&](std::uint8_t a, std::uint8_t e) { return std::abs(int(a) - int(e)) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
        off(actual.a, expected.a))
        return ::testing::AssertionFailure()
               << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", " << int(actual.a)
               << "), expected (" << int(expected.r) << ", " << int(expected.g) << ", " << int(expected.b) << ", "
               << int(expected.a) << ") within " << tolerance;
    return ::testing::AssertionSuccess();
}
