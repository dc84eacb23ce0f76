// Picking thumbnails: each kind of category, every none item's own rule, the
// sounds and particle bursts, the slider reset and the colour carried over.
#include "MakeUpStudioFixture.h"

using engine::Vec2;

namespace {
using Effects = std::vector<std::string>;
const std::string kTap = "TapSound.mp3", kStar = "star.mp3";
}  // namespace

struct PickCase {
    int category, n;
    int* number;
    int expected;         // the number variable afterwards
    const char* picture;  // the item sprite's picture afterwards
    bool visible;
    Effects effects;
    const char* burst;  // particle system restarted, "" for none
    Vec2 at;            // where it was moved
    bool panelOpen, sliderShown;
};

void PrintTo(const PickCase& c, std::ostream* os) { *os << "category " << c.category << " item " << c.n; }

class Picks : public MakeUpStudio, public ::testing::WithParamInterface<PickCase> {};

engine::Sprite* ItemSprite(MakeUpView& v, int c) {
    engine::Sprite* sprites[13] = {
        nullptr,        v.hair_sprite,  v.eyeball_sprite, v.eyelash_sprite, v.eyeshadow_sprite,
        v.blush_sprite, v.lips_sprite,  v.tiara_sprite,   v.earring_sprite, v.nosering_sprite,
        v.tikka_sprite, v.bindi_sprite, v.necklace_sprite};
    return sprites[c];
}

TEST_P(Picks, SetsTheChoiceThePictureTheSoundsAndTheBurst) {
    const PickCase& c = GetParam();
    ASSERT_NE(open(), nullptr);
    if (c.category != 1) selectCategory(c.category);
    // A none item is picked over a worn item, so pick one first.
    if (c.n == MakeUpView::ThumbCountOf(c.category)) pick(c.category, 3);
    for (auto* p : {view->done_particles, view->star_particles, view->tool_particles}) p->stopSystem();
    const auto mark = audioMark();
    pick(c.category, c.n, 0);
    const std::string burst = c.burst;
    EXPECT_EQ(view->done_particles->isActive(), burst == "done");
    EXPECT_EQ(view->star_particles->isActive(), burst == "star");
    EXPECT_EQ(view->tool_particles->isActive(), burst == "tool");
    if (burst == "done") {
        EXPECT_EQ(view->done_particles->getPosition(), c.at);
    }
    if (burst == "star") {
        EXPECT_EQ(view->star_particles->getPosition(), c.at);
    }
    if (burst == "tool") {
        EXPECT_EQ(view->tool_particles->getPosition(), c.at);
    }
    s().wait(0.8);

    EXPECT_EQ(*c.number, c.expected);
    engine::Sprite* item = ItemSprite(*view, c.category);
    EXPECT_EQ(item->getPictureName(), c.picture);
    EXPECT_EQ(item->isVisible(), c.visible);
    EXPECT_EQ(effectsSince(mark), c.effects);
    EXPECT_EQ(view->extra_panel_open, c.panelOpen);
    EXPECT_EQ(view->hue_slider->isVisible(), c.sliderShown);

    // A pick wobbles its thumbnail; a none item leaves nothing wobbling.
    engine::Sprite** thumbs = view->ThumbsOf(c.category);
    const bool none = c.n == MakeUpView::ThumbCountOf(c.category);
    for (int n = 1; n <= MakeUpView::ThumbCountOf(c.category); ++n) {
        EXPECT_EQ(thumbs[n]->getNumberOfRunningActions() > 0, n == c.n && !none) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    MakeUpStudio, Picks,
    ::testing::Values(
        // plain
        PickCase{2,
                 7,
                 &WhichEyeballSelect,
                 7,
                 "makeup_eyeball_use_7.png",
                 true,
                 {kTap, kStar},
                 "tool",
                 {384, 512},
                 false,
                 false},
        PickCase{2, 21, &WhichEyeballSelect, 0, "makeup_eyeball_df.png", true, {kTap}, "", {0, 0}, false, false},
        PickCase{3, 21, &WhichEyelashSelect, 0, "makeup_eyelash_df.png", true, {kTap}, "", {0, 0}, false, false},
        // hidden until picked
        PickCase{4,
                 5,
                 &WhichEyeshadowSelect,
                 5,
                 "makeup_eyeshadow_use_5.png",
                 true,
                 {kTap, kStar},
                 "tool",
                 {384, 512},
                 false,
                 false},
        PickCase{5, 21, &WhichBlushSelect, 0, "makeup_blush_use_3.png", false, {kTap}, "", {0, 0}, false, false},
        // lips: the none item still bursts, at the lips
        PickCase{6, 21, &WhichLipSelect, 0, "makeup_charlips.png", true, {kTap}, "tool", {384, 423}, false, false},
        // hair: the none item restores hair 1 after the full pick prelude
        PickCase{
            1, 21, &WhichHairSelect, 1, "makeup_hairuse_1.png", true, {kTap, kStar}, "done", {381, 849}, false, true},
        PickCase{
            1, 9, &WhichHairSelect, 9, "makeup_hairuse_9.png", true, {kTap, kStar}, "done", {381, 849}, false, true},
        // hue with panel
        PickCase{
            7, 4, &WhichTiaraSelect, 4, "makeup_tiara_use_4.png", true, {kTap, kStar}, "star", {392, 835}, true, true},
        PickCase{7, 21, &WhichTiaraSelect, 0, "makeup_tiara_use_3.png", false, {kTap}, "", {0, 0}, false, false},
        PickCase{8,
                 5,
                 &WhichEaringSelect,
                 5,
                 "makeup_earing_use_5.png",
                 true,
                 {kTap, kStar},
                 "tool",
                 {384, 512},
                 true,
                 true},
        PickCase{10,
                 20,
                 &WhichTattoSelect,
                 20,
                 "makeup_tattouse_20.png",
                 true,
                 {kTap, kStar},
                 "star",
                 {384, 880},
                 true,
                 true},
        // bindi and necklace: only the star on a pick, only the tap on the none item
        PickCase{11, 4, &WhichBindi, 4, "makeup_bindi_use_4.png", true, {kStar}, "star", {384, 655}, true, true},
        PickCase{11, 21, &WhichBindi, 0, "makeup_bindi_use_3.png", false, {kTap}, "", {0, 0}, false, false},
        PickCase{
            12, 8, &WhichNecklace_1, 8, "makeup_necklaceuse_8.png", true, {kStar}, "star", {384, 137}, false, true},
        PickCase{12, 21, &WhichNecklace_1, 0, "makeup_necklaceuse_3.png", false, {kTap}, "", {0, 0}, false, false},
        // the nose ring's 41-item list; its none item leaves the panel open
        PickCase{9,
                 35,
                 &WhichNecklaceSelect,
                 35,
                 "makeup_necklace_use_35.png",
                 true,
                 {kTap, kStar},
                 "done",
                 {489, 496},
                 false,
                 true},
        PickCase{9, 41, &WhichNecklaceSelect, 0, "makeup_necklace_use_3.png", false, {kTap}, "", {0, 0}, false, false}),
    [](const ::testing::TestParamInfo<PickCase>& info) {
        return "category" + std::to_string(info.param.category) + "_item" + std::to_string(info.param.n);
    });

TEST_F(MakeUpStudio, NoseRingNoneItemLeavesAnOpenPanelOpen) {
    ASSERT_NE(open(), nullptr);
    selectCategory(9);
    EXPECT_EQ(view->item_scroll->getInnerContainerSize(), engine::Size(200, 5310));
    pick(9, 40);
    EXPECT_FALSE(view->extra_panel_open);  // a pick does not open it
    selectCategory(8);
    selectCategory(9);  // shown with a nose ring worn: opened
    EXPECT_TRUE(view->extra_panel_open);
    pick(9, 41);
    EXPECT_TRUE(view->extra_panel_open);
    EXPECT_FALSE(view->nosering_sprite->isVisible());
    EXPECT_FALSE(view->hue_slider->isVisible());
}

TEST_F(MakeUpStudio, EarringPickDimsTheRotationControlsUntilThePanelCloses) {
    ASSERT_NE(open(), nullptr);
    selectCategory(8);
    pick(8, 5);
    EXPECT_EQ(view->extra_control[3]->getOpacity(), 150);
    EXPECT_EQ(view->extra_control[4]->getOpacity(), 150);
    EXPECT_EQ(view->extra_control[5]->getOpacity(), 255);
    selectCategory(7);  // hides the panel
    EXPECT_EQ(view->extra_control[3]->getOpacity(), 255);
    EXPECT_EQ(view->extra_control[4]->getOpacity(), 255);
}

TEST_F(MakeUpStudio, HairNoneItemLeavesNoHighlightAndCanBeHitAgain) {
    ASSERT_NE(open(), nullptr);
    pick(1, 21);
    EXPECT_EQ(view->ThumbsOf(1)[1]->getNumberOfRunningActions(), 0u);
    const auto mark = audioMark();
    pick(1, 21);
    EXPECT_EQ(effectsSince(mark), (Effects{kTap, kStar}));
    EXPECT_EQ(WhichHairSelect, 1);
}

TEST_F(MakeUpStudio, TheWornThumbnailCannotBePickedAgain) {
    ASSERT_NE(open(), nullptr);
    selectCategory(2);
    pick(2, 6);
    const auto mark = audioMark();
    pick(2, 6);
    EXPECT_TRUE(effectsSince(mark).empty());
}

TEST_F(MakeUpStudio, SliderRecoloursTheCategoryAndAPickResetsIt) {
    ASSERT_NE(open(), nullptr);
    view->hue_slider->setValue(3.5f);  // hair
    EXPECT_FLOAT_EQ(HairColor, 3.5f);
    EXPECT_FLOAT_EQ(view->hair_sprite->getHue(), 3.5f);
    pick(1, 5);
    EXPECT_FLOAT_EQ(HairColor, 0);
    EXPECT_FLOAT_EQ(view->hair_sprite->getHue(), 0);

    selectCategory(7);
    pick(7, 2);
    view->hue_slider->setValue(12);  // clamped to the top of the range
    EXPECT_FLOAT_EQ(TiaraColor, 10);
    EXPECT_FLOAT_EQ(view->tiara_sprite->getHue(), 10);
    EXPECT_FLOAT_EQ(HairColor, 0);  // only the selected category's colour moves
    pick(7, 6);
    EXPECT_FLOAT_EQ(TiaraColor, 0);
    EXPECT_FLOAT_EQ(view->tiara_sprite->getHue(), 0);

    // The colour is carried when the category is entered again.
    view->hue_slider->setValue(4);
    selectCategory(8);
    EXPECT_FALSE(view->hue_slider->isVisible());  // no earrings worn
    EXPECT_FLOAT_EQ(TiaraColor, 4);
    selectCategory(7);
    EXPECT_FLOAT_EQ(view->hue_slider->getValue(), 4);
    EXPECT_TRUE(view->hue_slider->isVisible());
    EXPECT_FLOAT_EQ(view->tiara_sprite->getHue(), 4);

    // A none item leaves the colour as it was.
    pick(7, 21);
    EXPECT_FLOAT_EQ(TiaraColor, 4);
}

TEST_F(MakeUpStudio, CategoriesWithoutColourIgnoreTheSlider) {
    ASSERT_NE(open(), nullptr);
    selectCategory(2);
    EXPECT_FALSE(view->hue_slider->isVisible());
    view->hue_slider->setValue(6);
    EXPECT_FLOAT_EQ(HairColor, 0);
    EXPECT_FLOAT_EQ(view->hair_sprite->getHue(), 0);
}

TEST_F(MakeUpStudio, OpeningATiaraCategoryShowsSliderAndPanelOnlyWithATiaraWorn) {
    ASSERT_NE(open(), nullptr);
    selectCategory(7);
    EXPECT_FALSE(view->hue_slider->isVisible());
    EXPECT_FALSE(view->extra_panel_open);
    pick(7, 3);
    selectCategory(1);
    EXPECT_FALSE(view->extra_panel_open);
    selectCategory(7);
    EXPECT_TRUE(view->hue_slider->isVisible());
    EXPECT_TRUE(view->extra_panel_open);
    EXPECT_GT(view->ThumbsOf(7)[3]->getNumberOfRunningActions(), 0u);
}

TEST_F(MakeUpStudio, BindiThumbnailsAreSmallerInFullSizeFrames) {
    ASSERT_NE(open(), nullptr);
    selectCategory(11);
    EXPECT_FLOAT_EQ(view->ThumbsOf(11)[4]->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(view->item_frame[4]->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(view->ThumbsOf(1)[4]->getScale(), 0);
    selectCategory(12);
    EXPECT_FLOAT_EQ(view->item_frame[4]->getScale(), 0);  // the necklace list has no frames
    EXPECT_FLOAT_EQ(view->ThumbsOf(12)[4]->getScale(), 1.0f);
}

TEST_F(MakeUpStudio, CategoryChangeDuringANoneItemPulseLeavesOnlyTheNewList) {
    ASSERT_NE(open(), nullptr);
    selectCategory(3);
    pick(3, 3);
    pick(3, 21, 0);     // its 0.4 s pulse has only begun
    selectCategory(4);  // same bar page, no lock
    ASSERT_EQ(view->selected_category, 4);
    for (int c = 1; c <= MakeUpView::CategoryCount(); ++c) {
        if (c == 4) continue;
        for (int n = 1; n <= MakeUpView::ThumbCountOf(c); ++n)
            EXPECT_FLOAT_EQ(view->ThumbsOf(c)[n]->getScale(), 0) << "category " << c << " item " << n;
    }
    // The eye shadow's none item is the one under the finger, not a stale lash one.
    pick(4, 3);
    pick(4, 21);
    EXPECT_EQ(WhichEyeshadowSelect, 0);
    EXPECT_FALSE(view->eyeshadow_sprite->isVisible());
}
