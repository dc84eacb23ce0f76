// The accessory panel's nine controls: steps, floors, turns, reset and moves,
// tapped where the player sees them on the open panel.
#include "MakeUpStudioFixture.h"

using engine::Vec2;

class AccessoryPanel : public MakeUpStudio {
protected:
    // Category c with item 2 worn; the panel is open and has finished opening.
    void wear(int c) {
        ASSERT_NE(open(), nullptr);
        selectCategory(c);
        pick(c, 2);
        ASSERT_TRUE(view->extra_panel_open);
        ASSERT_FLOAT_EQ(view->extra_panel->getScaleX(), 1);
    }
    // Control numbers: 1 scales up, 2 scales down, 3 and 4 turn opposite ways, 5 resets, and 6, 7,
    // 8 and 9 move right, down, left and up.
    void press(int control, int times = 1) {
        for (int i = 0; i < times; ++i) tapNode(view->extra_control[control]);
    }
};

TEST_F(AccessoryPanel, TenScaleUpStepsOnEarringsRoundToFloatEachStep) {
    wear(8);
    press(1, 10);
    float expected = 1;
    // The product is computed in double and narrowed to float at each step, as the test's name
    // says. A single power of 1.01 would round once and could miss the last digits.
    for (int i = 0; i < 10; ++i) expected = static_cast<float>(expected * 1.01);
    EXPECT_FLOAT_EQ(view->earring_sprite->getScale(), expected);
    EXPECT_NEAR(expected, 1.1046f, 1e-4);
    EXPECT_FLOAT_EQ(EaringScale, expected);
}

TEST_F(AccessoryPanel, ScaleDownStopsOneStepBelowTheFloor) {
    struct Case {
        int category;
        // A pointer to member, because every round opens a new view and the sprite can be looked
        // up only once that view exists.
        SpriteWithHue* MakeUpView::*sprite;
        float* variable;
        float floor;
    };
    // A step down is taken while the scale is still at or above the floor, so the result ends just
    // below it. Earrings stop after one step at 0.990099; the tiara needs 23 steps, from 0.8034 to
    // 0.7954.
    for (Case c : {Case{8, &MakeUpView::earring_sprite, &EaringScale, 1.0f},
                   Case{11, &MakeUpView::bindi_sprite, &BindiScale, 1.0f},
                   Case{7, &MakeUpView::tiara_sprite, &TiaraScale, 0.8f}}) {
        SCOPED_TRACE(c.category);
        wear(c.category);
        float expected = 1;
        while (expected >= c.floor) expected = static_cast<float>(expected / 1.01);
        // 40 presses exceed the 23 the tiara needs, so the surplus shows that further presses
        // change nothing.
        press(2, 40);
        EXPECT_FLOAT_EQ((view->*c.sprite)->getScale(), expected);
        EXPECT_FLOAT_EQ(*c.variable, expected);
        EXPECT_LT(expected, c.floor);
        if (c.category == 8) {
            EXPECT_NEAR(expected, 0.990099f, 1e-6);
        }
        session.reset();
    }
}

TEST_F(AccessoryPanel, TurnsTheTiaraOneWayAndTheForeheadOrnamentsTheOther) {
    struct Case {
        int category;
        SpriteWithHue* MakeUpView::*sprite;
        float* rotation;
        float third;
    };
    for (Case c :
         {Case{7, &MakeUpView::tiara_sprite, &TiaraRotation, 1}, Case{10, &MakeUpView::tikka_sprite, &TikoRotation, -1},
          Case{11, &MakeUpView::bindi_sprite, &BindiRotation, -1}}) {
        SCOPED_TRACE(c.category);
        wear(c.category);
        // Three turns one way and one back leave two: 2 for the tiara, -2 for the tikka and the
        // bindi.
        press(3, 3);
        EXPECT_FLOAT_EQ((view->*c.sprite)->getRotation(), 3 * c.third);
        press(4);
        EXPECT_FLOAT_EQ((view->*c.sprite)->getRotation(), 2 * c.third);
        EXPECT_FLOAT_EQ(*c.rotation, 2 * c.third);
        session.reset();
    }
}

TEST_F(AccessoryPanel, DimmedRotationControlsOfEarringsAreSilent) {
    wear(8);
    const auto mark = audioMark();
    press(3);
    press(4);
    EXPECT_TRUE(effectsSince(mark).empty());
    EXPECT_FLOAT_EQ(view->earring_sprite->getRotation(), 0);
}

TEST_F(AccessoryPanel, ArrowsMoveOneWindowUnitAndResetPutsEverythingBack) {
    // The tiara starts at (392, 835). Three right and one left give 394, two up and five down give
    // 832. The scaling and turning that follow leave the position alone and give the reset
    // something to undo.
    wear(7);
    press(6, 3);  // right
    press(9, 2);  // up
    press(8);     // left
    press(7, 5);  // down
    press(1, 4);
    press(3, 2);
    EXPECT_EQ(view->tiara_sprite->getPosition(), Vec2(394, 832));
    EXPECT_EQ(TiaraPos, Vec2(394, 832));
    const auto mark = audioMark();
    press(5);
    EXPECT_EQ(effectsSince(mark), std::vector<std::string>{"TapSound.mp3"});
    EXPECT_EQ(view->tiara_sprite->getPosition(), Vec2(392, 835));
    EXPECT_FLOAT_EQ(view->tiara_sprite->getScale(), 1);
    EXPECT_FLOAT_EQ(view->tiara_sprite->getRotation(), 0);
    EXPECT_EQ(TiaraPos, Vec2(392, 835));
    EXPECT_FLOAT_EQ(TiaraScale, 1);
    EXPECT_FLOAT_EQ(TiaraRotation, 0);
}

TEST_F(AccessoryPanel, ATouchInTheSwipeZoneStartsNoSwipeWhileThePanelIsOpen) {
    wear(8);
    s().drag(400, 150, 200, 150, 0.3);
    s().frames(2);
    EXPECT_FALSE(view->swipe_active);
    // Wearing an item of category 8 has left the bar on page 3, at 3 * -768 = -2304. The drag of
    // 200 units would turn the page if the panel were closed.
    EXPECT_EQ(view->bar_page, 3);
    EXPECT_FLOAT_EQ(view->bottom_bar->getPositionX(), -2304);
}

TEST_F(AccessoryPanel, TapsDuringTheOverlayDoNothing) {
    wear(8);
    // The flag is set by hand in place of a real overlay, and cleared again at the end so that it
    // does not outlast the test.
    isLoading = true;
    press(1);
    EXPECT_FLOAT_EQ(EaringScale, 1);
    isLoading = false;
}

TEST_F(AccessoryPanel, RescalesAreKeptAcrossVisitsButPlacementsAreNot) {
    wear(10);
    press(1, 2);
    press(6, 4);
    const float scale = TikoScale;
    // Opening again without a session reset is a second visit in the same process. The scale of
    // two steps, 1.0201, survives, while the four steps to the right are dropped and the tikka is
    // back at x = 384.
    ASSERT_NE(open(), nullptr);
    EXPECT_FLOAT_EQ(view->tikka_sprite->getScale(), scale);
    EXPECT_EQ(view->tikka_sprite->getPosition(), Vec2(384, 880));
    EXPECT_TRUE(view->tikka_sprite->isVisible());
}
