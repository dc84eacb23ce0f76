// What the studio opens with: the bride carrying the make-up look (or the
// fresh bride from the level screen), the hidden buttons, the category bar's
// slide-in and the overlay's input block.
#include "DressUpStudioFixture.h"
#include "LevelScreen.h"
#include "MakeUpView.h"

using engine::Vec2;

// Drives the studio through the global selection and colour variables: a test sets them, opens the
// scene and compares the nodes with literal expected values. A new fixture object is made for each
// test, so view starts as null and open() has to come before view is read. Tests of the settled
// layout keep open()'s 2.9 s wait, while those that watch the slide-in or the overlay pass false
// and count time themselves.
class Layout : public DressUpStudio {};

TEST_F(Layout, FreshBrideFromTheLevelScreen) {
    start();
    s().frames(1);
    // A leftover look is reset by the level screen on the way in.
    WhichEaringSelect = 4;
    WhichBangalsSelect = 3;
    // The leftovers have to be set before this scene is built, because it does the reset. The
    // later open() reuses the running session and swaps this scene for the studio.
    engine::Director::getInstance()->replaceScene(LevelScreen::createScene());
    s().frames(1);
    ASSERT_NE(open(), nullptr);
    DressUpView& v = *view;
    EXPECT_EQ(v.hair_sprite->getPictureName(), "dressup_hairuse_1.png");
    EXPECT_EQ(v.dress_sprite->getPictureName(), "dressup_dressuse_1.png");
    EXPECT_TRUE(v.dress_sprite->isVisible());
    // The casts give the braced list one element type. Earring and bangles carry the proof of the
    // reset, since they held 4 and 3 above.
    for (engine::Node* hidden :
         {static_cast<engine::Node*>(v.eyeshadow_sprite), static_cast<engine::Node*>(v.earring_sprite),
          static_cast<engine::Node*>(v.blush_sprite), static_cast<engine::Node*>(v.nosering_sprite),
          static_cast<engine::Node*>(v.tikka_sprite), static_cast<engine::Node*>(v.tiara_sprite),
          static_cast<engine::Node*>(v.bindi_sprite), static_cast<engine::Node*>(v.necklace_sprite),
          static_cast<engine::Node*>(v.dress_necklace_sprite), static_cast<engine::Node*>(v.bangles_sprite),
          static_cast<engine::Node*>(v.waistbelt_sprite), static_cast<engine::Node*>(v.props_sprite)})
        EXPECT_FALSE(hidden->isVisible()) << hidden->getName();
    // With nothing chosen, eyes and lips fall back to a default picture.
    EXPECT_EQ(v.eyeball_sprite->getPictureName(), "dressup_Default_Eye_Ball.png");
    EXPECT_EQ(v.lips_sprite->getPictureName(), "dressup_Lips_Default.png");
}

TEST_F(Layout, ChosenNumbersAndColoursArePainted) {
    // Started before the globals are set, so that open() finds a session and does not start one
    // after them.
    start();
    WhichEyeballSelect = 2;
    WhichLipSelect = 4;
    WhichHairSelect = 3;
    HairColor = 4;
    WhichEaringSelect = 5;
    // This number picks the nose ring's picture, 7 giving dressup_noseringuse_7.png, and
    // NecklaceColor tints that same sprite. The necklace sprite follows WhichNecklace_1 and
    // Necklacecolor_1.
    WhichNecklaceSelect = 7;
    NecklaceColor = 2.5f;
    // Shown on the tikka sprite.
    WhichTattoSelect = 1;
    WhichNecklace_1 = 0;
    Necklacecolor_1 = 3;  // a colour without an item: still applied, still hidden
    WhichDressSelect = 12;
    DressColor = 6;
    WhichBangalsSelect = 9;
    ASSERT_NE(open(), nullptr);
    DressUpView& v = *view;
    struct Row {
        engine::Sprite* sprite;
        const char* picture;
        bool visible;
    };
    for (Row r : {Row{v.eyeball_sprite, "dressupeyeball_use2.png", true}, Row{v.lips_sprite, "dressup_lipuse4.png", true},
                  Row{v.hair_sprite, "dressup_hairuse_3.png", true},
                  Row{v.earring_sprite, "dressup_earinguse_5.png", true},
                  Row{v.nosering_sprite, "dressup_noseringuse_7.png", true},
                  Row{v.tikka_sprite, "dressup_tikouse_1.png", true},
                  Row{v.necklace_sprite, "dressup_necklaceuse_1.png", false},
                  Row{v.dress_sprite, "dressup_dressuse_12.png", true},
                  Row{v.bangles_sprite, "dressup_bracelate_use9.png", true}}) {
        EXPECT_EQ(r.sprite->getPictureName(), r.picture) << r.sprite->getName();
        EXPECT_EQ(r.sprite->isVisible(), r.visible) << r.sprite->getName();
    }
    EXPECT_FLOAT_EQ(v.hair_sprite->getHue(), 4);
    EXPECT_FLOAT_EQ(v.nosering_sprite->getHue(), 2.5f);
    EXPECT_FLOAT_EQ(v.necklace_sprite->getHue(), 3);
    EXPECT_FLOAT_EQ(v.dress_sprite->getHue(), 6);
    EXPECT_FLOAT_EQ(v.hue_slider->getValue(), 6);  // the slider opens on the dress's colour
    EXPECT_EQ(v.tikka_sprite->getAnchorPoint(), Vec2(0.41f, 0.95f));
    EXPECT_EQ(v.bindi_sprite->getAnchorPoint(), Vec2(0.5f, 0.9f));
}

TEST_F(Layout, PositionsScalesAndZOrders) {
    ASSERT_NE(open(), nullptr);
    DressUpView& v = *view;
    // 2.6 · 44 = 114.4, so the menu button is expected at y 956 + 114.4 = 1070.4 and the bottom
    // bar at -50 - 114.4 = -164.4.
    const float inset = static_cast<float>(2.6 * QVX_I5_Height);
    // The expected rows are built from the same value, so without this check a change to it would
    // shift them unnoticed.
    ASSERT_EQ(QVX_I5_Height, 44);
    struct Row {
        engine::Node* node;
        Vec2 pos;
        float scaleX, scaleY;
        int z;
    };
    // Scale 0 marks nodes that exist but do not show yet: side buttons grow in finished mode, and
    // a category's thumbnails in the common strip grow when it is opened. The magic particles are
    // parked far off screen until a pick moves them to the item.
    const Row rows[] = {
        {v.menu_btn, {85, 956 + inset}, 1, 1, 0},
        {v.done_btn, {690, 956 + inset}, 1, 1, 0},
        {v.share_btn, {85, 817 + inset}, 0, 0, 11},
        {v.moreapp_btn, {85, 674 + inset}, 0, 0, 11},
        {v.camera_btn, {690, 956 + inset}, 0, 0, 11},
        {v.bgchange_btn, {690, 817 + inset}, 0, 0, 11},
        {v.particles_btn, {690, 674 + inset}, 0, 0, 11},
        {v.hideall_btn, {80, 315 - inset}, 1.05f, 1, 1},
        {v.capture_cover, {384, 512}, 1, 1, 150},
        {v.bottom_bar, {0, -50 - inset}, 1, 1, 3},
        {v.hue_slider, {65, 630 - inset}, 1, 1, 4},
        {v.dress_panel, {0, -2024}, 1, 1, 5},
        {v.common_panel, {0, -2024}, 1, 1, 5},
        {v.extra_panel, {0, -58}, 0, 1, 50},
        {v.character_layer, {70, 0}, 1, 1, 0},
        {v.effect_particles[3], {384, 512}, 1, 1, 10},
        {v.particle_item[2], {690, 674 + inset}, 0, 0, 7},
        {v.extra_panel_bg, {384, 299}, 1, 1, 0},
        {v.extra_control[4], {541, 301}, 1, 1, 0},
        {v.extra_control[9], {160, 354}, 1, 1, 0},
        {v.ThumbsOf(1)[25], {4160, 130.5f}, 1, 1, 0},
        {v.ThumbsOf(2)[10], {1225, 90}, 0, 0, 0},
        {v.bottom_item[5], {675, 224}, 1.05f, 1, 0},
        {v.dress_sprite, {380, 242.7f}, 1, 1, 2},
        {v.dress_particles, {380, 242.7f}, 1, 1, 2},
        {v.magic_particles, {100000, 100000}, 1, 1, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.node->getName());
        // The tolerance absorbs float rounding in the sums with the inset.
        EXPECT_NEAR(r.node->getPositionX(), r.pos.x, 1e-3);
        EXPECT_NEAR(r.node->getPositionY(), r.pos.y, 1e-3);
        EXPECT_FLOAT_EQ(r.node->getScaleX(), r.scaleX);
        EXPECT_FLOAT_EQ(r.node->getScaleY(), r.scaleY);
        EXPECT_EQ(r.node->getLocalZOrder(), r.z);
    }
    // The tag tells what a capture is for: 100 leads to the popup, 150 to sharing at once.
    EXPECT_EQ(v.camera_btn->getTag(), 100);
    EXPECT_FLOAT_EQ(v.getScaleY(), 0.8f);
    EXPECT_FLOAT_EQ(v.bg_sprite->getScaleY(), 1.3f);
    EXPECT_FLOAT_EQ(v.hue_slider->getRotation(), 90);
    EXPECT_FALSE(v.capture_cover->isVisible());
    EXPECT_EQ(v.dress_scroll->getInnerContainerSize(), engine::Size(4235, 261));
    // This is the width for categories 3 to 5; opening category 2 shrinks it to 1280.
    EXPECT_EQ(v.common_scroll->getInnerContainerSize(), engine::Size(2572.8f, 180));
    // Slots count from 1.
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(v.effect_particles[i]->isActive()) << i;
    EXPECT_FALSE(v.dress_particles->isActive());
    EXPECT_TRUE(v.loading_particles->isActive());
}

TEST_F(Layout, CategoryButtonsSlideInOneAfterAnother) {
    ASSERT_NE(open({}, false), nullptr);
    // Each button arrives 1.0 + 0.1·i + 1.0 s after creation, from 1000 units to the left.
    EXPECT_NEAR(view->bottom_item[1]->getPositionX(), 95 - 1000, 1e-3);
    // Button 1 is due at 1.0 + 0.1 + 1.0 = 2.1 s, so at 2.0 s it must still be short of 95.
    s().wait(2.0);
    EXPECT_LT(view->bottom_item[1]->getPositionX(), 94);
    // Now at about 2.12 s: button 1 is home, while button 5, due at 2.5 s, is still on its way to
    // 675.
    s().wait(0.12);
    EXPECT_FLOAT_EQ(view->bottom_item[1]->getPositionX(), 95);
    EXPECT_LT(view->bottom_item[5]->getPositionX(), 600);
    // About 2.52 s, just past the last arrival.
    s().wait(0.4);
    for (int i = 1; i <= 5; ++i)
        EXPECT_FLOAT_EQ(view->bottom_item[i]->getPositionX(), view->bottom_item_home[i].x) << i;
    EXPECT_FLOAT_EQ(view->bottom_item_home[3].x, 385);
}

TEST_F(Layout, OverlayBlocksTouchesAndTheBackKey) {
    ASSERT_NE(open({}, false), nullptr);
    // The last button arrives at 2.5 s, so a tap that does nothing here is down to the overlay and
    // not to a missing button.
    s().wait(2.6);  // the buttons are home, the overlay still up
    tapNode(view->bottom_item[1]);
    s().key(engine::KeyCode::BACK);
    // Gives a wrongly accepted tap or key time to show, and carries the clock to about 3.1 s, past
    // the overlay.
    s().wait(0.5);
    EXPECT_FALSE(view->dress_panel_open);
    EXPECT_EQ(screenName(), "DressUpView");
    // The screen's name could stay the same while a change is under way, so the transition is
    // checked too.
    EXPECT_EQ(director().getTransition(), nullptr);
    // The same tap now works, which shows that the first one was aimed correctly.
    tapNode(view->bottom_item[1]);
    s().wait(0.5);
    EXPECT_TRUE(view->dress_panel_open);
}
