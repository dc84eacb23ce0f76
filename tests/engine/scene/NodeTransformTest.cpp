/*
 * Checks how position, scale, rotation and anchor turn into world and node coordinates, and how a
 * node's box, the order of its children and its opacity come out. Each test builds its own nodes
 * from literal numbers on the shared engine fixture and compares the results with values worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

using engine::Vec2;

class NodeTransform : public EngineFixture {};

TEST_F(NodeTransform, SquashedLayerMapsWindowPointsAboutTheMiddle) {
    auto* layer = engine::Layer::create();
    layer->setScaleY(0.8f);
    struct Case { float windowY, layerY; };
    // The middle is at 512, so window y 112 gives 512 + (112 - 512) / 0.8 = 12. x is not scaled
    // and stays 100.
    for (Case c : {Case{512, 512}, Case{112, 12}, Case{912, 1012}}) {
        const Vec2 p = layer->convertToNodeSpace({100, c.windowY});
        EXPECT_NEAR(p.y, c.layerY, 1e-4) << "window y " << c.windowY;
        EXPECT_FLOAT_EQ(p.x, 100);
    }
}

TEST_F(NodeTransform, ChildWorldPositionFollowsParentScaleRotationAndAnchor) {
    auto* parent = engine::Node::create();
    parent->setContentSize({100, 50});
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition(200, 300);
    parent->setRotation(90);  // clockwise
    parent->setScale(2);
    auto* child = engine::Node::create();
    child->setPosition(50, 25);  // the parent's anchor point
    parent->addChild(child);
    const Vec2 w = child->convertToWorldSpace({0, 0});
    EXPECT_NEAR(w.x, 200, 1e-4);
    EXPECT_NEAR(w.y, 300, 1e-4);
    // A point to the right of the anchor ends up below it after a clockwise quarter turn.
    const Vec2 r = parent->convertToWorldSpace({60, 25});
    // The point is 10 units from the anchor; the scale makes that 20 and the turn points it down,
    // so y is 300 - 20 = 280.
    EXPECT_NEAR(r.x, 200, 1e-4);
    EXPECT_NEAR(r.y, 280, 1e-4);
    EXPECT_NEAR(parent->convertToNodeSpace(r).x, 60, 1e-4);
}

TEST_F(NodeTransform, BoundingBoxIsEmptyAtScaleZeroAndIncludesEdges) {
    auto* n = engine::Node::create();
    n->setContentSize({40, 20});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 100);
    // Half the size each way from (100, 100): x from 80 to 120, y from 90 to 110, edges included.
    const engine::Rect box = n->getBoundingBox();
    EXPECT_TRUE(box.containsPoint({80, 90}));   // corner
    EXPECT_TRUE(box.containsPoint({120, 110}));
    EXPECT_FALSE(box.containsPoint({120.5f, 100}));
    n->setScale(0);
    EXPECT_FALSE(n->getBoundingBox().containsPoint({100, 100}));
}

TEST_F(NodeTransform, DrawOrderIsStableByZWithNegativeChildrenFirst) {
    auto* parent = engine::Node::create();
    engine::Node* made[4];
    // -1 sorts first, the two zeros keep the order they were added in, and 1 comes last.
    const int z[4] = {1, 0, -1, 0};
    for (int i = 0; i < 4; ++i) {
        made[i] = engine::Node::create();
        parent->addChild(made[i], z[i]);
    }
    parent->sortAllChildren();
    const auto& c = parent->getChildren();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0], made[2]);
    EXPECT_EQ(c[1], made[1]);
    EXPECT_EQ(c[2], made[3]);
    EXPECT_EQ(c[3], made[0]);
}

TEST_F(NodeTransform, OpacityCascadesAndRunsTheColourHook) {
    struct Counting : engine::Node {
        int updates = 0;
        void updateColor() override { ++updates; }
    };
    auto* parent = engine::Node::create();
    auto* child = new Counting();
    child->autorelease();
    parent->addChild(child);
    child->setOpacity(128);
    // Read after the child's own change, so a higher count later comes from the parent's.
    const int before = child->updates;
    parent->setOpacity(128);
    // Whole-number division: 16384 / 255 gives 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 128 * 128 / 255);
    EXPECT_GT(child->updates, before);
}
