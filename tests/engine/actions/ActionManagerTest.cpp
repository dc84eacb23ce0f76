// ActionManager: lifetime of targets and actions, changes made from inside a
// step, pausing, counting. Meant to run under AddressSanitizer as well.
#include <string>
#include <vector>

#include "ActionFixture.h"

namespace actions_test {
namespace {

using namespace engine;

class Manager : public ActionFixture {};

// The node is removed (with its actions) inside the step; it stays alive for
// the rest of that update and is freed at its end. Nothing after the removal
// runs on it.
TEST_F(Manager, RemoveSelfFreesTheNodeOnlyAfterTheStep) {
    bool freed = false, ranAfterRemoval = false, aliveLaterInTheStep = false;
    std::vector<int> siblingFrames;
    int frame = 0;
    Probe* probe = Probe::create(&freed);
    scene->addChild(probe);
    probe->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                      CallFunc::create([&] { ranAfterRemoval = true; })));
    // Due at frames 3 and 6; at 6 it comes after the removal in the same update.
    probe->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { siblingFrames.push_back(frame); }))));
    Node* later = addNode();
    later->runAction(RepeatForever::create(Sequence::create(DelayTime::create(kFrame), CallFunc::create([&] {
                                                                if (frame == 6) aliveLaterInTheStep = !freed;
                                                            }))));
    for (frame = 1; frame <= 5; ++frame) frames(1);
    EXPECT_EQ(probe->getParent(), scene.get());
    frames(1);  // frame 6: 0.1 s reached
    EXPECT_TRUE(aliveLaterInTheStep);
    EXPECT_TRUE(freed);
    EXPECT_FALSE(ranAfterRemoval);
    EXPECT_EQ(siblingFrames, (std::vector<int>{3}));
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(manager().getNumberOfRunningActions(), 1u);
    frames(10);
}

// A node removed by another node's action before its own turn in the same
// update is not stepped again.
TEST_F(Manager, NodeRemovedEarlierInTheUpdateIsNotStepped) {
    bool freed = false;
    int victimSteps = 0;
    Node* killer = addNode();
    Probe* victim = Probe::create(&freed);
    scene->addChild(victim);
    killer->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { victim->removeFromParent(); })));
    victim->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(kFrame), CallFunc::create([&] { ++victimSteps; }))));
    frames(2);
    EXPECT_EQ(victimSteps, 2);
    frames(1);
    EXPECT_TRUE(freed);
    EXPECT_EQ(victimSteps, 2);
    EXPECT_EQ(manager().getNumberOfRunningActions(), 0u);
}

TEST_F(Manager, CallbackStoppingItsTargetsActionsAndRunningNewOnes) {
    std::vector<std::string> calls;
    Node* node = addNode();
    auto* restart = CallFunc::create([&, node] {
        calls.push_back("restart");
        node->stopAllActions();
        node->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    });
    node->runAction(Sequence::create(DelayTime::create(0.1f), restart, CallFunc::create([&] { calls.push_back("after"); })));
    node->runAction(RepeatForever::create(MoveBy::create(1, Vec2(0, 60))));
    frames(6);
    EXPECT_EQ(calls, (std::vector<std::string>{"restart"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    const Vec2 stoppedAt = node->getPosition();
    EXPECT_EQ(stoppedAt.x, 0.0f) << "the new move waits for the next update";
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(30, stoppedAt.y));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Manager, ActionsAddedDuringAnUpdateStartInTheNextOne) {
    Node* self = addNode();
    Node* other = addNode();
    self->runAction(CallFunc::create([&] {
        self->runAction(MoveBy::create(1, Vec2(60, 0)));
        other->runAction(MoveBy::create(1, Vec2(0, 60)));
    }));
    frames(1);
    EXPECT_EQ(self->getPosition(), Vec2::ZERO);
    EXPECT_EQ(other->getPosition(), Vec2::ZERO);
    EXPECT_EQ(manager().getNumberOfRunningActions(), 2u);
    frames(1);
    EXPECT_NEAR(self->getPositionX(), 1.0f, 1e-4f);
    EXPECT_NEAR(other->getPositionY(), 1.0f, 1e-4f);
    frames(59);
    EXPECT_EQ(manager().getNumberOfRunningActions(), 0u);
}

// Actions take their starting values when they first step, so a node placed
// after runAction but before it enters the scene moves from there.
TEST_F(Manager, NodeOutsideTheRunningSceneIsPausedUntilItEnters) {
    RefPtr<Node> node = Node::create();
    node->runAction(MoveTo::create(1, Vec2(100, 0)));
    frames(10);
    node->setPosition(50, 0);
    EXPECT_TRUE(manager().isTargetPaused(node.get()));
    scene->addChild(node.get());
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 75.0f, 1e-3f);
    manager().pauseTarget(node.get());
    frames(100);
    EXPECT_NEAR(node->getPositionX(), 75.0f, 1e-3f);
    manager().resumeTarget(node.get());
    frames(30);
    EXPECT_EQ(node->getPositionX(), 100.0f);
}

// The manager holds the node while it has actions, and lets go of it when the
// last one finishes or is stopped.
TEST_F(Manager, TargetIsHeldOnlyWhileItHasActions) {
    bool freedA = false, freedB = false;
    Probe* a = Probe::create(&freedA);
    Probe* b = Probe::create(&freedB);
    scene->addChild(a);
    scene->addChild(b);
    a->runAction(DelayTime::create(0.1f));
    b->runAction(RepeatForever::create(DelayTime::create(1)));
    scene->removeChild(b, false);  // no clean-up: its action is only paused
    frames(6);
    EXPECT_FALSE(freedB);
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
    b->stopAllActions();
    EXPECT_TRUE(freedB);
    scene->removeChild(a);
    EXPECT_TRUE(freedA);
    EXPECT_EQ(manager().getNumberOfRunningActions(), 0u);
}

TEST_F(Manager, CountsDropAsActionsFinishOrAreStopped) {
    Node* node = addNode();
    auto* tagged = DelayTime::create(5);
    tagged->setTag(7);
    auto* stopped = DelayTime::create(5);
    node->runAction(MoveBy::create(0.5f, Vec2(1, 0)));
    node->runAction(MoveBy::create(1, Vec2(1, 0)));
    node->runAction(tagged);
    node->runAction(stopped);
    EXPECT_EQ(node->getNumberOfRunningActions(), 4u);
    frames(30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    node->stopActionByTag(7);
    node->stopAction(stopped);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(manager().getNumberOfRunningActions(), 0u);
}

TEST_F(Manager, AnActionAlreadyRunningIsNotAddedTwice) {
    Node* node = addNode();
    const RefPtr<MoveBy> move = MoveBy::create(1, Vec2(60, 0));
    node->runAction(move.get());
    node->runAction(move.get());
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(60);
    EXPECT_EQ(node->getPositionX(), 60.0f);
    node->runAction(move.get());  // finished actions may run again
    frames(60);
    EXPECT_EQ(node->getPositionX(), 120.0f);
}

}  // namespace
}  // namespace actions_test
