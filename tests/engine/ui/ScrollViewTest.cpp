#include <gtest/gtest.h>

#include <algorithm>

#include "UiFixture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"

using Phase = engine::EventTouch::Phase;
using Type = engine::ScrollView::EventType;

namespace {

class ScrollViewTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        picture("thumb.png", 100, 100);
    }

    // The item list of the make-up studio: 200 x 500 view, 2720 high content,
    // centred on (384, 512), so the view covers x 284..484 and y 262..762.
    engine::ScrollView* makeVertical(bool bounce = true, float innerHeight = 2720) {
        auto* v = engine::ScrollView::create();
        v->setDirection(engine::ScrollView::Direction::VERTICAL);
        v->setTouchEnabled(true);
        v->setBounceEnabled(bounce);
        v->setContentSize({200, 500});
        v->setSwallowTouches(false);
        v->setInnerContainerSize({200, innerHeight});
        v->setScrollBarEnabled(false);
        v->setAnchorPoint({0.5f, 0.5f});
        v->setPosition(384, 512);
        listen(v);
        screen->addChild(v);
        return v;
    }

    // The dress panel: 554 x 261 view, 4235 wide content.
    engine::ScrollView* makeHorizontal(bool bounce = true) {
        auto* v = engine::ScrollView::create();
        v->setDirection(engine::ScrollView::Direction::HORIZONTAL);
        v->setBounceEnabled(bounce);
        v->setContentSize({554, 261});
        v->setSwallowTouches(false);
        v->setInnerContainerSize({4235, 261});
        v->setAnchorPoint({0.5f, 0.5f});
        v->setPosition(384, 295);
        listen(v);
        screen->addChild(v);
        return v;
    }

    void listen(engine::ScrollView* v) {
        v->addEventListener([this, v](engine::Ref* sender, Type type) {
            EXPECT_EQ(sender, v);
            events.push_back(static_cast<int>(type));
            if (onEvent) onEvent(type);
        });
    }

    int count(Type t) const { return static_cast<int>(std::count(events.begin(), events.end(), static_cast<int>(t))); }
    bool has(Type t) const { return count(t) > 0; }
    // The index of the first event of type t, or −1.
    int first(Type t) const {
        auto it = std::find(events.begin(), events.end(), static_cast<int>(t));
        return it == events.end() ? -1 : static_cast<int>(it - events.begin());
    }

    std::vector<int> events;
    std::function<void(Type)> onEvent;
};

float y(const engine::ScrollView* v) { return v->getInnerContainerPosition().y; }
float x(const engine::ScrollView* v) { return v->getInnerContainerPosition().x; }

TEST_F(ScrollViewTest, ContainerStartsWithTheTopOfTheContentShowing) {
    auto* v = makeVertical();
    EXPECT_FLOAT_EQ(y(v), -2220);
    EXPECT_FLOAT_EQ(x(v), 0);
    EXPECT_EQ(v->getInnerContainerSize(), engine::Size(200, 2720));
    EXPECT_EQ(v->getInnerContainer()->getContentSize(), engine::Size(200, 2720));

    // Another order of set-up gives the same place.
    auto* w = engine::ScrollView::create();
    w->setInnerContainerSize({200, 2720});
    w->setContentSize({200, 500});
    EXPECT_FLOAT_EQ(y(w), -2220);

    // Content shorter than the view sits at its top.
    v->setInnerContainerSize({200, 300});
    EXPECT_FLOAT_EQ(y(v), 200);
    EXPECT_TRUE(events.empty());  // layout changes raise no events
}

TEST_F(ScrollViewTest, ScrollToPercentLandsOnTheContainerPositions) {
    auto* v = makeVertical(false);
    struct Case {
        float percent, expectedY;
    } cases[] = {{100, 0}, {50, -1110}, {0, -2220}, {18, -1820.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        const float start = y(v);
        v->scrollToPercentVertical(c.percent, 1.0f, false);
        frames(30);  // linear: halfway after half the time
        EXPECT_NEAR(y(v), (start + c.expectedY) / 2, 0.05);
        frames(29);
        EXPECT_TRUE(v->isAutoScrolling());
        frames(1);  // 60 frames = 1 s
        EXPECT_NEAR(y(v), c.expectedY, 1e-3);
        EXPECT_FALSE(v->isAutoScrolling());
    }
}

TEST_F(ScrollViewTest, AttenuatedScrollSlowsDownTowardsItsEnd) {
    auto* v = makeVertical();
    v->scrollToPercentVertical(100, 1.0f, true);
    frames(30);
    EXPECT_GT(y(v), -2220 + 2220 * 0.75f);  // well past halfway at half time
    frames(30);
    EXPECT_FLOAT_EQ(y(v), 0);
}

TEST_F(ScrollViewTest, ScrollPastTheEndOvershootsAndSettlesBackWithBounce) {
    auto* v = makeVertical(true);
    v->scrollToPercentVertical(108, 1.0f, false);
    float highest = y(v);
    for (int i = 0; i < 60; ++i) {
        frames(1);
        highest = std::max(highest, y(v));
    }
    EXPECT_NEAR(highest, 2220 * 0.08f, 1e-2);  // 8 % of the range past the bottom edge
    frames(static_cast<int>(engine::ScrollView::kBounceBackTime * 60));
    EXPECT_FLOAT_EQ(y(v), 0);
    EXPECT_FALSE(v->isAutoScrolling());
    // Bottom reached on the way out, then the bounce at the bottom.
    ASSERT_EQ(count(Type::SCROLL_TO_BOTTOM), 1);
    ASSERT_EQ(count(Type::BOUNCE_BOTTOM), 1);
    EXPECT_LT(first(Type::SCROLL_TO_BOTTOM), first(Type::BOUNCE_BOTTOM));
    EXPECT_FALSE(has(Type::SCROLL_TO_TOP));
    EXPECT_FALSE(has(Type::SCROLL_TO_LEFT));
}

TEST_F(ScrollViewTest, ScrollPastTheEndStopsAtTheEdgeWithoutBounce) {
    auto* v = makeVertical(false);
    v->scrollToPercentVertical(108, 1.0f, false);
    float highest = y(v);
    for (int i = 0; i < 90; ++i) {
        frames(1);
        highest = std::max(highest, y(v));
    }
    EXPECT_FLOAT_EQ(highest, 0);
    EXPECT_FLOAT_EQ(y(v), 0);
    EXPECT_EQ(count(Type::SCROLL_TO_BOTTOM), 1);
    EXPECT_FALSE(has(Type::BOUNCE_BOTTOM));
}

TEST_F(ScrollViewTest, HorizontalViewScrollsByPercentAndBouncesPastTheRightEnd) {
    auto* v = makeHorizontal();
    EXPECT_FLOAT_EQ(x(v), 0);
    EXPECT_FLOAT_EQ(y(v), 0);
    v->scrollToPercentHorizontal(14, 1.0f, false);
    frames(60);
    EXPECT_NEAR(x(v), -3681 * 0.14f, 1e-2);
    v->scrollToPercentHorizontal(100, 1.0f, false);
    frames(60);
    EXPECT_FLOAT_EQ(x(v), -3681);
    EXPECT_EQ(count(Type::SCROLL_TO_RIGHT), 1);

    events.clear();
    v->jumpToLeft();
    v->scrollToPercentHorizontal(112, 1.0f, false);
    float lowest = 0;
    for (int i = 0; i < 60 + 18; ++i) {
        frames(1);
        lowest = std::min(lowest, x(v));
    }
    EXPECT_NEAR(lowest, -3681 * 1.12f, 1e-1);
    EXPECT_FLOAT_EQ(x(v), -3681);
    EXPECT_EQ(count(Type::BOUNCE_RIGHT), 1);
    EXPECT_FALSE(has(Type::SCROLL_TO_TOP));  // no vertical events on a horizontal view
    EXPECT_FALSE(has(Type::BOUNCE_BOTTOM));
}

TEST_F(ScrollViewTest, InnerSizeChangeKeepsTheLeftEdgeAndClamps) {
    auto* v = makeHorizontal();
    v->jumpToPercentHorizontal(50);
    v->setInnerContainerSize({2572.8f, 180});
    EXPECT_NEAR(x(v), -3681 * 0.5f, 1e-2);  // still inside the new range
    v->setInnerContainerSize({1280, 180});
    EXPECT_FLOAT_EQ(x(v), 554 - 1280);  // brought back to the new right end
    v->scrollToPercentHorizontal(120, 1.0f, false);
    frames(60 + 18);
    EXPECT_FLOAT_EQ(x(v), 554 - 1280);
}

TEST_F(ScrollViewTest, JumpsStopAutomaticScrollingAndKeepTheOtherAxis) {
    auto* v = makeVertical();
    v->scrollToPercentVertical(100, 1.0f, false);
    frames(10);
    const float during = y(v);
    ASSERT_GT(during, -2220);
    v->jumpToLeft();  // a vertical view: x is already left, y stays
    EXPECT_FLOAT_EQ(y(v), during);
    EXPECT_FALSE(v->isAutoScrolling());
    frames(30);
    EXPECT_FLOAT_EQ(y(v), during);

    events.clear();
    v->jumpToTop();
    EXPECT_FLOAT_EQ(y(v), -2220);
    v->jumpToBottom();
    EXPECT_FLOAT_EQ(y(v), 0);
    EXPECT_TRUE(events.empty());  // jumps raise no events

    // On a horizontal view, jumping to the bottom keeps x and stops the scroll.
    auto* h = makeHorizontal();
    h->scrollToPercentHorizontal(50, 1.0f, false);
    frames(20);
    const float hx = x(h);
    h->jumpToBottom();
    EXPECT_FLOAT_EQ(x(h), hx);
    EXPECT_FLOAT_EQ(y(h), 0);
    frames(10);
    EXPECT_FLOAT_EQ(x(h), hx);
}

TEST_F(ScrollViewTest, JumpFromAnEdgeHandlerEndsTheOvershootOnTheEdge) {
    // The studios answer every event but scrolling by jumping to an edge.
    auto* v = makeVertical(true);
    onEvent = [v](Type t) {
        if (t != Type::SCROLLING) v->jumpToLeft();
    };
    v->scrollToPercentVertical(108, 1.0f, false);
    frames(90);
    EXPECT_FLOAT_EQ(y(v), 0);
    EXPECT_FALSE(v->isAutoScrolling());
    EXPECT_FALSE(has(Type::BOUNCE_BOTTOM));  // stopped on the edge: nothing left to settle
}

TEST_F(ScrollViewTest, DraggingMovesTheContentWithTheFingerAndRaisesScrolling) {
    auto* v = makeVertical();
    v->setInertiaScrollEnabled(false);
    drag(384, 400, 384, 500, 10, false);  // finger up by 100: content up by 100
    EXPECT_FLOAT_EQ(y(v), -2120);
    EXPECT_EQ(count(Type::SCROLLING), 10);
    EXPECT_TRUE(v->isDragging());
    touch(Phase::ENDED, 384, 500);
    frames(1);
    EXPECT_FALSE(v->isDragging());
    // The view does not swallow: the screen below heard the whole touch.
    EXPECT_EQ(screenBegan, 1);
    EXPECT_EQ(screenMoved, 10);
    EXPECT_EQ(screenEnded, 1);

    // Back down to the top: the top edge is reached once.
    events.clear();
    drag(384, 400, 384, 300, 5);
    EXPECT_FLOAT_EQ(y(v), -2220);
    EXPECT_EQ(count(Type::SCROLL_TO_TOP), 1);
    EXPECT_TRUE(has(Type::SCROLLING));
}

TEST_F(ScrollViewTest, DraggingToTheBottomEdgeRaisesItOnceWithoutBounce) {
    auto* v = makeVertical(false);
    v->setInertiaScrollEnabled(false);
    v->jumpToPercentVertical(100 - 30 / 22.2f);  // 30 above the bottom
    EXPECT_NEAR(y(v), -30, 1e-2);
    drag(384, 400, 384, 500, 10);
    EXPECT_FLOAT_EQ(y(v), 0);  // clamped at the edge
    EXPECT_EQ(count(Type::SCROLL_TO_BOTTOM), 1);
    EXPECT_EQ(count(Type::SCROLLING), 3);  // only the moves that moved the content
    frames(30);
    EXPECT_FALSE(has(Type::BOUNCE_BOTTOM));
}

TEST_F(ScrollViewTest, DragPastAnEdgeWithBounceStretchesThenSettles) {
    auto* v = makeVertical(true);
    drag(384, 500, 384, 400, 10, false);  // pull the top of the content down by 100
    EXPECT_FLOAT_EQ(y(v), -2220 - 50);   // past the edge a drag counts half
    EXPECT_FALSE(has(Type::SCROLL_TO_TOP));  // it started on the top edge
    frames(10);  // the finger rests, then lets go
    // The screen's release handler runs before the bounce is reported, so a
    // screen that locks taps on scrolling still holds its lock there.
    std::vector<int> seenAtRelease;
    onScreenEnded = [&] { seenAtRelease = events; };
    touch(Phase::ENDED, 384, 400);
    frames(1);
    ASSERT_FALSE(seenAtRelease.empty());
    EXPECT_EQ(seenAtRelease.back(), static_cast<int>(Type::SCROLLING));
    EXPECT_EQ(count(Type::BOUNCE_TOP), 1);
    frames(static_cast<int>(engine::ScrollView::kBounceBackTime * 60));
    EXPECT_FLOAT_EQ(y(v), -2220);
    EXPECT_FALSE(v->isAutoScrolling());
}

TEST_F(ScrollViewTest, FlingKeepsScrollingAfterReleaseAndComesToRest) {
    auto* v = makeVertical();
    drag(384, 300, 384, 500, 10);  // 20 units a frame: 1200 units a second
    const float atRelease = y(v);
    events.clear();
    frames(1);
    EXPECT_GT(y(v), atRelease);
    EXPECT_TRUE(has(Type::SCROLLING));
    frames(300);
    EXPECT_FALSE(v->isAutoScrolling());
    const float rest = y(v);
    EXPECT_GT(rest, atRelease + 100);
    EXPECT_LT(rest, 0);
    frames(5);
    EXPECT_FLOAT_EQ(y(v), rest);

    // A finger that rests before letting go leaves the content where it is.
    drag(384, 300, 384, 400, 5, false);
    frames(10);
    touch(Phase::ENDED, 384, 400);
    frames(1);
    const float held = y(v);
    frames(30);
    EXPECT_FLOAT_EQ(y(v), held);
}

TEST_F(ScrollViewTest, FingerCatchesAnAutomaticScroll) {
    auto* v = makeVertical();
    v->scrollToPercentVertical(100, 1.0f, false);
    frames(10);
    touch(Phase::BEGAN, 384, 500);
    frames(1);
    const float caught = y(v);
    frames(20);
    EXPECT_FLOAT_EQ(y(v), caught);
    EXPECT_FALSE(v->isAutoScrolling());
}

TEST_F(ScrollViewTest, TouchesOutsideOrWhileDisabledDoNotScroll) {
    auto* v = makeVertical();
    struct Case {
        const char* what;
        float x0, y0;
        std::function<void(bool)> apply;
    } cases[] = {
        {"begins left of the view", 250, 400, [](bool) {}},
        {"begins below the view", 384, 250, [](bool) {}},
        {"touch disabled", 384, 400, [v](bool on) { v->setTouchEnabled(!on); }},
        {"hidden", 384, 400, [v](bool on) { v->setVisible(!on); }},
        {"collapsed", 384, 400, [v](bool on) { v->setScale(on ? 0.0f : 1.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.apply(true);
        drag(c.x0, c.y0, c.x0, c.y0 + 100, 5);
        EXPECT_FLOAT_EQ(y(v), -2220);
        c.apply(false);
    }
    EXPECT_TRUE(events.empty());
}

TEST_F(ScrollViewTest, SwallowingViewKeepsTouchesFromTheScreen) {
    auto* v = makeVertical();
    v->setSwallowTouches(true);
    v->setInertiaScrollEnabled(false);
    drag(384, 400, 384, 450, 5);
    EXPECT_EQ(screenBegan, 0);
    EXPECT_FLOAT_EQ(y(v), -2170);
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheContainerAndDrawClippedToTheView) {
    auto* v = makeVertical();
    auto* thumb = engine::Sprite::create("thumb.png");
    thumb->setPosition(100, 2660);  // the first thumbnail of the list
    v->addChild(thumb);
    EXPECT_EQ(thumb->getParent(), v->getInnerContainer());
    frames(1);
    ASSERT_EQ(renderer->ops.size(), 3u);
    EXPECT_EQ(renderer->ops[0].kind, RecordingRenderer::Op::PUSH_CLIP);
    EXPECT_EQ(renderer->ops[0].clip, engine::Rect(284, 262, 200, 500));
    EXPECT_EQ(renderer->ops[1].kind, RecordingRenderer::Op::QUAD);
    EXPECT_EQ(renderer->ops[2].kind, RecordingRenderer::Op::POP_CLIP);
    // Container at y −2220 inside a view whose bottom is at 262: the thumbnail is near the top.
    EXPECT_FLOAT_EQ(renderer->ops[1].quad.bl.y, 262 - 2220 + 2660 - 50);
    EXPECT_FLOAT_EQ(renderer->ops[1].quad.bl.x, 284 + 50);

    v->removeChild(thumb);
    EXPECT_EQ(v->getInnerContainer()->getChildrenCount(), 0u);
}

TEST_F(ScrollViewTest, HandlerMayRemoveTheView) {
    auto* v = makeVertical();
    onEvent = [v](Type) { v->removeFromParent(); };
    v->scrollToPercentVertical(50, 1.0f, false);
    frames(2);
    EXPECT_EQ(screen->getChildrenCount(), 0u);

    auto* w = makeVertical();
    onEvent = [w](Type) { w->removeFromParent(); };
    drag(384, 400, 384, 500, 3);
    EXPECT_EQ(screen->getChildrenCount(), 0u);
}

}  // namespace
