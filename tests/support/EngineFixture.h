// A headless engine for one test: platform services, a 768 x 1024 design
// space, renderer none, and helpers that step frames and deliver real touches
// through the event dispatcher.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Layer.h"

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = (std::filesystem::temp_directory_path() /
                   ("velmora-test-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string();
        std::filesystem::remove_all(dataDir);
        engine::PlatformConfig config;
        config.writablePath = dataDir;
        platform = std::make_unique<engine::Platform>(std::move(config));
        director().setOpenGLView(engine::HeadlessGLView::create("test", 768, 1024));
        director().getOpenGLView()->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::EXACT_FIT);
    }
    void TearDown() override {
        platform.reset();
        std::filesystem::remove_all(dataDir);
    }

    engine::Director& director() { return platform->director(); }
    engine::EventDispatcher& dispatcher() { return *director().getEventDispatcher(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) director().mainLoop();
    }
    // GL point of the design space → view point, queued for the next frame.
    void touch(engine::EventTouch::Phase phase, float x, float y) {
        dispatcher().queueTouch(phase, 0, director().convertToUI({x, y}));
    }
    void tap(float x, float y) {
        touch(engine::EventTouch::Phase::BEGAN, x, y);
        frames(1);
        touch(engine::EventTouch::Phase::ENDED, x, y);
        frames(1);
    }

    std::string dataDir;
    std::unique_ptr<engine::Platform> platform;
};
