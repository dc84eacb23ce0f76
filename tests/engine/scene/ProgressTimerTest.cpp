/*
 * Checks a bar-type progress timer from its geometry to the quads it draws and the actions that
 * drive it. Midpoint, change rate and percentage decide the visible rectangle; a rendered frame
 * then turns it into one quad with matching texture coordinates, or none when nothing shows. The
 * action tests step 60 frames to the second and read the percentage back. The fixture's timer
 * hangs under the screen node, so opacity set there reaches it.
 */
#include <gtest/gtest.h>

#include "engine/ui/UiFixture.h"
#include "engine/actions/ProgressActions.h"
#include "engine/base/Log.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

namespace {

// One row of the geometry table: the three settings and the rectangle they should leave visible.
struct BarCase {
    const char* what;
    engine::Vec2 midpoint, rate;
    float percentage;
    engine::Rect expected;  // in the 200 x 20 content rectangle
};

class ProgressTimerTest : public UiFixture {
protected:
    // The picture is made before the sprite that names it. The timer is centred on (384, 512),
    // which the drawing test's coordinates rely on.
    void SetUp() override {
        UiFixture::SetUp();
        picture("bar.png", 200, 20);
        timer = engine::ProgressTimer::create(engine::Sprite::create("bar.png"));
        timer->setType(engine::ProgressTimer::Type::BAR);
        timer->setPosition(384, 512);
        screen->addChild(timer);
    }
    engine::ProgressTimer* timer = nullptr;
};

TEST_F(ProgressTimerTest, BarShowsThePartSetByMidpointRateAndPercentage) {
    // Per axis, the visible share is 1 - rate + rate * percentage / 100, and the midpoint splits
    // what is left over. Third row: half of 200 x 20 is 100 x 10, with 0.5 * 100 = 50 and 0.5 * 10
    // = 5 as the origin. Fifth row: at 0 percent a rate of 0.5 still leaves half the width.
    const BarCase cases[] = {
        {"grows from the left, height fixed", {0, 1}, {1, 0}, 25, {0, 0, 50, 20}},
        {"grows from the right", {1, 0}, {1, 0}, 25, {150, 0, 50, 20}},
        {"grows from the middle on both axes", {0.5f, 0.5f}, {1, 1}, 50, {50, 5, 100, 10}},
        {"grows upwards, width fixed", {0, 0}, {0, 1}, 40, {0, 0, 200, 8}},
        {"half rate: half the bar always shows", {0, 0}, {0.5f, 0}, 0, {0, 0, 100, 20}},
        {"above 100 is full", {0, 1}, {1, 0}, 150, {0, 0, 200, 20}},
        {"below 0 is empty", {0, 1}, {1, 0}, -5, {0, 0, 0, 20}},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.what);
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percentage);
        const engine::Rect r = timer->visibleRect();
        EXPECT_FLOAT_EQ(r.origin.x, c.expected.origin.x);
        EXPECT_FLOAT_EQ(r.origin.y, c.expected.origin.y);
        EXPECT_FLOAT_EQ(r.size.width, c.expected.size.width);
        EXPECT_FLOAT_EQ(r.size.height, c.expected.size.height);
    }
    // Relies on the -5 row being last: the percentage reads back as 0, not as the value passed in.
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0);
}

TEST_F(ProgressTimerTest, DrawsTheLeftPartWithTextureCoordinatesCut) {
    timer->setMidpoint({0, 1});
    timer->setBarChangeRate({1, 0});
    timer->setPercentage(25);
    timer->setScale(2, 1);  // the game scales the bar per axis
    frames(1);
    const auto quads = renderer->quads();
    ASSERT_EQ(quads.size(), 1u);
    const engine::Quad& q = quads[0];
    // Content 200 x 20 centred on (384, 512), twice as wide: x from 184, a quarter of 400 drawn.
    EXPECT_FLOAT_EQ(q.bl.x, 184);
    EXPECT_FLOAT_EQ(q.br.x, 284);
    // The vertical scale is 1, so the height stays 20: 512 - 10 to 512 + 10.
    EXPECT_FLOAT_EQ(q.bl.y, 502);
    EXPECT_FLOAT_EQ(q.tl.y, 522);
    EXPECT_FLOAT_EQ(q.bl.u, 0);
    // The picture is cut, not squeezed: a quarter of the bar takes a quarter of the texture.
    EXPECT_FLOAT_EQ(q.br.u, 0.25f);
    EXPECT_FLOAT_EQ(q.tl.v, 0);  // top row of the picture at the top
    EXPECT_FLOAT_EQ(q.bl.v, 1);

    // Flipping swaps the texture direction but not the side that fills, so u runs from 1 down to
    // 0.75.
    timer->getSprite()->setFlippedX(true);
    frames(1);
    ASSERT_EQ(renderer->quads().size(), 1u);
    EXPECT_FLOAT_EQ(renderer->quads()[0].bl.u, 1);  // mirrored: the picture's right end shows on the left
    EXPECT_FLOAT_EQ(renderer->quads()[0].br.u, 0.75f);

    timer->setPercentage(0);
    frames(1);
    EXPECT_TRUE(renderer->quads().empty());
}

// Opacity is set on the parent only; the timer's own is left alone. At 0 the quad is dropped, not
// drawn transparent.
TEST_F(ProgressTimerTest, OpacityCascadesIntoTheDrawnBar) {
    timer->setPercentage(100);
    screen->setOpacity(128);
    frames(1);
    ASSERT_EQ(renderer->quads().size(), 1u);
    EXPECT_EQ(renderer->quads()[0].bl.color.a, 128);
    screen->setOpacity(0);
    frames(1);
    EXPECT_TRUE(renderer->quads().empty());
}

TEST_F(ProgressTimerTest, ProgressFromToFillsOverItsDurationInFrames) {
    timer->setPercentage(0);
    timer->runAction(engine::ProgressFromTo::create(1.5f, 0, 100));
    frames(45);
    EXPECT_NEAR(timer->getPercentage(), 50, 1e-3);
    // 89 of 90 frames are done, about 98.9 percent, so the action must still be running.
    frames(44);
    EXPECT_LT(timer->getPercentage(), 100);
    EXPECT_EQ(timer->getNumberOfRunningActions(), 1u);
    frames(1);  // frame 90 = 1.5 s
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
    EXPECT_EQ(timer->getNumberOfRunningActions(), 0u);
}

TEST_F(ProgressTimerTest, ProgressToStartsFromTheCurrentPercentage) {
    timer->setPercentage(40);
    // Only the target is given. Halfway from 40 to 60 is 50; a start from 0 would give 30 here.
    timer->runAction(engine::ProgressTo::create(1.0f, 60));
    frames(30);
    EXPECT_NEAR(timer->getPercentage(), 50, 1e-3);
    frames(30);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 60);
}

TEST_F(ProgressTimerTest, ProgressActionOnAnotherNodeIsLoggedAndHarmless) {
    std::vector<std::string> lines;
    auto previous = engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    auto* sprite = engine::Sprite::create("bar.png");
    screen->addChild(sprite);
    sprite->runAction(engine::ProgressFromTo::create(0.5f, 0, 100));
    // 0.5 s is 30 frames, so the action has run out by now, and the many updates still leave a
    // single log line.
    frames(40);
    engine::setLogSink(previous);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("not a progress timer"), std::string::npos);
}

TEST_F(ProgressTimerTest, MissingPictureDrawsNothingAndHasNoSize) {
    auto* empty = engine::ProgressTimer::create(engine::Sprite::create("no-such.png"));
    ASSERT_NE(empty, nullptr);
    empty->setPercentage(100);
    screen->addChild(empty);
    // Hides the fixture's own bar, so a quad could only come from the timers without a picture.
    timer->setVisible(false);
    frames(1);
    EXPECT_TRUE(renderer->quads().empty());
    EXPECT_EQ(empty->getContentSize(), engine::Size::ZERO);

    auto* none = engine::ProgressTimer::create(nullptr);
    ASSERT_NE(none, nullptr);
    screen->addChild(none);
    frames(1);
    EXPECT_TRUE(renderer->quads().empty());
}

}  // namespace
