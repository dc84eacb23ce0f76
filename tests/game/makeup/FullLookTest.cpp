// A whole look made only with taps, as a player would: every category, a
// recoloured hair and tiara, turned tiara, moved and scaled earrings; then the
// next button carries everything into the dress-up studio.
#include "DressUpView.h"
#include "MakeUpStudioFixture.h"

using engine::Vec2;

// category() pages forward and never back, so a test has to visit the categories in rising order;
// for one on an earlier page the loop would not run and the tap would go to a button that has slid
// out of the window.
class FullLook : public MakeUpStudio {
protected:
    void tapAndSettle(engine::Node* node, double seconds = 1.1) {
        tapNode(node);
        s().wait(seconds);
    }
    // A tap on the slider's track at a value (the minimum is at the top).
    void tapSlider(float value) {
        engine::Slider* slider = view->hue_slider;
        const float width = slider->getContentSize().width;
        // The slider is turned by 90 degrees, so its length is the local width and the conversion
        // to window space does the turning: value 4 of 10 lies at 0.4 of that width.
        const Vec2 local(width * value / slider->getMaximumValue(), slider->getContentSize().height / 2);
        const Vec2 p = slider->convertToWorldSpace(local);
        s().tap(p.x, p.y);
    }
    // Two categories share a page: 7 gives (7 - 1) / 2 = page 3, and 8 gives 7 / 2, cut to 3 as
    // well.
    void category(int c) {
        while (view->bar_page < (c - 1) / 2) tapAndSettle(view->bottom_next_btn);
        tapAndSettle(view->bottom_item[c]);
    }
};

TEST_F(FullLook, EveryChoiceReachesTheDressUpStudio) {
    ASSERT_NE(open(), nullptr);
    MakeUpView& v = *view;

    tapAndSettle(v.ThumbsOf(1)[3], 0.5);
    // The slider acts on the selected category, here the hair; the same control sets the tiara's
    // hue further down, once category 7 is selected.
    tapSlider(4);
    category(2);
    tapAndSettle(v.ThumbsOf(2)[2], 0.5);
    category(3);
    tapAndSettle(v.ThumbsOf(3)[4], 0.5);
    category(4);
    tapAndSettle(v.ThumbsOf(4)[2], 0.5);
    category(5);
    tapAndSettle(v.ThumbsOf(5)[3], 0.5);
    category(6);
    tapAndSettle(v.ThumbsOf(6)[4], 0.5);
    category(7);
    tapAndSettle(v.ThumbsOf(7)[2], 0.8);
    tapSlider(6);
    tapNode(v.extra_control[3]);
    tapNode(v.extra_control[3]);
    category(8);
    tapAndSettle(v.ThumbsOf(8)[3], 0.8);
    // Five taps should multiply the scale by 1.01 each; the three and two taps after them move the
    // earrings one unit at a time, from (384, 405) to (387, 407).
    for (int i = 0; i < 5; ++i) tapNode(v.extra_control[1]);
    for (int i = 0; i < 3; ++i) tapNode(v.extra_control[6]);
    for (int i = 0; i < 2; ++i) tapNode(v.extra_control[9]);
    category(9);
    tapAndSettle(v.ThumbsOf(9)[2], 0.5);
    category(10);
    tapAndSettle(v.ThumbsOf(10)[1], 0.8);
    category(11);
    tapAndSettle(v.ThumbsOf(11)[3], 0.8);
    category(12);
    tapAndSettle(v.ThumbsOf(12)[2], 0.5);

    ASSERT_EQ(v.next_btn->getOpacity(), 255);
    tapNode(v.next_btn);
    s().wait(1.1);
    ASSERT_EQ(screenName(), "DressUpView");

    struct Choice {
        const char* name;
        int value, expected;
    };
    for (Choice c : {Choice{"hair", WhichHairSelect, 3}, Choice{"eyeballs", WhichEyeballSelect, 2},
                     Choice{"eyelashes", WhichEyelashSelect, 4}, Choice{"eye shadow", WhichEyeshadowSelect, 2},
                     Choice{"blush", WhichBlushSelect, 3}, Choice{"lips", WhichLipSelect, 4},
                     Choice{"tiara", WhichTiaraSelect, 2}, Choice{"earrings", WhichEaringSelect, 3},
                     Choice{"nose ring", WhichNecklaceSelect, 2}, Choice{"forehead", WhichTattoSelect, 1},
                     Choice{"bindi", WhichBindi, 3}, Choice{"necklace", WhichNecklace_1, 2}})
        EXPECT_EQ(c.value, c.expected) << c.name;
    EXPECT_NEAR(HairColor, 4, 0.05);
    EXPECT_NEAR(TiaraColor, 6, 0.05);
    EXPECT_FLOAT_EQ(EaringColor, 0);
    EXPECT_FLOAT_EQ(TiaraRotation, 2);
    // Rounded to float after every step, as five separate taps would be; the result is about
    // 1.051.
    float scale = 1;
    for (int i = 0; i < 5; ++i) scale = static_cast<float>(scale * 1.01);
    EXPECT_FLOAT_EQ(EaringScale, scale);
    EXPECT_EQ(EaringPos, Vec2(387, 407));
}
