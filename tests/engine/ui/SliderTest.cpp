#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Slider.h"

using Phase = engine::EventTouch::Phase;

namespace {

// A 200 x 20 track with a 30 x 30 thumb, range 0..10, like the colour slider.
class SliderTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        picture("track.png", 200, 20);
        picture("thumb.png", 30, 30);
        slider = engine::Slider::create("track.png", "thumb.png");
        slider->setMinimumValue(0);
        slider->setMaximumValue(10);
        slider->setValue(0);
        slider->addEventListener([this](engine::Ref* sender, engine::Slider::EventType type) {
            EXPECT_EQ(sender, slider);
            EXPECT_EQ(type, engine::Slider::EventType::ON_VALUE_CHANGED);
            values.push_back(slider->getValue());
        });
        slider->setPosition(384, 512);  // track from x 284 to 484
        screen->addChild(slider);
        frames(1);
    }
    engine::Slider* slider = nullptr;
    std::vector<float> values;  // value at each event
};

TEST_F(SliderTest, SetValueFromCodeRaisesExactlyOneEventAndClamps) {
    slider->setValue(12);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_FLOAT_EQ(values[0], 10);
    EXPECT_FLOAT_EQ(slider->getValue(), 10);

    slider->setValue(-3);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_FLOAT_EQ(slider->getValue(), 0);

    // The same value again still reports, so a caller can rely on the handler running.
    slider->setValue(0);
    EXPECT_EQ(values.size(), 3u);

    EXPECT_FLOAT_EQ(slider->getMinimumValue(), 0);
    EXPECT_FLOAT_EQ(slider->getMaximumValue(), 10);
    EXPECT_EQ(slider->getContentSize(), engine::Size(200, 20));
}

TEST_F(SliderTest, NarrowingTheRangeReclampsWithoutAnEvent) {
    slider->setValue(8);
    values.clear();
    slider->setMaximumValue(5);
    EXPECT_FLOAT_EQ(slider->getValue(), 5);
    EXPECT_TRUE(values.empty());
}

TEST_F(SliderTest, TouchSetsTheValueWhereItIsAlongTheTrack) {
    tap(384 + 50, 512);  // three quarters along
    ASSERT_FALSE(values.empty());
    EXPECT_FLOAT_EQ(slider->getValue(), 7.5f);
    EXPECT_EQ(values.size(), 1u);  // began and ended at the same place: one change

    // Dragging past the left end stops at the minimum; each change raises an event.
    values.clear();
    drag(384 + 50, 512, 200, 512, 4);
    EXPECT_FLOAT_EQ(slider->getValue(), 0);
    EXPECT_EQ(values.size(), 3u);  // the last move, already at the end, changes nothing
    EXPECT_FLOAT_EQ(values.back(), 0);
}

TEST_F(SliderTest, RotatedSliderConvertsTouchesIntoItsOwnSpace) {
    // Stood up like the colour slider: +90 degrees turns its minimum end to the top.
    slider->setPosition(65, 599);
    slider->setRotation(90);
    struct Case {
        float y, value;
    } cases[] = {{699, 0}, {649, 2.5f}, {599, 5}, {519, 9}, {499, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        tap(65, c.y);
        EXPECT_NEAR(slider->getValue(), c.value, 1e-4);
    }
    // Beside the standing track (it is only 20 wide now) the touch misses.
    const int before = screenBegan;
    tap(65 + 40, 649);
    EXPECT_NEAR(slider->getValue(), 10, 1e-4);
    EXPECT_EQ(screenBegan, before + 1);
}

TEST_F(SliderTest, ClaimsAndSwallowsTouchesThatBeginOnIt) {
    drag(300, 512, 500, 700, 3);  // begins on the track, ends far off it
    EXPECT_EQ(screenBegan, 0);
    EXPECT_EQ(screenMoved, 0);
    EXPECT_EQ(screenEnded, 0);
    EXPECT_FLOAT_EQ(slider->getValue(), 10);  // followed the finger to the end

    values.clear();
    drag(384, 300, 384, 512, 3);  // begins off the slider, moves over it
    EXPECT_EQ(screenBegan, 1);
    EXPECT_EQ(screenEnded, 1);
    EXPECT_TRUE(values.empty());
}

TEST_F(SliderTest, TheThumbCountsAsPartOfTheSlider) {
    slider->setValue(5);
    // 12 above the track's middle: off the 20-high track, on the 30-high thumb.
    tap(384, 512 + 12);
    EXPECT_EQ(screenBegan, 0);
    tap(300, 512 + 12);  // same height away from the thumb: a miss
    EXPECT_EQ(screenBegan, 1);
}

TEST_F(SliderTest, HiddenCollapsedOrDisabledSliderLetsTouchesThrough) {
    struct Case {
        const char* what;
        std::function<void(bool)> apply;
    } cases[] = {
        {"hidden", [this](bool on) { slider->setVisible(!on); }},
        {"parent hidden", [this](bool on) { screen->setVisible(!on); }},
        {"scale 0", [this](bool on) { slider->setScale(on ? 0.0f : 1.0f); }},
        {"disabled", [this](bool on) { slider->setEnabled(!on); }},
        {"touch disabled", [this](bool on) { slider->setTouchEnabled(!on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        values.clear();
        const int before = screenBegan;
        c.apply(true);
        tap(384 + 50, 512);
        EXPECT_TRUE(values.empty());
        EXPECT_EQ(screenBegan, before + 1);
        c.apply(false);
    }
    tap(384 + 50, 512);
    EXPECT_FLOAT_EQ(slider->getValue(), 7.5f);
}

TEST_F(SliderTest, DrawsTrackProgressUpToTheValueAndThumb) {
    slider->setValue(2.5f);
    frames(1);
    const auto quads = renderer->quads();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(quads[0].bl.x, 284);  // track
    EXPECT_FLOAT_EQ(quads[0].br.x, 484);
    EXPECT_FLOAT_EQ(quads[1].bl.x, 284);  // progress: a quarter
    EXPECT_FLOAT_EQ(quads[1].br.x, 334);
    EXPECT_FLOAT_EQ(quads[2].bl.x, 334 - 15);  // thumb centred on the value
    EXPECT_FLOAT_EQ(quads[2].bl.y, 512 - 15);
}

TEST_F(SliderTest, HandlerMayRemoveTheSliderDuringATouch) {
    slider->addEventListener([this](engine::Ref*, engine::Slider::EventType) { slider->removeFromParent(); });
    drag(300, 512, 400, 512, 2);
    EXPECT_EQ(screen->getChildrenCount(), 0u);
}

TEST_F(SliderTest, RemovedAndAddedAgainStillTakesTouches) {
    slider->retain();
    slider->removeFromParent();  // clean-up drops its listener
    screen->addChild(slider);
    slider->release();
    tap(384 + 50, 512);
    EXPECT_FLOAT_EQ(slider->getValue(), 7.5f);
}

}  // namespace
