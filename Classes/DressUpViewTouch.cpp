// The dress-up studio's input: touch began (panel arrows and close icons, the
// accessory panel, the photo popup, the side buttons, the category bar, the
// particle picker, hide/show-all), ended (item picks, read from the category
// table) and the back key.
#include <algorithm>
#include <cstdio>
#include <string>

#include "DressUpCategories.h"
#include "DressUpView.h"
#include "GameState.h"
#include "HomeScreen.h"
#include "LevelScreen.h"
#include "ScreenCommon.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/HostBridge.h"
#include "engine/render/TextureCache.h"

using namespace engine;
using dressup::kCategories;
using dressup::kCategoryCount;

namespace {
// Only the horizontal scale shrinks, on top of the bar's stretch.
Sequence* BarPulse() {
    const float sx = LayoutSX(), sy = LayoutSY();
    return PulseAction(static_cast<float>(0.9 * sx * Btn_Scale_X), sy, sx * Btn_Scale_X, sy);
}

// Both x bounds are strict and y has no upper limit. With both scales 1 and QVX_I5_Height 0, x =
// 127, y = 120 is inside and x = 126 is not.
bool InPanelStrip(const Vec2& p) {
    const float sx = LayoutSX(), sy = LayoutSY();
    return p.x > sx * 126 && p.x < sx * 650 && p.y > sy * 119 - 3 * QVX_I5_Height;
}

}  // namespace

// Works through the touch in a fixed order: picture loading, the open item panel, the accessory
// panel or photo popup, the side buttons, the category bar and picker, then hide/show-all. A stage
// that does not return lets the same touch reach the next one, which already sees the flags and
// locks just set. Every path returns true, even when input is locked, so onTouchEnded has to
// repeat the lock test itself.
bool DressUpView::onTouchBegan(Touch* touch, Event*) {
    const Vec2 gl = TouchToGL(touch);
    const Vec2 barTouch = bottom_bar->convertToNodeSpace(gl);
    const Vec2 dressTouch = dress_panel->convertToNodeSpace(gl);
    const Vec2 commonTouch = common_panel->convertToNodeSpace(gl);
    // Converted only while the flag is set, because SlidePopupAway later sets capture_popup to
    // null. popup_touch is stale otherwise and is read only behind the same flag.
    if (capture_popup_open) popup_touch = capture_popup->convertToNodeSpace(gl);
    touch_location = convertToNodeSpace(gl);

    if (!Idle(bg_sprite) || isLoading) return true;
    // Loading starts on the press, so the picture PickItem will ask for on release has a head
    // start. The name is built from the same table entry in both places, and nothing is worn yet.
    if (int c = 0, i = 0; InPanelStrip(touch_location) && ItemAt(ItemTouches(gl), c, i))
        StartLoadingPicture(Numbered(kCategories[c].picture, i));
    // The lock is a plain delay run on bg_sprite: while it runs, Idle(bg_sprite) fails and both
    // touch handlers return early. Stopping that sprite's actions therefore also lifts the lock.
    auto lock = [this](float seconds) { bg_sprite->runAction(DelayTime::create(seconds)); };

    // The open item panel's close icon and arrows.
    auto panelRows = [&](Layer* panel, Sprite* close, Sprite* next, Sprite* prev, const Vec2& p, bool shared) {
        if (Hit(close, p)) {
            PlayEffect("click.mp3");
            close->runAction(PressPulse());
            // Covers the whole close: 0.4 s of waiting for the icon's pulse plus the 0.3 s slide
            // below. The main bar is called back at 0.4 s, just as the panel starts to leave.
            lock(0.7f);
            if (shared) {
                ExtraPanelHide();
                common_panel_open = false;
            } else {
                dress_panel_open = false;
            }
            const Vec2 at = panel->getPosition();
            panel->runAction(Sequence::create(DelayTime::create(0.4f),
                                              EaseIn::create(MoveTo::create(0.3f, Vec2(at.x, at.y - 2024)), 1.0f)));
            scheduleOnce([this](float) { MainPanelShow(); }, 0.4f, "MainPanelShow");
        } else if (Hit(next, p) && next->getOpacity() == 255) {
            PlayEffect("Other button.mp3");
            next->runAction(PressPulse());
            panel_page += 1;
            DressPanelNextPrev();
            lock(0.4f);
        } else if (Hit(prev, p) && prev->getOpacity() == 255) {
            PlayEffect("Other button.mp3");
            prev->runAction(PressPulse());
            panel_page -= 1;
            DressPanelNextPrev();
            lock(0.4f);
        }
    };
    if (dress_panel_open) {
        // A panel still sliding takes no presses, so the close branch reads its position at rest;
        // reading it midway would shift the 2024 unit drop.
        if (!Idle(dress_panel)) return true;
        panelRows(dress_panel, dress_close_btn, dress_next_btn, dress_prev_btn, dressTouch, false);
    } else if (common_panel_open) {
        if (!Idle(common_panel)) return true;
        panelRows(common_panel, common_close_btn, common_next_btn, common_prev_btn, commonTouch, true);
    }

    if (extra_panel_open) {
        PressAccessoryControl(touch, gl, "click_btn.mp3");
    } else if (capture_popup_open) {
        if (Hit(popup_share_btn, popup_touch) && Idle(popup_share_btn)) {
            PlayEffect("Other button.mp3");
            popup_share_btn->runAction(PressPulse());
            // The capture must come first: it raises the cover and starts the save that
            // VisitAfterShare waits for. The 0.2 s gap lets the cover be drawn before that wait
            // can hold up a frame.
            VisitCaptureImage();
            scheduleOnce([this](float) { VisitAfterShare(); }, 0.2f, "VisitAfterShare");
        } else if (Hit(popup_close_btn, Vec2(popup_touch.x + 10, popup_touch.y)) ||
                   Hit(popup_black_bg, popup_touch)) {
            PlayEffect("Other button.mp3");
            popup_close_btn->runAction(PressPulse());
            SlidePopupAway();
            bg_sprite->stopAllActions();
            // Outlasts the popup's exit, which takes 0.4 + 0.2 = 0.6 s.
            lock(1.0f);
            return true;  // the closing tap is spent: nothing under the popup takes it
        }
    }
    if (capture_popup_open) return true;

    // Side buttons; background change ends the touch, the others go on.
    const float sx = LayoutSX(), sy = LayoutSY();
    if (Hit(bgchange_btn, touch_location) && Idle(bgchange_btn)) {
        PlayEffect("Other button.mp3");
        bgchange_btn->runAction(PressPulse());
        bg_index += 1;
        // Backgrounds run from 1 to 9: after 9 the index becomes 10 and wraps to 1 before a file
        // name is built from it.
        if (bg_index == 10) bg_index = 1;
        Director::getInstance()->getTextureCache()->removeAllTextures();
        bg_sprite->setTexture(Numbered("dressup_Bg%d.png", bg_index));
        return true;
    } else if (Hit(particles_btn, touch_location) && Idle(particles_btn)) {
        const float u = LayoutU();
        PlayEffect("Other button.mp3");
        particles_btn->runAction(PressPulse());
        const Vec2 home = particles_btn->getPosition();
        // The button's own opacity holds the picker's state: 255 is closed, 254 is open, a
        // difference too small to see. Opening grows the items before they fly out; closing brings
        // them home before shrinking them to nothing.
        if (particles_btn->getOpacity() == 255) {
            particles_btn->setOpacity(254);
            for (int i = 1; i <= kEffects; ++i)
                particle_item[i]->runAction(Sequence::create(ScaleTo::create(0.1f, static_cast<float>(0.7 * u)),
                                                             MoveTo::create(0.7f, particle_item_target[i])));
        } else {
            particles_btn->setOpacity(255);
            for (int i = 1; i <= kEffects; ++i)
                particle_item[i]->runAction(
                    Sequence::create(MoveTo::create(0.7f, home), ScaleTo::create(0.1f, 0)));
        }
    } else if (Hit(camera_btn, touch_location) && Idle(camera_btn)) {
        PlayEffect("camera1.mp3");
        camera_btn->runAction(PressPulse());
        // Call_ShareOption reads this tag: 100 opens the framed popup, while the share button's
        // 150 goes straight to the host's share call. The 0.1 s delay falls after the capture's
        // texture steps at 0.045 s and 0.062 s.
        camera_btn->setTag(100);
        capture_photo();
        scheduleOnce([this](float) { Call_ShareOption(); }, 0.1f, "Call_ShareOption");
    } else if (Hit(moreapp_btn, touch_location)) {
        PlayEffect("Other button.mp3");
        moreapp_btn->runAction(PulseAction(0.9f * sx, 0.9f * sy, sx, sy));
        HostBridge::callStaticVoid("AppActivity", "OpenUrl", "()V");
    } else if (Hit(menu_btn, touch_location) && Idle(menu_btn)) {
        LeaveByMenu(done_mode == 1 ? HomeScreen::createScene : LevelScreen::createScene);
    } else if (Hit(done_btn, touch_location) && Idle(done_btn) && done_btn->getOpacity() == 255) {
        PlayEffect("Other button.mp3");
        done_btn->runAction(PressPulse());
        // Set at once, ahead of the delayed HideAllPanel. From here on, leaving goes to HomeScreen
        // instead of LevelScreen, and the picker's effects can be tapped.
        done_mode = 1;
        scheduleOnce([this](float) { HideAllPanel(); }, 0.5f, "HideAllPanel");
    } else if (Hit(share_btn, touch_location) && Idle(share_btn)) {
        PlayEffect("Other button.mp3");
        share_btn->runAction(JumpBy::create(0.2f, Vec2(0, 0), sy * 30, 1));
        camera_btn->setTag(150);
        capture_photo();
        scheduleOnce([this](float) { Call_ShareOption(); }, 0.2f, "Call_ShareOption");
    }

    if (dress_panel_open || common_panel_open || !Idle(bottom_bar)) return true;

    // Category buttons, and in finished mode the particle picker's effects.
    for (int i = 1; i <= std::max(kCategoryCount, kEffects); ++i) {
        if (i <= kCategoryCount && Hit(bottom_item[i], barTouch)) {
            PlayEffect("click.mp3");
            bottom_item[i]->runAction(BarPulse());
            lock(0.7f);
            // Set before ShowPanel is scheduled; the 0.7 s lock outlasts the 0.4 s wait, so
            // another tap cannot change the category in between.
            selected_category = i;
            scheduleOnce([this](float) { ShowPanel(); }, 0.4f, "ShowPanel");
            break;
        }
        if (i <= kEffects && done_mode == 1 && Hit(particle_item[i], touch_location) && Idle(particle_item[i])) {
            const float u = LayoutU();
            AudioEngine::getInstance()->stopAllEffects();
            PlayEffect("click.mp3");
            // The pulse and the delay add up to 0.2 + 0.2 + 2.6 = 3 s, during which the item is
            // not idle and its effect cannot be restarted.
            particle_item[i]->runAction(Sequence::create(ScaleTo::create(0.2f, static_cast<float>(0.6 * u)),
                                                         ScaleTo::create(0.2f, static_cast<float>(0.7 * u)),
                                                         DelayTime::create(2.6f)));
            PlayEffect("prizeBlinkForever.mp3");
            effect_particles[i]->resetSystem();
            break;
        }
    }

    // Hide/show-all: the bar background's opacity (255 shown, 254 hidden) is its state.
    if (Hit(hideall_btn, touch_location) && Idle(hideall_btn) && !dress_panel_open) {
        PlayEffect("click.mp3");
        // Read only when the button is idle, so the 130 down and the later 130 up start from
        // settled positions and cancel out.
        const Vec2 at = hideall_btn->getPosition();
        if (bottom_bar_bg->getOpacity() == 255) {
            bottom_bar_bg->setOpacity(254);
            hideall_btn->runAction(Sequence::create(BarPulse(), MoveTo::create(0.3f, Vec2(at.x, at.y - 130))));
            MainPanelHide();
        } else {
            bottom_bar_bg->setOpacity(255);
            hideall_btn->runAction(Sequence::create(BarPulse(), MoveTo::create(0.3f, Vec2(at.x, at.y + 130))));
            MainPanelShow();
        }
    }
    return true;
}

void DressUpView::onTouchMoved(Touch* touch, Event*) { touch_location = convertToNodeSpace(TouchToGL(touch)); }

// The result is indexed by touchEntry, not by category number. It is worked out afresh for each
// touch, since scrolling moves the containers.
std::vector<Vec2> DressUpView::ItemTouches(const Vec2& gl) {
    std::vector<Vec2> touches(item_touch.size());
    // Every thumbnail of a family shares one parent, its scroll view's container.
    for (int c = 1; c <= kCategoryCount; ++c)
        touches[kCategories[c].touchEntry] = thumbs[c][1]->getParent()->convertToNodeSpace(gl);
    return touches;
}

// The thumbnail number is the outer loop, so a lower number beats the category order: thumbnail 1
// of the last category tested wins over thumbnail 2 of the first. On false, i has run past the
// last thumbnail and must not be used.
bool DressUpView::ItemAt(const std::vector<Vec2>& touches, int& category, int& i) {
    auto picked = [](Sprite* thumb, const Vec2& p) { return Hit(thumb, p) && Idle(thumb); };
    for (i = 1; i <= dressup::MostThumbs(); ++i)
        for (int c : dressup::kTestOrder) {
            const dressup::Category& k = kCategories[c];
            if (i <= k.count && picked(thumbs[c][i], touches[k.touchEntry])) {
                category = c;
                return true;
            }
        }
    return false;
}

void DressUpView::onTouchEnded(Touch* touch, Event*) {
    const Vec2 gl = TouchToGL(touch);
    item_touch = ItemTouches(gl);
    touch_location = convertToNodeSpace(gl);
    log("Vec2(POSITION_X*%2.0f, POSITION_Y*%2.0f);", touch_location.x, touch_location.y);

    // A press that closed a panel, turned a page or chose a category has locked bg_sprite, so its
    // release, if it comes before the lock ends, picks no item underneath.
    if (!Idle(bg_sprite) || isLoading) return;
    if (!InPanelStrip(touch_location)) return;

    int c = 0, i = 0;
    if (ItemAt(item_touch, c, i)) PickItem(c, i);
}

// Puts item i of a category on the doll, driven wholly by the table: the entry holds member
// pointers to the sprite and burst, and a pointer to the number that records the choice. Both
// arguments count from 1, and anything out of range is ignored before the table or thumbnails are
// indexed.
void DressUpView::PickItem(int category, int i) {
    if (category < 1 || category > kCategoryCount || i < 1 || i > kCategories[category].count) return;
    const dressup::Category& c = kCategories[category];
    SpriteWithHue* sprite = this->*c.sprite;
    ParticleSystem* burst = this->*c.burst;
    *c.number = i;
    PlayEffect("click_btn.mp3");
    SideItemSelected_Effect(thumbs[category][i]);
    hue_slider->setValue(0);  // its event puts the category's colour back to the picture's own
    if (c.startsHidden) hue_slider->setVisible(true);
    PlayEffect("p1_magical.mp3");
    if (c.startsHidden) sprite->setVisible(true);
    sprite->setTexture(Numbered(c.picture, i));
    if (c.panel) {
        ExtraPanelShow();
        if (!c.turns) DisableTurning();
    }
    burst->resetSystem();
    // Other categories leave the burst where it already stands.
    if (c.burstAtSprite) burst->setPosition(sprite->getPosition());
}

void DressUpView::onKeyReleased(KeyCode key, Event*) {
    if (!IsBackKey(key) || isLoading) return;
    if (capture_popup_open) {
        SlidePopupAway();
        // Matches SlidePopupAway's 0.4 + 0.2 s, so touches stay locked until the popup is gone.
        // Back closes only the popup here and does not leave the scene.
        bg_sprite->runAction(DelayTime::create(0.6f));
        return;
    }
    SetInputEnabled(false);
    ReplaceWithFade(1.0f, done_mode == 1 ? HomeScreen::createScene() : LevelScreen::createScene());
}

void DressUpView::SlidePopupAway() {
    Layer* popup = capture_popup;
    const Vec2 at = popup->getPosition();
    // The members forget the popup before it goes, so nothing points into it.
    auto forget = [this, popup] {
        // If another popup has been opened during the 0.6 s exit, the members belong to that one
        // and must stay.
        if (capture_popup != popup) return;
        capture_popup = nullptr;
        popup_close_btn = popup_black_bg = captured_image = popup_frame = popup_share_btn = nullptr;
        framed_target = nullptr;  // made for this popup's share: not held past it
    };
    popup->runAction(Sequence::create(DelayTime::create(0.4f), MoveTo::create(0.2f, Vec2(at.x - 1500, at.y)),
                                      CallFunc::create(forget), RemoveSelf::create()));
    // Cleared at once, while the pointers live on until the slide ends, so the flag is what tells
    // whether the popup is in use. The delayed PrepareShare checks it and makes no target for a
    // popup on its way out.
    capture_popup_open = false;
}
