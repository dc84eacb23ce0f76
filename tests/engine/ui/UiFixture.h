// A running scene with one screen layer for the widget tests, pictures of
// chosen sizes written into a search path, a renderer that records what is
// submitted, and a layer listener below the widgets that counts the touches
// it still hears.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/EventListener.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "support/EngineFixture.h"

// Draws nothing; keeps the quads and clip rectangles of the last frame.
class RecordingRenderer final : public engine::Renderer {
public:
    struct Op {
        enum Kind { QUAD, PUSH_CLIP, POP_CLIP } kind = QUAD;
        engine::Quad quad;
        engine::Rect clip;
    };
    std::vector<Op> ops;

    const char* name() const override { return "recording"; }
    bool drawsPixels() const override { return false; }
    void beginFrame(const engine::Size&, const engine::Color4F&) override { ops.clear(); }
    void endFrame() override {}
    void submitQuads(engine::Texture2D* texture, engine::GLProgramState*, const engine::BlendFunc&,
                     const engine::Quad* quads, std::size_t count) override {
        if (!texture) return;
        for (std::size_t i = 0; i < count; ++i) ops.push_back({Op::QUAD, quads[i], {}});
    }
    void submitColorQuad(const engine::Quad&) override {}
    void pushClip(const engine::Rect& r) override { ops.push_back({Op::PUSH_CLIP, {}, r}); }
    void popClip() override { ops.push_back({Op::POP_CLIP, {}, {}}); }
    std::unique_ptr<engine::RenderTargetBackend> createRenderTarget(int, int) override { return nullptr; }
    void beginTarget(engine::RenderTargetBackend&, bool, const engine::Color4F&) override {}
    void endTarget() override {}
    engine::RenderStats lastFrameStats() const override { return {}; }

    std::vector<engine::Quad> quads() const {
        std::vector<engine::Quad> out;
        for (const Op& op : ops)
            if (op.kind == Op::QUAD) out.push_back(op.quad);
        return out;
    }
};

class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        pictures = dataDir + "/pictures/";
        std::filesystem::create_directories(pictures);
        platform->files().addSearchPath(pictures);
        auto owned = std::make_unique<RecordingRenderer>();
        renderer = owned.get();
        director().setRenderer(std::move(owned));

        scene = engine::Scene::create();
        screen = engine::Layer::create();
        scene->addChild(screen);
        // The screen hears what the widgets let through, as a game screen does.
        auto* l = engine::EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this](engine::Touch*, engine::Event*) { ++screenBegan; return true; };
        l->onTouchMoved = [this](engine::Touch*, engine::Event*) { ++screenMoved; };
        l->onTouchEnded = [this](engine::Touch*, engine::Event*) {
            ++screenEnded;
            if (onScreenEnded) onScreenEnded();
        };
        dispatcher().addEventListenerWithSceneGraphPriority(l, screen);
        director().runWithScene(scene);
        frames(1);
    }

    // Writes an opaque picture of the given size under `name`.
    void picture(const std::string& name, unsigned width, unsigned height) {
        engine::Image image;
        ASSERT_TRUE(image.initWithRGBA(width, height, std::vector<std::uint8_t>(width * height * 4, 255)));
        ASSERT_TRUE(image.saveToFile(pictures + name));
    }

    // One move a frame from (x0, y0) to (x1, y1) in `steps` moves, after a down
    // at the start; the up follows at once when `release` is set.
    void drag(float x0, float y0, float x1, float y1, int steps, bool release = true) {
        using Phase = engine::EventTouch::Phase;
        touch(Phase::BEGAN, x0, y0);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(steps);
            touch(Phase::MOVED, x0 + (x1 - x0) * f, y0 + (y1 - y0) * f);
            frames(1);
        }
        if (release) {
            touch(Phase::ENDED, x1, y1);
            frames(1);
        }
    }

    std::string pictures;
    RecordingRenderer* renderer = nullptr;
    engine::Scene* scene = nullptr;
    engine::Layer* screen = nullptr;
    int screenBegan = 0, screenMoved = 0, screenEnded = 0;
    std::function<void()> onScreenEnded;
};
