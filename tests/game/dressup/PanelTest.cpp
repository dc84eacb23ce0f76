// The item panels: opening per category, paging with the arrows, closing,
// the picks of the pick table with their sounds and particles, the colour
// slider across categories, the accessory panel and the scroll lock.
#include <cmath>

#include "DressUpStudioFixture.h"

using engine::Vec2;

class Panels : public DressUpStudio {
protected:
    float panelY(int c) { return c == 1 ? view->dress_panel->getPositionY() : view->common_panel->getPositionY(); }
};

TEST_F(Panels, EachCategoryOpensItsPanelWithOnlyItsThumbnails) {
    ASSERT_NE(open(), nullptr);
    DressUpView& v = *view;
    struct Case {
        int c;
        float panelY;
        float innerW;
    };
    // Waist belts first, then bangles: the belts are hidden and the content shrinks.
    for (Case k : {Case{1, -20 - 88, 4235}, Case{3, -60 - 88, 2572.8f}, Case{2, -60 - 88, 1280},
                   Case{4, -60 - 88, 2572.8f}, Case{5, -60 - 88, 2572.8f}}) {
        SCOPED_TRACE(k.c);
        const float barY = v.bottom_bar->getPositionY();
        openCategory(k.c);
        EXPECT_EQ(v.selected_category, k.c);
        EXPECT_FLOAT_EQ(panelY(k.c), k.panelY);
        EXPECT_NEAR(v.bottom_bar->getPositionY(), barY - 2024, 1e-3);
        EXPECT_FLOAT_EQ(v.hue_slider->getPositionX(), 65);  // stays for recolouring
        EXPECT_EQ((k.c == 1 ? v.dress_scroll : v.common_scroll)->getInnerContainerSize().width, k.innerW);
        for (int c = 2; c <= 5; ++c)
            for (int i = 1; i <= DressUpView::ThumbCountOf(c); ++i)
                ASSERT_FLOAT_EQ(v.ThumbsOf(c)[i]->getScale(), c == k.c ? 1.0f : 0.0f) << c << " " << i;
        EXPECT_FALSE(v.extra_panel_open);  // nothing worn yet
        // Close icon: panel down after 0.4 + 0.3 s, the bar back up 0.4 + 0.7 s later.
        tapNode(k.c == 1 ? v.dress_close_btn : v.common_close_btn);
        EXPECT_FALSE(k.c == 1 ? v.dress_panel_open : v.common_panel_open);
        s().wait(1.15);
        EXPECT_FLOAT_EQ(panelY(k.c), k.panelY - 2024);
        EXPECT_NEAR(v.bottom_bar->getPositionY(), barY, 1e-3);
    }
}

TEST_F(Panels, ArrowsPageByTheCategorysStepAndDimAtTheEnds) {
    ASSERT_NE(open(), nullptr);
    DressUpView& v = *view;
    struct Case {
        int c, last, step;
    };
    for (Case k : {Case{1, 8, 14}, Case{2, 3, 40}, Case{3, 5, 20}}) {
        SCOPED_TRACE(k.c);
        openCategory(k.c);
        const bool dress = k.c == 1;
        engine::Sprite* next = dress ? v.dress_next_btn : v.common_next_btn;
        engine::Sprite* prev = dress ? v.dress_prev_btn : v.common_prev_btn;
        engine::ScrollView* scroll = dress ? v.dress_scroll : v.common_scroll;
        scroll->jumpToLeft();
        EXPECT_EQ(prev->getOpacity(), 150);
        tapAndWait(prev, 1.5);  // dimmed: nothing
        EXPECT_EQ(v.panel_page, 0);
        const float range = scroll->getInnerContainerSize().width - scroll->getContentSize().width;
        for (int page = 1; page <= k.last; ++page) {
            tapAndWait(next, 1.5);
            ASSERT_EQ(v.panel_page, page);
            const float percent = std::min(100.0f, static_cast<float>(k.step * page));
            EXPECT_NEAR(scroll->getInnerContainerPosition().x, -range * percent / 100, 0.5) << page;
            EXPECT_EQ(prev->getOpacity(), 255);
            EXPECT_EQ(next->getOpacity(), page == k.last ? 150 : 255);
        }
        tapAndWait(next, 1.5);  // dimmed on the last page
        EXPECT_EQ(v.panel_page, k.last);
        for (int page = k.last - 1; page >= 0; --page) tapAndWait(prev, 1.5);
        EXPECT_EQ(v.panel_page, 0);
        EXPECT_EQ(prev->getOpacity(), 150);
        EXPECT_NEAR(scroll->getInnerContainerPosition().x, 0, 0.5);
        tapAndWait(dress ? v.dress_close_btn : v.common_close_btn, 1.2);
    }
}

TEST_F(Panels, EveryPickDressesTheBrideWithItsSoundsAndParticles) {
    ASSERT_NE(open(), nullptr);
    DressUpView& v = *view;
    struct Case {
        int c, n;
        int* number;
        engine::Sprite* sprite;
        const char* picture;
        engine::ParticleSystem* particles;
        bool accessoryPanel;
        std::uint8_t turnControls;
    };
    const Case cases[] = {
        {1, 7, &WhichDressSelect, v.dress_sprite, "dressup_dressuse_7.png", v.dress_particles, false, 255},
        {2, 4, &WhichBangalsSelect, v.bangles_sprite, "dressup_bracelate_use4.png", v.magic_particles, true, 150},
        {3, 12, &WhichWaistBeltSelect, v.waistbelt_sprite, "dressup_waistbeltuse_12.png", v.complete_particles, true,
         255},
        {4, 20, &WhichNecklaceDressSelect, v.dress_necklace_sprite, "dressup_necklacedress_use20.png",
         v.change_particles, false, 255},
        {5, 3, &WhichPropsSelect, v.props_sprite, "dressup_propsuse_3.png", v.change_particles, true, 150},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.c);
        openCategory(k.c);
        v.hue_slider->setValue(5);  // the pick resets it, and the category's colour with it
        const auto mark = audioMark();
        pick(k.c, k.n, 0.1);
        EXPECT_EQ(*k.number, k.n);
        EXPECT_EQ(k.sprite->getPictureName(), k.picture);
        EXPECT_TRUE(k.sprite->isVisible());
        EXPECT_FLOAT_EQ(static_cast<SpriteWithHue*>(k.sprite)->getHue(), 0);
        EXPECT_FLOAT_EQ(v.hue_slider->getValue(), 0);
        EXPECT_TRUE(k.particles->isActive());
        // Burst where the item is (the bangles' and the changed layer's own place).
        if (k.particles != v.dress_particles && k.particles != v.complete_particles) {
            EXPECT_EQ(k.particles->getPosition(), k.sprite->getPosition());
        }
        EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"click_btn.mp3", "p1_magical.mp3"}));
        EXPECT_EQ(v.extra_panel_open, k.accessoryPanel);
        EXPECT_EQ(v.extra_control[3]->getOpacity(), k.turnControls);
        EXPECT_EQ(v.extra_control[4]->getOpacity(), k.turnControls);
        EXPECT_NE(v.ThumbsOf(k.c)[k.n]->getNumberOfRunningActions(), 0u);  // the wobble

        // The wobbling thumbnail is not idle: a second tap changes nothing.
        v.hue_slider->setValue(2);
        const auto again = audioMark();
        tapAndWait(v.ThumbsOf(k.c)[k.n], 0.1);
        EXPECT_TRUE(effectsSince(again).empty());
        EXPECT_FLOAT_EQ(v.hue_slider->getValue(), 2);
        // Another thumbnail takes the wobble over.
        const int other = k.n == 1 ? 2 : k.n - 1;
        pick(k.c, other, 0.1);
        EXPECT_EQ(*k.number, other);
        EXPECT_EQ(v.ThumbsOf(k.c)[k.n]->getNumberOfRunningActions(), 0u);
        EXPECT_FLOAT_EQ(v.ThumbsOf(k.c)[k.n]->getRotation(), 0);
        tapAndWait(k.c == 1 ? v.dress_close_btn : v.common_close_btn, 1.2);
        EXPECT_FALSE(v.extra_panel_open);
    }
    // Reopened with an accessory worn, the panel comes back with it.
    openCategory(3);
    EXPECT_TRUE(v.extra_panel_open);
}

TEST_F(Panels, SliderRecoloursTheSelectedCategoryAcrossCategoryChanges) {
    ASSERT_NE(open(), nullptr);
    DressUpView& v = *view;
    openCategory(1);
    tapSlider(4);
    s().frames(1);
    EXPECT_NEAR(DressColor, 4, 0.05);
    EXPECT_NEAR(v.dress_sprite->getHue(), DressColor, 1e-6);
    tapAndWait(v.dress_close_btn, 1.2);
    openCategory(2);
    // The slider is not reloaded: it keeps the dress's value; moving it recolours the bangles.
    EXPECT_NEAR(v.hue_slider->getValue(), 4, 0.05);
    tapSlider(7);
    s().frames(1);
    EXPECT_NEAR(BangalsColor, 7, 0.05);
    EXPECT_NEAR(v.bangles_sprite->getHue(), BangalsColor, 1e-6);
    EXPECT_NEAR(DressColor, 4, 0.05);
    EXPECT_NEAR(v.dress_sprite->getHue(), DressColor, 1e-6);
}

TEST_F(Panels, AccessoryPanelStepsTheBanglesBeltAndProps) {
    ASSERT_NE(open(), nullptr);
    DressUpView& v = *view;
    auto control = [&](int i, int times = 1) {
        for (int t = 0; t < times; ++t) tapNode(v.extra_control[i]);
    };

    openCategory(3);
    pick(3, 2);
    control(3, 2);
    control(4);
    EXPECT_FLOAT_EQ(v.waistbelt_sprite->getRotation(), 1);
    EXPECT_FLOAT_EQ(WaistBeltRotation, 1);
    control(2, 40);  // floor 0.8, compared in double precision: one step below it, then no further
    float belt = 1;
    while (belt >= 0.8) belt = static_cast<float>(belt / 1.01);
    EXPECT_FLOAT_EQ(v.waistbelt_sprite->getScale(), belt);
    EXPECT_LT(belt, 0.8f);
    EXPECT_FLOAT_EQ(WaistBeltScale, v.waistbelt_sprite->getScale());
    control(6, 3);
    control(7);
    EXPECT_EQ(WaistBeltPos, Vec2(380, 456));
    EXPECT_EQ(v.waistbelt_sprite->getPosition(), Vec2(380, 456));
    control(5);
    EXPECT_EQ(WaistBeltPos, Vec2(377, 457));
    EXPECT_FLOAT_EQ(WaistBeltScale, 1);
    EXPECT_FLOAT_EQ(WaistBeltRotation, 0);
    EXPECT_FLOAT_EQ(v.waistbelt_sprite->getRotation(), 0);
    tapAndWait(v.common_close_btn, 1.2);

    openCategory(2);
    pick(2, 1);
    control(3);  // dimmed for bangles: nothing
    control(4);
    EXPECT_FLOAT_EQ(v.bangles_sprite->getRotation(), 0);
    control(2, 5);  // floor 1.0 in single precision
    EXPECT_FLOAT_EQ(BracelateScale, 0.990099f);
    control(1, 10);
    float scale = 0.990099f;
    for (int i = 0; i < 10; ++i) scale = static_cast<float>(scale * 1.01);
    EXPECT_FLOAT_EQ(BracelateScale, scale);
    control(8, 2);
    control(9);
    EXPECT_EQ(BracelatePos, Vec2(175, 531));
    control(5);
    EXPECT_EQ(BracelatePos, Vec2(177, 530));
    EXPECT_FLOAT_EQ(BracelateScale, 1);
    tapAndWait(v.common_close_btn, 1.2);

    // Props: the node moves and scales, nothing is stored.
    const float storedScale = BracelateScale;
    openCategory(5);
    pick(5, 4);
    control(1, 3);
    control(6);
    control(3);
    EXPECT_GT(v.props_sprite->getScale(), 1.03f);
    EXPECT_EQ(v.props_sprite->getPosition(), Vec2(114, 485));
    EXPECT_FLOAT_EQ(v.props_sprite->getRotation(), 0);
    EXPECT_FLOAT_EQ(BracelateScale, storedScale);
    EXPECT_FLOAT_EQ(WaistBeltScale, 1);
    control(5);
    EXPECT_EQ(v.props_sprite->getPosition(), Vec2(113, 485));
    EXPECT_FLOAT_EQ(v.props_sprite->getScale(), 1);
    // Every control tap sounds "click_btn.mp3".
    const auto mark = audioMark();
    control(9);
    EXPECT_EQ(effectsSince(mark), std::vector<std::string>{"click_btn.mp3"});
}

TEST_F(Panels, ADragThatScrollsDoesNotPickAndAReleaseOutsideTheStripNeverPicks) {
    ASSERT_NE(open(), nullptr);
    DressUpView& v = *view;
    openCategory(1);
    v.dress_scroll->jumpToLeft();
    const Vec2 thumb = worldOf(v.ThumbsOf(1)[2]);
    s().drag(thumb.x + 150, thumb.y, thumb.x, thumb.y, 0.3);  // ends on thumbnail 2
    EXPECT_EQ(WhichDressSelect, 1);
    EXPECT_NE(v.bg_sprite->getNumberOfRunningActions(), 0u);  // the scroll lock
    s().wait(1.5);
    // Released below the strip (y under 119 − 132 in the layer): no pick.
    v.dress_scroll->jumpToLeft();
    v.ThumbsOf(1)[3]->setPositionY(-100);  // moved under the strip line for this check
    tapNode(v.ThumbsOf(1)[3]);
    s().frames(1);
    EXPECT_EQ(WhichDressSelect, 1);
    v.ThumbsOf(1)[3]->setPositionY(130.5f);
    pick(1, 3);
    EXPECT_EQ(WhichDressSelect, 3);
}
