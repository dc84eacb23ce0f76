// What actions do to a node: easing curves, stacking moves, jumps, scale,
// rotation, opacity, visibility.
#include <cmath>
#include <functional>
#include <string>

#include "ActionFixture.h"

namespace actions_test {
namespace {

using namespace engine;

class Properties : public ActionFixture {
protected:
    // Starts the action on `node` and brings it to progress t directly.
    template <class A>
    A* at(A* action, Node* node, float t) {
        // Bypasses runAction and the manager: no frame is stepped and the action is not counted as
        // running, so t is exact instead of a sum of frame deltas.
        action->startWithTarget(node);
        action->update(t);
        return action;
    }
};

TEST_F(Properties, EaseInRateTwoIsQuadratic) {
    Node* node = addNode();
    node->runAction(EaseIn::create(MoveBy::create(1, Vec2(100, 0)), 2));
    frames(30);
    // Half the time gives 0.5² = 0.25 of the way, hence 25.
    EXPECT_NEAR(node->getPositionX(), 25.0f, 1e-3f);
    frames(30);
    EXPECT_EQ(node->getPositionX(), 100.0f);
}

TEST_F(Properties, EaseInOutRateHalfIsSymmetricAboutTheMiddle) {
    for (float t : {0.1f, 0.25f, 0.4f, 0.5f}) {
        SCOPED_TRACE(t);
        Node* a = addNode();
        Node* b = addNode();
        at(EaseInOut::create(MoveBy::create(1, Vec2(100, 0)), 0.5f), a, t);
        // The mirrored progress: at t = 0.1 node a stands at 50 × √0.2 ≈ 22.36 and b, at 0.9, at
        // about 77.64, which add up to 100.
        at(EaseInOut::create(MoveBy::create(1, Vec2(100, 0)), 0.5f), b, 1 - t);
        EXPECT_NEAR(a->getPositionX() + b->getPositionX(), 100.0f, 1e-3f);
        EXPECT_NEAR(a->getPositionX(), 50.0f * std::sqrt(2 * t), 1e-3f);
    }
}

// Each move applies its change since the last step to wherever the node is.
TEST_F(Properties, MovesRunningTogetherAddUp) {
    struct Case {
        const char* name;
        std::function<void(Node*)> run;
        Vec2 end;
    };
    // All start at (10, 20). MoveTo contributes a change of (90, -20), so with MoveBy the y is 20
    // - 20 + 50 = 50. The jump's arcs end at ground level, which leaves 20 - 20 = 0.
    const Case cases[] = {
        {"TwoMoveBy",
         [](Node* n) {
             n->runAction(MoveBy::create(1, Vec2(100, 0)));
             n->runAction(MoveBy::create(0.5f, Vec2(0, 40)));
         },
         Vec2(110, 60)},
        {"MoveToAndMoveBy",
         [](Node* n) {
             n->runAction(MoveTo::create(1, Vec2(100, 0)));
             n->runAction(MoveBy::create(1, Vec2(0, 50)));
         },
         Vec2(100, 50)},
        {"JumpByAndMoveBy",
         [](Node* n) {
             n->runAction(JumpBy::create(1, Vec2(30, 0), 25, 2));
             n->runAction(MoveBy::create(0.25f, Vec2(0, -20)));
         },
         Vec2(40, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode(Vec2(10, 20));
        c.run(node);
        frames(60);
        EXPECT_NEAR(node->getPositionX(), c.end.x, 1e-3f);
        EXPECT_NEAR(node->getPositionY(), c.end.y, 1e-3f);
    }
}

TEST_F(Properties, MoveKeepsAShiftMadeByTheGameMeanwhile) {
    Node* node = addNode();
    node->runAction(MoveTo::create(1, Vec2(100, 0)));
    frames(30);
    // Written from outside while the move is halfway. A move that set absolute positions would
    // wipe out the 15 at its next step.
    node->setPosition(node->getPosition() + Vec2(0, 15));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 100.0f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 15.0f, 1e-3f);
}

TEST_F(Properties, JumpInASequenceEndsExactlyOnTheEndPoint) {
    // Fractions that floats cannot hold exactly, so rounding built up over the steps would show in
    // the exact comparisons below.
    const Vec2 start(13.7f, 101.3f), delta(37.3f, -12.1f);
    Node* node = addNode(start);
    float highest = start.y;
    node->runAction(Sequence::create(JumpBy::create(0.7f, delta, 40, 3), DelayTime::create(0.1f)));
    // 0.7 s is 42 frames, so the loop stops on the update in which the jump ends, with the delay
    // still to run.
    for (int i = 0; i < 42; ++i) {
        frames(1);
        highest = std::max(highest, node->getPositionY());
    }
    EXPECT_EQ(node->getPosition(), start + delta);
    // Each of the three hops takes 14 frames. At frame 7 the node is 40 up on the arc and 12.1 / 6
    // ≈ 2 down along the slope, about 38 above the start.
    EXPECT_GT(highest, start.y + 35);
    frames(6);
    EXPECT_EQ(node->getPosition(), start + delta);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Properties, ToActionsEndExactlyOnTheirTarget) {
    // In float, 100.3 + (0.7 − 100.3) is not 0.7: the end must be the value asked for.
    Node* node = addNode(Vec2(100.3f, 123.456f));
    // Delays after each: the overshoot of a frame already moves the next child.
    node->runAction(Sequence::create(MoveTo::create(0.5f, Vec2(0.7f, 0.001f)), DelayTime::create(0.5f),
                                     JumpTo::create(0.5f, Vec2(0.001f, 0.7f), 9, 1), DelayTime::create(0.5f)));
    // Frame 30 ends the move. The next 60 frames cover the half-second delay and the jump, and the
    // last delay is still running when the end point is compared.
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(0.7f, 0.001f));
    frames(60);
    EXPECT_EQ(node->getPosition(), Vec2(0.001f, 0.7f));
}

TEST_F(Properties, JumpHeightFollowsTheArcOfEachHop) {
    Node* node = addNode();
    // A quarter of the way through two hops is the middle of the first: x is 40 × 0.25 = 10, y is
    // 10 for the arc plus 8 × 0.25 = 2 for the slope.
    auto* jump = at(JumpBy::create(1, Vec2(40, 8), 10, 2), node, 0.25f);  // top of the first hop
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), 12.0f, 1e-4f);
    jump->update(0.5f);  // between hops: on the ground line
    EXPECT_NEAR(node->getPositionY(), 4.0f, 1e-4f);
}

TEST_F(Properties, ScaleRotationAndOpacityReachTheirValues) {
    struct Case {
        const char* name;
        std::function<void(Node*)> prepare;
        // A factory rather than an action, because each case is run on two nodes and each needs an
        // instance of its own.
        std::function<FiniteTimeAction*()> make;
        float t;
        std::function<float(Node*)> read;
        float atT, atEnd;
    };
    auto scaleX = [](Node* n) { return n->getScaleX(); };
    auto scaleY = [](Node* n) { return n->getScaleY(); };
    auto rotation = [](Node* n) { return n->getRotation(); };
    auto opacity = [](Node* n) { return static_cast<float>(n->getOpacity()); };
    // RotateTo travels the short way but ends on the number asked for: 350 to 10 passes 360
    // halfway and ends at 10, not 370. From 0 to -190 the short way is +170, so halfway is 85.
    // From 725, which is 5 past two turns, it goes down 5 and passes 722.5. ScaleBy multiplies the
    // current scale: 1.5 becomes 3, with 2.25 halfway.
    const Case cases[] = {
        {"ScaleToUniform", [](Node*) {}, [] { return ScaleTo::create(1, 3); }, 0.5f, scaleY, 2, 3},
        {"ScaleToPerAxis", [](Node*) {}, [] { return ScaleTo::create(1, 2, 0.5f); }, 0.5f, scaleY, 0.75f, 0.5f},
        {"ScaleByFromCurrent", [](Node* n) { n->setScale(1.5f); }, [] { return ScaleBy::create(1, 2); }, 0.5f, scaleX,
         2.25f, 3},
        {"ScaleByPerAxis", [](Node* n) { n->setScale(2, 4); }, [] { return ScaleBy::create(1, 0.5f, 0.25f); }, 0.5f,
         scaleY, 2.5f, 1},
        {"RotateToShortWayUp", [](Node* n) { n->setRotation(350); }, [] { return RotateTo::create(1, 10); }, 0.5f,
         rotation, 360, 10},
        {"RotateToShortWayDown", [](Node* n) { n->setRotation(10); }, [] { return RotateTo::create(1, 350); }, 0.5f,
         rotation, 0, 350},
        {"RotateToPastHalfTurn", [](Node*) {}, [] { return RotateTo::create(1, -190); }, 0.5f, rotation, 85, -190},
        {"RotateToFromManyTurns", [](Node* n) { n->setRotation(725); }, [] { return RotateTo::create(1, 0); }, 0.5f,
         rotation, 722.5f, 0},
        {"RotateBy", [](Node* n) { n->setRotation(30); }, [] { return RotateBy::create(1, 720); }, 0.25f, rotation, 210,
         750},
        // Opacity rounds to nearest: truncation would give 177, 127, 76.
        {"FadeTo", [](Node*) {}, [] { return FadeTo::create(1, 100); }, 0.5f, opacity, 178, 100},
        {"FadeOut", [](Node*) {}, [] { return FadeOut::create(1); }, 0.5f, opacity, 128, 0},
        {"FadeIn", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(1); }, 0.3f, opacity, 77, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* probe = addNode();
        c.prepare(probe);
        // The first node checks the value in between, with a tolerance; the second runs through
        // the manager for the full second and must land exactly on the end value.
        at(c.make(), probe, c.t);
        EXPECT_NEAR(c.read(probe), c.atT, 1e-4f);

        Node* node = addNode();
        c.prepare(node);
        node->runAction(c.make());
        frames(60);
        EXPECT_EQ(c.read(node), c.atEnd);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(Properties, ShowAndHideInASequence) {
    Node* node = addNode();
    node->runAction(Sequence::create(Hide::create(), DelayTime::create(0.5f), Show::create()));
    // Hide takes no time, so it is done in the first update. Show is due at 0.5 s, update 30,
    // which the next 29 frames reach.
    frames(1);
    EXPECT_FALSE(node->isVisible());
    frames(29);
    EXPECT_TRUE(node->isVisible());
}

}  // namespace
}  // namespace actions_test
