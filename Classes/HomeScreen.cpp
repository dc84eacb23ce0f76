/*
 * Builds the title screen and turns taps into a sound switch, a title animation, a host call or
 * the move to the level screen. init starts the bride afresh, gives each moving node an entrance
 * plus an endless bounce, and has Load_Service start the music a second later. Counts of running
 * actions double as state: the sound button answers only when its bounce is all that runs, and an
 * action on bg_sprite blocks every tap. isBG_Sound lives in the shared state, so the sound choice
 * outlasts the screen.
 */
#include "HomeScreen.h"

#include "GameState.h"
#include "LevelScreen.h"
#include "ScreenCommon.h"
#include "engine/platform/HostBridge.h"

using namespace engine;

// The sound-off picture is listed only while sound is off, because that is the only case in which
// init swaps it in.
std::vector<std::string> HomeScreen::Pictures() {
    std::vector<std::string> names = {kBackground, kCharacter, kPlay, kSoundOn, kMoreApps, kTitle};
    if (!isBG_Sound) names.push_back(kSoundOff);
    return names;
}

Scene* HomeScreen::createScene() { return CreateScreenScene<HomeScreen>(); }
HomeScreen* HomeScreen::create() { return CreateScreen<HomeScreen>(); }

bool HomeScreen::init() {
    if (!Layer::init()) return false;
    // Runs each time the screen is built, so coming home discards the bride. isBG_Sound is marked
    // KeepOnReset and survives for the check further down.
    ResetPlayerChoices();

    const float sx = LayoutSX(), sy = LayoutSY(), u = LayoutU();
    // Window units that spread the layout vertically: with QVX_I5_Height at 10 the inset is 26, so
    // the buttons rest 26 lower and the title 26 higher.
    const double inset = 2.6 * QVX_I5_Height;

    PlaceSprite(bg_sprite, "bg_sprite", kBackground, Vec2(sx * 384, sy * 512), this, 0);
    Place(pollen_particles, ParticleSystem::create("p0_allScreenSexyPollen.plist"), "pollen_particles",
          Vec2(sx * 384, sy * 512), u, this, 0);
    PlaceSprite(character_sprite, "character_sprite", kCharacter, Vec2(sx * 583, sy * 114), this, 0);

    // The entrance: wait, slide 1024 units in over 1 s, two small jumps in place.
    auto entrance = [sy](float wait, Vec2 by, Vec2 from) {
        // MoveTo takes an absolute target, so the caller passes the off-screen start as `from`;
        // play_btn begins 1024 below its resting place and ends exactly on it.
        return Sequence::create(DelayTime::create(wait), EaseIn::create(MoveTo::create(1.0f, from + by), 1.0f),
                                JumpBy::create(1.0f, Vec2(0, 0), sy * 30, 2));
    };

    play_btn = Sprite::create(kPlay);
    play_btn->setName("play_btn");
    play_btn->setPosition(sx * 312, static_cast<float>(sy * 471 - 1024 - inset));
    play_btn->setScale(sx, sy);
    addChild(play_btn, 0);
    play_btn->runAction(entrance(0.5f, Vec2(0, 1024), play_btn->getPosition()));

    sound_btn = Sprite::create(kSoundOn);
    sound_btn->setName("sound_btn");
    sound_btn->setPosition(sx * 125 - 1024, static_cast<float>(sy * 330 - inset));
    sound_btn->setScale(sx, sy);
    addChild(sound_btn, 0);
    sound_btn->runAction(entrance(0.6f, Vec2(1024, 0), sound_btn->getPosition()));

    PlaceSprite(moreapp_btn, "moreapp_btn", kMoreApps,
                Vec2(sx * 125 - 1024, static_cast<float>(sy * 620 - inset)), this, 0);
    moreapp_btn->runAction(entrance(0.9f, Vec2(1024, 0), moreapp_btn->getPosition()));

    title_sprite = Sprite::create(kTitle);
    title_sprite->setName("title_sprite");
    title_sprite->setPosition(sx * 392, static_cast<float>(sy * 834 + 1024 + inset));
    title_sprite->setScale(sx, sy);
    addChild(title_sprite, 0);
    title_sprite->runAction(entrance(0.9f, Vec2(0, -1024), title_sprite->getPosition()));

    // The idle bounce, alongside: wait, one jump, grow and shrink; forever.
    auto bounce = [sy, u](float wait) {
        // The wait is part of the loop, so the title bounces every 5 + 3 = 8 s. Each first wait
        // also outlasts that node's entrance (2.9 s at most), which keeps two actions from moving
        // it at once.
        return RepeatForever::create(EaseIn::create(
            Sequence::create(DelayTime::create(wait), JumpBy::create(1.0f, Vec2(0, 0), sy * 50, 1),
                             ScaleTo::create(1.0f, 1.2f * u), ScaleTo::create(1.0f, u)),
            1.0f));
    };
    title_sprite->runAction(bounce(5));
    play_btn->runAction(bounce(8));
    sound_btn->runAction(bounce(14));
    moreapp_btn->runAction(bounce(17));

    // Only the volume goes to 0. Load_Service still starts the track, so switching sound on later
    // just raises the volume.
    if (!isBG_Sound) {
        AudioEngine::getInstance()->setBackgroundMusicVolume(0);
        sound_btn->setTexture(kSoundOff);
    }

    scheduleOnce([this](float) { Load_Service(); }, 1.0f, "Load_Service");

    FinishScreenInit(this, bg_sprite);
    return true;
}

void HomeScreen::Load_Service() {
    AudioEngine::getInstance()->playBackgroundMusic("TovelinBgMusic.mp3", true);
    if (isBG_Sound) AudioEngine::getInstance()->setBackgroundMusicVolume(0.5f);
    if (isLevelScreen) {
        // Cleared before the call, so one setting of the flag shows the image once.
        isLevelScreen = false;
        HostBridge::callStaticVoid("AppActivity", "showWebServiceImage", "()V");
    }
}

void HomeScreen::Replace_Scene() { ReplaceWithFade(1.0f, LevelScreen::createScene()); }

void HomeScreen::ButtonFeedback(Sprite* button) {
    PlayEffect("Other button.mp3");
    const float sx = LayoutSX(), sy = LayoutSY();
    button->runAction(PulseAction(0.9f * sx, 0.9f * sy, sx, sy));
}

bool HomeScreen::onTouchBegan(Touch* touch, Event*) {
    touch_location = convertToNodeSpace(TouchToGL(touch));
    if (bg_sprite->getNumberOfRunningActions() > 0) return true;  // the title's 2 s lock

    if (play_btn->getBoundingBox().containsPoint(touch_location)) {
        // Must come before the scheduleOnce below, or it would cancel the scene change too. It
        // also drops a Load_Service that is still waiting.
        unscheduleAllCallbacks();
        SetInputEnabled(false);
        ButtonFeedback(play_btn);
        scheduleOnce([this](float) { Replace_Scene(); }, 0.5f, "Replace_Scene");
    } else if (sound_btn->getBoundingBox().containsPoint(touch_location) &&
               sound_btn->getNumberOfRunningActions() == 1) {
        // The one action allowed is the endless bounce: a tap during the entrance or an earlier
        // pulse fails the test and falls through to the branches below.
        ButtonFeedback(sound_btn);
        if (isBG_Sound) {
            isBG_Sound = false;
            AudioEngine::getInstance()->setBackgroundMusicVolume(0);
            sound_btn->setTexture(kSoundOff);
        } else {
            isBG_Sound = true;
            AudioEngine::getInstance()->setBackgroundMusicVolume(0.5f);
            sound_btn->setTexture(kSoundOn);
        }
    } else if (title_sprite->getBoundingBox().containsPoint(touch_location) &&
               bg_sprite->getNumberOfRunningActions() == 0) {
        const float sx = LayoutSX(), sy = LayoutSY();
        // An empty 2 s action serving as the lock tested at the top; the title's sequence takes 4
        // x 0.2 + 1 = 1.8 s and so ends inside it.
        bg_sprite->runAction(DelayTime::create(2.0f));
        title_sprite->runAction(Sequence::create(
            ScaleTo::create(0.2f, 1.2f * sx, 1.3f * sy), ScaleTo::create(0.2f, 1.1f * sx, 1.2f * sy),
            ScaleTo::create(0.2f, sx, 1.1f * sy), ScaleTo::create(0.2f, sx, sy),
            EaseInOut::create(JumpBy::create(1.0f, Vec2(0, 0), sy * 50, 1), 0.5f)));
    } else if (moreapp_btn->getBoundingBox().containsPoint(touch_location)) {
        ButtonFeedback(moreapp_btn);
        HostBridge::callStaticVoid("AppActivity", "OpenUrl", "()V");
    }
    return true;
}

void HomeScreen::onTouchMoved(Touch* touch, Event*) { touch_location = convertToNodeSpace(TouchToGL(touch)); }
void HomeScreen::onTouchEnded(Touch* touch, Event*) { touch_location = convertToNodeSpace(TouchToGL(touch)); }

void HomeScreen::onKeyReleased(KeyCode key, Event*) {
    if (IsBackKey(key)) Director::getInstance()->end();
}
