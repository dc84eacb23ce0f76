/*
 * Checks which scene-graph listeners hear a touch or key release, and how the dispatcher's switch,
 * node order, swallowing and scene changes alter that. Each test starts with a fresh running
 * scene, hangs counting layers on it, then sends input and steps frames. A replaced scene or fade
 * takes effect only as frames run, so the frame counts between calls are part of what is tested.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "engine/core/Transition.h"
#include "engine/input/EventListener.h"

using Phase = engine::EventTouch::Phase;

namespace {
// A full-window layer that counts what its touch listener hears.
struct Listening : engine::Layer {
    int began = 0, ended = 0, keys = 0;
    bool claim = true, swallow = false;
    // The layer is autoreleased, so with a null parent the caller has to retain it to keep it past
    // the pool's next drain. A higher z puts it in front of its siblings, and so earlier in touch
    // order.
    static Listening* make(engine::Node* parent, int z = 0) {
        auto* l = new Listening();
        l->init();
        l->autorelease();
        auto* touch = engine::EventListenerTouchOneByOne::create();
        // claim is read at each touch, so a test can change it after make() returns. The lambdas
        // hold a plain pointer to the layer and do not keep it alive.
        touch->onTouchBegan = [l](engine::Touch*, engine::Event*) { ++l->began; return l->claim; };
        touch->onTouchEnded = [l](engine::Touch*, engine::Event*) { ++l->ended; };
        // With swallowing off, layers underneath hear the same touch, which the order and claim
        // tests depend on.
        touch->setSwallowTouches(false);
        auto* key = engine::EventListenerKeyboard::create();
        key->onKeyReleased = [l](engine::KeyCode, engine::Event*) { ++l->keys; };
        auto* d = engine::Director::getInstance()->getEventDispatcher();
        d->addEventListenerWithSceneGraphPriority(touch, l);
        d->addEventListenerWithSceneGraphPriority(key, l);
        l->touchListener = touch;
        if (parent) parent->addChild(l, z);
        return l;
    }
    // Kept so a test can swap the callbacks or turn swallowing on after the listener is
    // registered.
    engine::EventListenerTouchOneByOne* touchListener = nullptr;
};
}  // namespace

class Input : public EngineFixture {
protected:
    engine::Scene* scene = nullptr;
    void SetUp() override {
        EngineFixture::SetUp();
        scene = engine::Scene::create();
        director().runWithScene(scene);
    }
};

TEST_F(Input, TouchWhileDispatcherIsOffReachesNothing) {
    auto* l = Listening::make(scene);
    dispatcher().setEnabled(false);
    tap(100, 100);
    // false means a release, the only key event the layer counts.
    dispatcher().queueKey(engine::KeyCode::BACK, false);
    frames(1);
    EXPECT_EQ(l->began + l->ended + l->keys, 0);
    dispatcher().setEnabled(true);
    // Shows that the layer could hear all along, and that the earlier tap was dropped rather than
    // held back: began ends at 1, not 2.
    tap(100, 100);
    EXPECT_EQ(l->began, 1);
    EXPECT_EQ(l->ended, 1);
}

TEST_F(Input, ListenerOfANodeThatLeftTheSceneHearsNothing) {
    auto* l = Listening::make(scene);
    // Keeps the node alive after it leaves its parent, so the first tap meets a live node that is
    // merely off the stage.
    l->retain();
    l->removeFromParent();
    tap(100, 100);
    EXPECT_EQ(l->began, 0);
    l->release();  // frees the node; its listener goes with it
    tap(100, 100);
    EXPECT_EQ(dispatcher().listenerCount(), 0u);
}

TEST_F(Input, TopmostNodeHearsFirstAndSwallowingStopsTheRest) {
    std::vector<int> order;
    auto* low = Listening::make(scene, 0);
    auto* high = Listening::make(scene, 5);
    // Both callbacks claim the touch, so the only difference between the two taps is the swallow
    // flag set on the upper layer.
    low->touchListener->onTouchBegan = [&](engine::Touch*, engine::Event*) { order.push_back(0); return true; };
    high->touchListener->onTouchBegan = [&](engine::Touch*, engine::Event*) { order.push_back(5); return true; };
    tap(10, 10);
    EXPECT_EQ(order, (std::vector<int>{5, 0}));
    high->touchListener->setSwallowTouches(true);
    order.clear();
    tap(10, 10);
    EXPECT_EQ(order, (std::vector<int>{5}));
}

TEST_F(Input, OnlyTheClaimingListenerGetsTheEnd) {
    auto* a = Listening::make(scene, 0);
    auto* b = Listening::make(scene, 1);
    // b is in front and hears the touch first, but returns false; a behind it still claims the
    // touch and gets its end.
    b->claim = false;
    tap(10, 10);
    EXPECT_EQ(a->ended, 1);
    EXPECT_EQ(b->ended, 0);
}

TEST_F(Input, FadeTransitionBlocksInputUntilItEndsEvenIfTheNewScreenEnablesIt) {
    auto* next = engine::Scene::create();
    auto* l = Listening::make(next);
    director().replaceScene(engine::TransitionFade::create(1.0f, next));
    frames(1);
    // The fade's block holds although the switch is on, so it cannot rest on the enabled flag
    // alone.
    dispatcher().setEnabled(true);  // what a screen's initialiser does
    tap(10, 10);
    EXPECT_EQ(l->began, 0);
    frames(60);
    ASSERT_EQ(director().getRunningScene(), next);
    EXPECT_TRUE(dispatcher().isDelivering());
    tap(10, 10);
    EXPECT_EQ(l->began, 1);
}

TEST_F(Input, FadeTransitionTakesItsDurationInFramesAndKeepsBothScenesMeanwhile) {
    engine::RefPtr<engine::Scene> old = scene;  // outlives its exit, for the last check
    auto* next = engine::Scene::create();
    director().replaceScene(engine::TransitionFade::create(1.0f, next));
    frames(1);  // the switch to the transition happens between frames
    auto* t = director().getTransition();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(next->isRunning());
    EXPECT_TRUE(scene->isRunning());
    // At 60 frames a second the fade lasts 60 frames. After 1 + 58 = 59 it must still be there;
    // two more make 61, which covers the switch frame as well.
    frames(58);
    EXPECT_NE(director().getTransition(), nullptr);
    frames(2);
    EXPECT_EQ(director().getTransition(), nullptr);
    EXPECT_EQ(director().getRunningScene(), next);
    EXPECT_FALSE(old->isRunning());
}

// Two events of one frame: the first asks for a scene change (directly or
// through a fade, with the new screen switching input back on, as a screen's
// initialiser does); the second must not reach the old screen.
TEST_F(Input, NoEventOfTheSameFrameReachesTheOldSceneOnceAChangeIsAsked) {
    for (bool fade : {false, true}) {
        SCOPED_TRACE(fade ? "fade" : "direct");
        auto* old = engine::Scene::create();
        // The old scene must be on stage before its listeners are tried, hence the frame that
        // follows. On the second pass this replaces the scene left by the first.
        director().replaceScene(old);
        frames(1);
        // Held here: the direct change frees the old scene, and its layer with it, at the end of the frame.
        engine::RefPtr<Listening> l = Listening::make(old);
        auto* changer = engine::EventListenerKeyboard::create();
        changer->onKeyReleased = [&, fade](engine::KeyCode, engine::Event*) {
            // Off and on again before the change is asked for, so the dispatcher is enabled when
            // the touch comes up and only the requested change can hold it back.
            dispatcher().setEnabled(false);
            auto* next = engine::Scene::create();
            dispatcher().setEnabled(true);
            director().replaceScene(fade ? static_cast<engine::Scene*>(engine::TransitionFade::create(1.0f, next))
                                         : next);
        };
        dispatcher().addEventListenerWithSceneGraphPriority(changer, old);
        // Queued ahead of the touch, so the change is asked for before the touch is delivered. The
        // layer's own key listener hears this key too, hence keys is 1.
        dispatcher().queueKey(engine::KeyCode::BACK, false);
        touch(Phase::BEGAN, 10, 10);
        frames(1);
        EXPECT_EQ(l->keys, 1);
        EXPECT_EQ(l->began, 0);
        // One frame completes a direct change, while a one-second fade is still under way; the 60
        // frames below let it finish.
        EXPECT_EQ(director().isSceneChangePending(), fade);
        frames(60);
        EXPECT_FALSE(director().isSceneChangePending());
        EXPECT_TRUE(dispatcher().isDelivering());
    }
}

TEST_F(Input, AFadeAskedDuringAFadeFadesFromItsIncomingSceneNotFromTheFade) {
    engine::RefPtr<engine::Scene> a = scene;
    engine::RefPtr<engine::Scene> b = engine::Scene::create();
    engine::RefPtr<engine::Scene> c = engine::Scene::create();
    director().replaceScene(engine::TransitionFade::create(1.0f, b.get()));
    frames(30);
    // The outgoing scene is settled when the fade is created, before replaceScene: halfway from a
    // to b it is already b, not the running transition.
    auto* second = engine::TransitionFade::create(1.0f, c.get());
    EXPECT_EQ(second->getOutScene(), b.get());
    director().replaceScene(second);
    frames(1);
    ASSERT_EQ(director().getTransition(), second);
    // The second fade drops a for good and runs b and c together, so at most two scenes are live
    // during it.
    EXPECT_FALSE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    EXPECT_TRUE(c->isRunning());
    EXPECT_FALSE(dispatcher().isDelivering());
    frames(60);
    EXPECT_EQ(director().getRunningScene(), c.get());
    EXPECT_FALSE(b->isRunning());
    EXPECT_TRUE(dispatcher().isDelivering());
}

TEST_F(Input, ATransitionMadeButNeverRunLetsInputGoAtTheFrameEnd) {
    auto* l = Listening::make(scene);
    // Creating the fade is enough to stop delivery, even though it is never given to replaceScene;
    // the block must be gone after one frame.
    engine::TransitionFade::create(1.0f, engine::Scene::create());
    EXPECT_FALSE(dispatcher().isDelivering());
    frames(1);
    tap(10, 10);
    EXPECT_EQ(l->began, 1);
}
