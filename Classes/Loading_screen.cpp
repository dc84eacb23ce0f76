/*
 * Covers a screen with an animated loading picture and takes itself away when its bar's action
 * sequence ends. init() raises isLoading and remove_fromm_parent() lowers it, so screens that test
 * the flag stay idle in between. No real loading is measured: the bar runs on fixed times. Touches
 * and keys are received but trigger nothing here.
 */
#include "Loading_screen.h"

#include <string>

#include "GameState.h"
#include "ScreenCommon.h"
#include "engine/base/Log.h"

using namespace engine;

Scene* Loading_screen::createScene() { return CreateScreenScene<Loading_screen>(); }
Loading_screen* Loading_screen::create() { return CreateScreen<Loading_screen>(); }

bool Loading_screen::init() {
    if (!Layer::init()) return false;
    // Set after the base init has succeeded; on a failure above, no sequence would run to clear it
    // again.
    isLoading = true;

    const float sx = LayoutSX(), sy = LayoutSY(), u = LayoutU();
    // Takes the member by reference so that the caller's pointer is filled. Coordinates are design
    // units, scaled here.
    auto make = [&](Sprite*& member, const char* name, const char* file, float x, float y) {
        PlaceSprite(member, name, file, Vec2(sx * x, sy * y), this, 0);
    };
    make(loading_bg, "loading_bg", "loading_bg.png", 384, 512);
    make(loading_shape, "loading_shape", "loading_shape.png", 385, 563);
    make(loading_logo, "loading_logo", "loading_logo.png", 384, 560);
    make(loading_label, "loading_label", "loading_label.png", 354, 422);

    for (int i = 1; i <= 3; ++i) {
        loading_dot[i] = Sprite::create("loading_dot.png");
        loading_dot[i]->setName(Indexed("loading_dot", i));
        loading_dot[i]->setScale(u);
        addChild(loading_dot[i], 0);
        // The rounds differ in length, so the dots do not blink in step: 0.4 * i + 0.2 + 0.2 + 0.3
        // gives 1.1, 1.5 and 1.9 s.
        loading_dot[i]->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(0.4f * i), FadeTo::create(0.2f, 100), FadeTo::create(0.2f, 255),
                             DelayTime::create(0.3f))));
    }
    loading_dot[1]->setPosition(sx * 439, sy * 416);
    loading_dot[2]->setPosition(sx * 459, sy * 416);
    loading_dot[3]->setPosition(sx * 479, sy * 416);

    make(progress_back, "progress_back", "loading_progressbar_back.png", 385, 371);

    progress_bar = ProgressTimer::create(Sprite::create("loading_progressbar.png"));
    progress_bar->setName("progress_bar");
    progress_bar->setPosition(sx * 385, sy * 371);
    progress_bar->setScale(sx, sy);
    addChild(progress_bar, 1);

    // A clockwise quarter turn every 3.1 s.
    auto quarter = [] { return Sequence::create(RotateBy::create(3.0f, 90), DelayTime::create(0.1f)); };
    // Each call to quarter() builds its own action, because one action object cannot stand in
    // several places of a sequence. A full turn takes 4 * 3.1 = 12.4 s.
    loading_shape->runAction(RepeatForever::create(Sequence::create(quarter(), quarter(), quarter(), quarter())));

    progress_bar->setType(ProgressTimer::Type::BAR);
    // Midpoint x 0 with a change rate of (1, 0) lets the bar grow from its left edge in width
    // alone.
    progress_bar->setMidpoint(Vec2(0, 1));
    progress_bar->setBarChangeRate(Vec2(1, 0));
    progress_bar->setPercentage(0);
    progress_bar->runAction(Sequence::create(ProgressFromTo::create(1.5f, 0, 100), DelayTime::create(0.2f),
                                             DelayTime::create(1.2f),
                                             CallFunc::create([this] { remove_fromm_parent(); })));

    if (QVX_isIphone5) loading_bg->setScaleY(1.3f);

    RegisterInput(this);
    return true;
}

void Loading_screen::remove_fromm_parent() {
    // The order matters: the callback must find isLoading already false, and removal comes last
    // because it can release this object, after which no member may be touched.
    isLoading = false;
    if (on_removed) on_removed();
    removeFromParentAndCleanup(true);
}

bool Loading_screen::onTouchBegan(Touch* touch, Event*) {
    touch_location = convertToNodeSpace(TouchToGL(touch));
    return true;
}

void Loading_screen::onTouchMoved(Touch* touch, Event*) { touch_location = convertToNodeSpace(TouchToGL(touch)); }

void Loading_screen::onTouchEnded(Touch* touch, Event*) {
    touch_location = convertToNodeSpace(TouchToGL(touch));
    log("Vec2(POSITION_X*%2.0f, POSITION_Y*%2.0f);", touch_location.x, touch_location.y);
}

// Deliberately without effect: the back key does not cut the loading short.
void Loading_screen::onKeyReleased(KeyCode, Event*) {}
