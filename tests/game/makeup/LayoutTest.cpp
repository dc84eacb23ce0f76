// What the studio opens with: positions with their window-unit terms, scales,
// z-orders, parents and visibility; and the bride built from the shared state.
#include "Loading_screen.h"
#include "MakeUpStudioFixture.h"
#include "engine/platform/UserDefault.h"

using engine::Vec2;

namespace {
const float kInset = static_cast<float>(2.6 * 44);  // 2.6·QVX_I5_Height in portrait
}

// Table-driven: a node passes when its parent, its position within that parent and its z-order all
// match. Positions are in the parent's space, so a node hung under the wrong parent fails even if
// its numbers are right.
TEST_F(MakeUpStudio, OpensWithItsFurnitureAtTheDesignPoints) {
    ASSERT_NE(open(), nullptr);
    // The expected positions below have 44 written into them, so a different inset must stop the
    // test here instead of failing row after row.
    ASSERT_EQ(QVX_I5_Height, 44);
    struct Case {
        engine::Node* node;
        engine::Node* parent;
        float x, y;
        int z;
    };
    MakeUpView& v = *view;
    // Bar buttons carry their page's shift of 768 units in x: item 9 is on page (9 - 1) / 2 = 4,
    // hence 3072, and item 12 on page 5, hence 3840. In the list y counts up from the bottom, so
    // the first thumbnail has the highest value: in category 9 it falls from 5253 to 53 over 40
    // steps, 130 units an item.
    const Case cases[] = {
        {v.menu_btn, &v, 85, static_cast<float>(956 + 2.6 * 44), 0},
        {v.next_btn, &v, static_cast<float>(561 + 2.6 * 44), static_cast<float>(956 + 2.6 * 44), 3},
        {v.bottom_bar, &v, 0, -kInset, 7},
        {v.bottom_bar_bg, &v, 384, static_cast<float>(129 + 5 - 2.6 * 44), 6},
        {v.bottom_next_btn, &v, 712, static_cast<float>(172 + 5 - 2.6 * 44), 7},
        {v.bottom_prev_btn, &v, 56, static_cast<float>(172 + 5 - 2.6 * 44), 7},
        {v.bottom_item[1], v.bottom_bar, 245, 178, 0},
        {v.bottom_item[3], v.bottom_bar, 240 + 768, 225, 0},
        {v.bottom_item[9], v.bottom_bar, 532 - 15 + 3072, 187, 0},
        {v.bottom_item[10], v.bottom_bar, 240 + 15 + 3072, 187, 0},
        {v.bottom_item[12], v.bottom_bar, 532 - 15 + 3840, 187, 0},
        {v.side_panel_bg, v.side_panel, 691, 620, 0},
        {v.side_down_btn, v.side_panel, 710, 306, 3},
        {v.side_up_btn, v.side_panel, 710, 934, 3},
        {v.item_scroll, v.side_panel, 705, 620, 0},
        {v.item_frame[1], v.item_scroll->getInnerContainer(), 100, 2660, 0},
        {v.ThumbsOf(7)[1], v.item_scroll->getInnerContainer(), 93, 2665, 0},
        {v.ThumbsOf(4)[21], v.item_scroll->getInnerContainer(), 98, 63, 0},
        {v.ThumbsOf(12)[21], v.item_scroll->getInnerContainer(), 100, 60, 0},
        {v.ThumbsOf(9)[1], v.item_scroll->getInnerContainer(), 100, 5253, 0},
        {v.ThumbsOf(9)[41], v.item_scroll->getInnerContainer(), 100, 53, 0},
        {v.hue_slider, &v, 65, 599, 0},
        {v.extra_panel, &v, 22, static_cast<float>(-1.3 * 44), 50},
        {v.extra_panel_bg, v.extra_panel, 356, 289, 0},
        {v.extra_control[5], v.extra_panel, 599, 291, 0},
        {v.extra_control[7], v.extra_panel, 132, 241, 0},
        {v.extra_control[8], v.extra_panel, 79, 292, 0},
        {v.extra_control[9], v.extra_panel, 132, 344, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node->getName());
        EXPECT_EQ(c.node->getParent(), c.parent);
        EXPECT_FLOAT_EQ(c.node->getPositionX(), c.x);
        EXPECT_FLOAT_EQ(c.node->getPositionY(), c.y);
        EXPECT_EQ(c.node->getLocalZOrder(), c.z);
    }
    // Opacity stands for a button's state: 0 is hidden, 150 dimmed and 255 usable. The studio
    // opens on the first page and at the top of the list, so the two backward arrows are dimmed
    // and the next button is hidden.
    EXPECT_EQ(v.next_btn->getOpacity(), 0);
    EXPECT_EQ(v.bottom_prev_btn->getOpacity(), 150);
    EXPECT_TRUE(v.bottom_prev_btn->isFlippedX());
    EXPECT_EQ(v.side_up_btn->getOpacity(), 150);
    EXPECT_FLOAT_EQ(v.side_up_btn->getRotation(), 90);
    EXPECT_FLOAT_EQ(v.hue_slider->getRotation(), 90);
    EXPECT_FLOAT_EQ(v.hue_slider->getMaximumValue(), 10);
    EXPECT_TRUE(v.hue_slider->isVisible());
    // The closed panel is squeezed to no width, not hidden by its visibility flag, so its state is
    // read from the scale and from extra_panel_open.
    EXPECT_FLOAT_EQ(v.extra_panel->getScaleX(), 0);
    EXPECT_FALSE(v.extra_panel_open);
    EXPECT_TRUE(v.extra_control[9]->isFlippedX());
    EXPECT_FLOAT_EQ(v.extra_control[9]->getRotation(), 90);
    // Height for the 21 hair thumbnails; the longer list of category 9 needs more.
    EXPECT_EQ(v.item_scroll->getInnerContainerSize(), engine::Size(200, 2720));
    EXPECT_FLOAT_EQ(v.getScaleY(), 0.8f);
    EXPECT_FLOAT_EQ(v.bg_sprite->getScaleY(), 1.3f);
    EXPECT_EQ(v.selected_category, 1);
    EXPECT_EQ(v.bar_page, 0);
    // Names follow the members; array entries carry their index.
    EXPECT_EQ(v.ThumbsOf(8)[5]->getName(), "earring_thumb[5]");
    EXPECT_EQ(v.bottom_item[3]->getName(), "bottom_item[3]");
    EXPECT_EQ(v.tool_particles->getName(), "tool_particles");
}

// Every list lives in the same scroll container and their thumbnails overlap, so a list that is
// not shown must offer nothing to touch. The test judges this by the width of the bounding box,
// and the comparison works both ways: hair thumbnails must have a width, the others must have
// none.
TEST_F(MakeUpStudio, OnlyTheHairListCanBeHitAfterCreation) {
    ASSERT_NE(open(), nullptr);
    for (int c = 1; c <= MakeUpView::CategoryCount(); ++c) {
        SCOPED_TRACE(c);
        for (int n = 1; n <= MakeUpView::ThumbCountOf(c); ++n) {
            const bool shown = c == 1;
            EXPECT_EQ(view->ThumbsOf(c)[n]->getBoundingBox().size.width > 0, shown) << n;
        }
    }
    // The hair button pulses, the worn hair wobbles.
    EXPECT_GT(view->bottom_item[1]->getNumberOfRunningActions(), 0u);
    EXPECT_GT(view->ThumbsOf(1)[1]->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(view->ThumbsOf(1)[2]->getNumberOfRunningActions(), 0u);
}

// Nothing is set before open(), which starts the session itself, so the bride shows the state of a
// new game: hair 1, the plain eye and lip pictures, and no accessory.
TEST_F(MakeUpStudio, FreshBrideShowsDefaultsAndHidesEveryAccessory) {
    ASSERT_NE(open(), nullptr);
    MakeUpView& v = *view;
    EXPECT_EQ(v.hair_sprite->getPictureName(), "makeup_hairuse_1.png");
    EXPECT_EQ(v.eyeball_sprite->getPictureName(), "makeup_eyeball_df.png");
    EXPECT_EQ(v.eyelash_sprite->getPictureName(), "makeup_eyelash_df.png");
    EXPECT_EQ(v.lips_sprite->getPictureName(), "makeup_charlips.png");
    // The casts give the braced list one element type, without which the loop could not deduce it
    // from differing sprite classes.
    for (engine::Node* hidden :
         {static_cast<engine::Node*>(v.eyeshadow_sprite), static_cast<engine::Node*>(v.blush_sprite),
          static_cast<engine::Node*>(v.earring_sprite), static_cast<engine::Node*>(v.nosering_sprite),
          static_cast<engine::Node*>(v.necklace_sprite), static_cast<engine::Node*>(v.tikka_sprite),
          static_cast<engine::Node*>(v.tiara_sprite), static_cast<engine::Node*>(v.bindi_sprite)})
        EXPECT_FALSE(hidden->isVisible()) << hidden->getName();
    EXPECT_EQ(v.body_sprite->getLocalZOrder(), 1);
    EXPECT_EQ(v.eye_white_sprite->getLocalZOrder(), 0);
    EXPECT_EQ(v.hair_sprite->getLocalZOrder(), 2);
    EXPECT_EQ(v.star_particles->getPosition(), Vec2(384, 880));
    // The idle tool effect is parked far outside the window, so its position says nothing about
    // any tool until it is moved.
    EXPECT_EQ(v.tool_particles->getPosition(), Vec2(100000, 100000));
    for (auto* p : {v.done_particles, v.star_particles, v.tool_particles}) EXPECT_FALSE(p->isActive());
    // The anchor is the point of the picture that lands on the node's position, and the pivot for
    // scaling and turning; both of these lie close to the top edge.
    EXPECT_EQ(v.tikka_sprite->getAnchorPoint(), Vec2(0.41f, 0.95f));
    EXPECT_EQ(v.bindi_sprite->getAnchorPoint(), Vec2(0.5f, 0.9f));
}

// start() has to come first: open() starts a session when there is none, and here it must find
// one, so that the values set in between are what the new view reads.
TEST_F(MakeUpStudio, BrideIsComposedFromTheSharedStateWithPositionsReset) {
    start();
    WhichEaringSelect = 5;
    EaringScale = 1.2f;
    // Far from the design point on purpose. The view must ignore it and write its own start
    // position back to the shared state, while scale, rotation and hue are kept; TiaraPos below is
    // tested the same way.
    EaringPos = Vec2(10, 10);
    WhichHairSelect = 4;
    HairColor = 2.5f;
    WhichTiaraSelect = 3;
    TiaraRotation = 7;
    TiaraPos = Vec2(1, 1);
    WhichEyeshadowSelect = 2;
    ASSERT_NE(open(), nullptr);
    MakeUpView& v = *view;
    EXPECT_EQ(v.earring_sprite->getPictureName(), "makeup_earing_use_5.png");
    EXPECT_TRUE(v.earring_sprite->isVisible());
    EXPECT_EQ(v.earring_sprite->getPosition(), Vec2(384, 405));
    EXPECT_EQ(EaringPos, Vec2(384, 405));
    EXPECT_FLOAT_EQ(v.earring_sprite->getScale(), 1.2f);
    EXPECT_EQ(v.hair_sprite->getPictureName(), "makeup_hairuse_4.png");
    EXPECT_FLOAT_EQ(v.hair_sprite->getHue(), 2.5f);
    // Hair is the category selected at opening, so the slider has to start at the hair's stored
    // hue and not at 0.
    EXPECT_FLOAT_EQ(v.hue_slider->getValue(), 2.5f);
    EXPECT_GT(v.ThumbsOf(1)[4]->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(v.tiara_sprite->isVisible());
    EXPECT_FLOAT_EQ(v.tiara_sprite->getRotation(), 7);
    EXPECT_EQ(TiaraPos, Vec2(392, 835));
    EXPECT_TRUE(v.eyeshadow_sprite->isVisible());
    EXPECT_EQ(v.eyeshadow_sprite->getPictureName(), "makeup_eyeshadow_use_2.png");
}

// The second open() reuses the session and builds a new scene, so the stored value is read again:
// 0 while nothing is stored, then 17.
TEST_F(MakeUpStudio, ReadsTheStoredReviewDayAtCreation) {
    start();
    EXPECT_NE(open(), nullptr);
    EXPECT_EQ(display_rate_popup, 0);
    engine::UserDefault::getInstance()->setIntegerForKey("display_rate_popup", 17);
    EXPECT_NE(open(), nullptr);
    EXPECT_EQ(display_rate_popup, 17);
}

TEST_F(MakeUpStudio, BackKeyIsIgnoredDuringTheOverlayThenLeavesWithoutSound) {
    // With the wait turned off the overlay is still up. One second later the key must do nothing;
    // two more seconds and the same key leaves.
    ASSERT_NE(open({}, false), nullptr);
    EXPECT_TRUE(isLoading);
    s().wait(1.0);
    s().key(engine::KeyCode::BACK);
    s().frames(2);
    EXPECT_EQ(director().getTransition(), nullptr);
    s().wait(2.0);
    EXPECT_FALSE(isLoading);
    // Marks the end of the audio record just before the key that counts, so that earlier sounds
    // cannot spoil the check for silence.
    const auto mark = audioMark();
    s().key(engine::KeyCode::BACK);
    s().frames(2);
    ASSERT_NE(director().getTransition(), nullptr);
    // Input delivery is off while the screens change, so a second key or tap cannot start another
    // way out.
    EXPECT_FALSE(director().getEventDispatcher()->isDelivering());
    s().wait(1.1);
    EXPECT_EQ(screenName(), "LevelScreen");
    EXPECT_TRUE(effectsSince(mark).empty());
}

// Drags on the slider (0.1 to 0.9 of its track) and up the item list.
TEST_F(MakeUpStudio, SliderAndListIgnoreDragsUnderTheOverlay) {
    ASSERT_NE(open({}, false), nullptr);
    ASSERT_TRUE(isLoading);
    engine::Slider* slider = view->hue_slider;
    const engine::Size track = slider->getContentSize();
    const engine::Vec2 from = slider->convertToWorldSpace(engine::Vec2(track.width * 0.1f, track.height / 2));
    const engine::Vec2 to = slider->convertToWorldSpace(engine::Vec2(track.width * 0.9f, track.height / 2));
    const engine::Vec2 list = worldOf(view->item_scroll);
    auto dragBoth = [&] {
        s().drag(from.x, from.y, to.x, to.y, 0.3);
        // From 150 units below the middle of the list to 150 above; with y pointing up, this pulls
        // later items into view.
        s().drag(list.x, list.y - 150, list.x, list.y + 150, 0.3);
        s().frames(2);
    };
    const engine::Vec2 top = view->item_scroll->getInnerContainerPosition();
    dragBoth();
    EXPECT_TRUE(isLoading);
    EXPECT_FLOAT_EQ(slider->getValue(), 0);
    EXPECT_FLOAT_EQ(HairColor, 0);
    EXPECT_FLOAT_EQ(view->hair_sprite->getHue(), 0);
    EXPECT_EQ(view->item_scroll->getInnerContainerPosition(), top);

    s().wait(3.0);  // the overlay goes: the same drags now work
    ASSERT_FALSE(isLoading);
    dragBoth();
    EXPECT_GT(HairColor, 0);
    EXPECT_NE(view->item_scroll->getInnerContainerPosition(), top);
}

// 99 and 30 lie beyond the 21 thumbnails of their lists. The view must come up without using them
// as an index, leave all thumbnails still, and open the tiara's panel as for a valid choice.
TEST_F(MakeUpStudio, ChoicesOutsideTheListsOpenWithoutAHighlight) {
    start();
    WhichHairSelect = 99;
    WhichTiaraSelect = 30;
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(view->hair_sprite->getPictureName(), "makeup_hairuse_99.png");  // missing: drawn as nothing
    selectCategory(7);
    for (int n = 1; n <= 21; ++n) EXPECT_EQ(view->ThumbsOf(7)[n]->getNumberOfRunningActions(), 0u) << n;
    EXPECT_TRUE(view->extra_panel_open);
}
