#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "engine/actions/Action.h"
#include "engine/input/EventListener.h"

// The game time that audio and host calls are stamped with is the director's
// clock. Work done in a frame's update happens at the end of that frame's step;
// input delivered before the update happens at the time of the frame before.
class FrameClock : public EngineFixture {};

TEST_F(FrameClock, TimersActionsAndInputSeeTheGameTimeTheyHappenAt) {
    auto* scene = engine::Scene::create();
    director().runWithScene(scene);
    double timerAt = -1, actionAt = -1, touchAt = -1;
    std::uint64_t timerFrame = 0;
    scene->scheduleOnce(
        [&](float) {
            timerAt = director().getTotalTime();
            timerFrame = director().getTotalFrames() + 1;  // the frame in progress
        },
        1.0f, "probe");
    scene->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                              engine::CallFunc::create([&] { actionAt = director().getTotalTime(); })));
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        touchAt = director().getTotalTime();
        return true;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, scene);

    frames(60);
    EXPECT_EQ(timerFrame, 60u);
    EXPECT_NEAR(timerAt, 1.0, 1e-6);
    EXPECT_NEAR(actionAt, 0.5, 1e-6);
    touch(engine::EventTouch::Phase::BEGAN, 10, 10);
    frames(1);
    EXPECT_NEAR(touchAt, 1.0, 1e-6);  // "wait 1" then "down": the touch lands at 1.0 s
}
