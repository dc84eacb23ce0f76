/*
 * Shows two choices and leads to the studio picked, or back home. init() first lays the loading
 * overlay over the screen; the overlay sets isLoading, and taps and the back key are ignored until
 * it clears the flag. A tap on a choice stores its number in selected_level and starts a short
 * timer, after which Replace_Scene() reads the number. Each way out cancels timers and switches
 * input off before it starts the change, so a second one cannot be started by another tap.
 */
#include "LevelScreen.h"

#include <string>

#include "DressUpView.h"
#include "GameState.h"
#include "HomeScreen.h"
#include "Loading_screen.h"
#include "MakeUpView.h"
#include "ScreenCommon.h"
#include "engine/base/Log.h"

using namespace engine;

Scene* LevelScreen::createScene() { return CreateScreenScene<LevelScreen>(); }
LevelScreen* LevelScreen::create() { return CreateScreen<LevelScreen>(); }

void LevelScreen::load_ad() {
    // Order 100 keeps the overlay above the nodes that init() adds later at order 0. If it cannot
    // be created, the screen simply opens without one.
    if (auto* overlay = Loading_screen::create()) addChild(overlay, 100);
}

bool LevelScreen::init() {
    if (!Layer::init()) return false;
    // Read by HomeScreen::Load_Service() on the next visit home.
    isLevelScreen = true;
    load_ad();
    ResetPlayerChoices();

    const float sx = LayoutSX(), sy = LayoutSY(), u = LayoutU();
    PlaceSprite(bg_sprite, "bg_sprite", "LS_bg.png", Vec2(sx * 384, sy * 512), this, 0);
    Place(starlight_particles, ParticleSystem::create("starlight.plist"), "starlight_particles",
          Vec2(sx * 384, sy * 512), u, this, 0);
    PlaceSprite(character_sprite, "character_sprite", "LS_character.png", Vec2(sx * 202, sy * 473), this, 0);
    PlaceSprite(home_btn, "home_btn", "homeBtn.png",
                Vec2(sx * 75, static_cast<float>(sy * 948 + 2.6 * QVX_I5_Height)), this, 0);

    // Indices start at 1 to match the picture numbers and selected_level; slot 0 stays null.
    for (int i = 1; i <= 2; ++i) {
        level_item[i] = Sprite::create(Numbered("img_levelitem%d.png", i));
        level_item[i]->setName(Indexed("level_item", i));
        level_item[i]->setScale(u);
        addChild(level_item[i], 0);
        // Wobble: wait 1.5 s and 2·i s, then three 1 s steps of scale and turn.
        auto step = [u](float scale, float angle) {
            return Spawn::create(ScaleTo::create(0.5f, scale * u), RotateTo::create(1.0f, angle));
        };
        // The two delays add up and differ per item, so the wobbles drift apart: item 1 repeats
        // every 1.5 + 2 + 3 = 6.5 s, item 2 every 1.5 + 4 + 3 = 8.5 s.
        level_item[i]->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(1.5f), DelayTime::create(2.0f * i), step(1.15f, -5), step(1.1f, 5),
                             step(1.0f, 0))));
    }
    level_item[1]->setPosition(sx * 523, static_cast<float>(sy * 724 + 0.2 * QVX_I5_Height));
    level_item[2]->setPosition(sx * 523, sy * 301);

    Place(click_particles, ParticleSystem::create("click.plist"), "click_particles", Vec2(100000, 100000), u, this,
          0);
    // Parked far outside the screen and stopped; a tap on a choice restarts it and moves it there.
    click_particles->stopSystem();

    FinishScreenInit(this, bg_sprite);
    return true;
}

bool LevelScreen::onTouchBegan(Touch* touch, Event*) {
    touch_location = convertToNodeSpace(TouchToGL(touch));
    if (isLoading) return true;
    const float sx = LayoutSX(), sy = LayoutSY();

    if (home_btn->getBoundingBox().containsPoint(touch_location) && home_btn->getNumberOfRunningActions() == 0) {
        unscheduleAllCallbacks();
        SetInputEnabled(false);
        PlayEffect("Other button.mp3");
        home_btn->runAction(JumpBy::create(0.5f, Vec2(0, 0), sy * 30, 1));
        ReplaceWithFade(2.0f, HomeScreen::createScene());
    }
    for (int i = 1; i <= 2; ++i) {
        if (!level_item[i]->getBoundingBox().containsPoint(touch_location)) continue;
        unscheduleAllCallbacks();
        SetInputEnabled(false);
        PlayEffect("star.mp3");
        level_item[i]->runAction(PulseAction(0.9f * sx, 0.9f * sy, sx, sy));
        click_particles->resetSystem();
        click_particles->setPosition(level_item[i]->getPosition());
        selected_level = i;
        // The 0.4 s leave time for the pulse and the burst to be seen. The timer must be set after
        // unscheduleAllCallbacks(), or it would be cancelled with the rest.
        scheduleOnce([this](float) { Replace_Scene(); }, 0.4f, "Replace_Scene");
        // Where the two boxes overlap, the lower number wins.
        break;
    }
    return true;
}

void LevelScreen::onTouchMoved(Touch* touch, Event*) { touch_location = convertToNodeSpace(TouchToGL(touch)); }

void LevelScreen::onTouchEnded(Touch* touch, Event*) {
    touch_location = convertToNodeSpace(TouchToGL(touch));
    log("(Vec2(POSITION_X*%2.0f, POSITION_Y*%2.0f));", touch_location.x, touch_location.y);
}

void LevelScreen::Replace_Scene() {
    // With selected_level still at its initial 0 no scene is replaced.
    if (selected_level == 1)
        ReplaceWithFade(1.0f, MakeUpView::createScene());
    else if (selected_level == 2)
        ReplaceWithFade(1.0f, DressUpView::createScene());
}

void LevelScreen::onKeyReleased(KeyCode key, Event*) {
    // During loading the key is dropped, not remembered: it has to be pressed again once the
    // overlay is gone.
    if (!IsBackKey(key) || isLoading) return;
    unscheduleAllCallbacks();
    SetInputEnabled(false);
    ReplaceWithFade(2.0f, HomeScreen::createScene());
}
