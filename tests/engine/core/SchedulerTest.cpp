// Timers through the nodes that own them: when a new timer first runs, how
// many runs a repeat gives, what a callback that unschedules does to the rest
// of the frame, and that a node off the stage keeps its timers but they wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "engine/scene/Layer.h"

namespace {

class Scheduler : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = engine::Scene::create();
        director().runWithScene(scene);
    }
    engine::Scene* scene = nullptr;
    std::vector<std::string> runs;
};

}  // namespace

TEST_F(Scheduler, ATimerMadeInAFrameWaitsForTheNextAndRescheduleReplaces) {
    scene->schedule([&](float) {
        runs.push_back("outer");
        if (runs.size() == 1) scene->schedule([&](float) { runs.push_back("inner"); }, "inner");
    }, "outer");
    frames(1);
    EXPECT_EQ(runs, (std::vector<std::string>{"outer"}));
    frames(1);
    EXPECT_EQ(runs, (std::vector<std::string>{"outer", "outer", "inner"}));

    runs.clear();
    scene->schedule([&](float) { runs.push_back("old"); }, "k");
    scene->schedule([&](float) { runs.push_back("new"); }, "k");
    scene->unschedule("outer");
    scene->unschedule("inner");
    frames(1);
    EXPECT_EQ(runs, (std::vector<std::string>{"new"}));
}

TEST_F(Scheduler, UnschedulingInACallbackStopsTheOtherTimerThisFrame) {
    scene->schedule([&](float) {
        runs.push_back("first");
        scene->unschedule("second");
        scene->unschedule("first");
    }, "first");
    scene->schedule([&](float) { runs.push_back("second"); }, "second");
    frames(3);
    EXPECT_EQ(runs, (std::vector<std::string>{"first"}));
    EXPECT_FALSE(scene->isScheduled("first"));
    EXPECT_FALSE(scene->isScheduled("second"));
}

TEST_F(Scheduler, ADelayedTimerRunsOnceOnTimeAndWaitsWhileItsNodeIsOffStage) {
    auto* node = engine::Node::create();
    scene->addChild(node);
    int fired = 0;
    node->scheduleOnce([&](float) { ++fired; }, 0.5f, "once");
    frames(29);  // 29 / 60 s
    EXPECT_EQ(fired, 0);
    node->retain();
    node->removeFromParent();  // a clean-up drops its timers
    EXPECT_FALSE(node->isScheduled("once"));

    node->scheduleOnce([&](float) { ++fired; }, 0.5f, "once");  // off stage: paused
    frames(60);
    EXPECT_EQ(fired, 0);
    scene->addChild(node);
    node->release();
    frames(29);
    EXPECT_EQ(fired, 0);
    frames(1);
    EXPECT_EQ(fired, 1);
    frames(60);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(node->isScheduled("once"));
}
