// The make-up studio's input: touch began (menu, next, swipe start, panel
// taps), moved (swipe), ended (arrows, categories, thumbnails), the back key,
// the review prompt on the way to the dress-up studio, and what picking a
// thumbnail does to the bride.
#include <cstdio>
#include <string>

#include "DressUpView.h"
#include "GameState.h"
#include "LevelScreen.h"
#include "MakeUpView.h"
#include "ScreenCommon.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"

using namespace engine;

namespace {
bool Idle(const Node* node) { return node->getNumberOfRunningActions() == 0; }

// Scale to 0.9·u and back to u, 0.2 s each.
Sequence* PressPulse() {
    const float u = LayoutU();
    const float pressed = static_cast<float>(0.9 * u);
    return PulseAction(pressed, pressed, u, u);
}

bool InSwipeZone(const Vec2& p) {
    const float sx = LayoutSX(), sy = LayoutSY();
    return p.x > sx * 114 && p.x < sx * 652 && p.y < sy * 234 - 2.6 * QVX_I5_Height;
}

void Burst(ParticleSystem* particles, const Vec2& at) {
    particles->resetSystem();
    particles->setPosition(at);
}
}  // namespace

bool MakeUpView::onTouchBegan(Touch* touch, Event*) {
    const Vec2 gl = TouchToGL(touch);
    touch_location = convertToNodeSpace(gl);
    if (isLoading) return true;

    if (menu_btn->getBoundingBox().containsPoint(touch_location) && Idle(menu_btn)) {
        unscheduleAllCallbacks();
        SetInputEnabled(false);
        PlayEffect("Other button.mp3");
        menu_btn->runAction(PressPulse());
        ReplaceWithFade(1.0f, LevelScreen::createScene());
    } else if (next_btn->getBoundingBox().containsPoint(touch_location) && Idle(next_btn) &&
               next_btn->getOpacity() == 255) {
        PlayEffect("Other button.mp3");
        next_btn->runAction(PressPulse());
        ShowRatepopup();
        SetInputEnabled(false);
        ReplaceWithFade(1.0f, DressUpView::createScene());
        return true;
    }

    if (InSwipeZone(touch_location) && !extra_panel_open) {
        swipe_start_x = swipe_current_x = gl.x;
        swipe_active = true;
    } else if (extra_panel_open) {
        const Vec2 p = extra_panel->convertToNodeSpace(gl);
        const float u = LayoutU();
        for (int i = 1; i <= 9; ++i) {
            Sprite* control = extra_control[i];
            if (!control->getBoundingBox().containsPoint(p) || control->getOpacity() != 255) continue;
            PlayEffect("TapSound.mp3");
            extra_control_index = i;
            const float pressed = static_cast<float>(0.9 * u);
            control->runAction(Sequence::create(ScaleTo::create(0.2f, pressed), ScaleTo::create(0.2f, u)));
            ExtraPanelFunctionality(touch);
            break;
        }
    }
    return true;
}

void MakeUpView::onTouchMoved(Touch* touch, Event*) {
    const Vec2 gl = TouchToGL(touch);
    touch_location = convertToNodeSpace(gl);
    if (isLoading) return;
    if (!extra_panel_open && InSwipeZone(touch_location)) swipe_current_x = gl.x;
}

void MakeUpView::onTouchEnded(Touch* touch, Event*) {
    const Vec2 gl = TouchToGL(touch);
    touch_location = gl;
    bar_touch_location = bottom_bar->convertToNodeSpace(gl);
    side_touch_location = side_panel->convertToNodeSpace(gl);
    list_touch_location = item_scroll->getInnerContainer()->convertToNodeSpace(gl);
    touch_location = convertToNodeSpace(gl);
    log("Vec2(POSITION_X*%2.0f, POSITION_Y*%2.0f);", touch_location.x, touch_location.y);
    swipe_active = false;

    if (isLoading || !Idle(bottom_bar) || !Idle(bg_sprite) || !Idle(extra_panel)) return;

    auto arrow = [&](Sprite* button, const Vec2& at, bool needsIdleBar) {
        return button->getBoundingBox().containsPoint(at) && (!needsIdleBar || Idle(bottom_bar)) && Idle(button) &&
               button->getOpacity() == 255;
    };
    auto press = [&](Sprite* button) {
        swipe_active = false;
        PlayEffect("Other button.mp3");
        button->runAction(PressPulse());
    };
    if (arrow(bottom_next_btn, touch_location, true)) {
        press(bottom_next_btn);
        bar_page += 1;
        SwipeLayerX();
        return;
    }
    if (arrow(bottom_prev_btn, touch_location, true)) {
        press(bottom_prev_btn);
        bar_page -= 1;
        SwipeLayerY();
        return;
    }
    if (arrow(side_down_btn, side_touch_location, false)) {
        press(side_down_btn);
        side_page += 1;
        SwipeSideLayerX();
        return;
    }
    if (arrow(side_up_btn, side_touch_location, false)) {
        press(side_up_btn);
        side_page -= 1;
        SwipeSideLayerX();
        return;
    }

    const float sx = LayoutSX(), sy = LayoutSY();
    const bool inList = touch_location.x > sx * 643 && touch_location.y > sy * 377 && touch_location.y < sy * 888;
    // Thumbnail n is tested in this category order; only the shown list has boxes.
    static const int order[] = {1, 2, 3, 4, 5, 6, 8, 10, 7, 11, 12};
    auto hit = [&](Sprite* thumb) { return thumb->getBoundingBox().containsPoint(list_touch_location) && Idle(thumb); };
    for (int n = 1; n <= 41; ++n) {
        if (n <= 12 && bottom_item[n]->getBoundingBox().containsPoint(bar_touch_location) && Idle(bottom_item[n])) {
            selected_category = n;
            PlayEffect("TapSound.mp3");
            BottomSelected_Effect(bottom_item[n]);
            Show_SidePanel_Item();
            return;
        }
        if (!inList) continue;
        if (hit(nosering_thumb[n])) {
            ApplyItem(9, n);
            return;
        }
        if (n > 21) continue;
        for (int c : order) {
            if (hit(ThumbsOf(c)[n])) {
                ApplyItem(c, n);
                return;
            }
        }
    }
}

void MakeUpView::onKeyReleased(KeyCode key, Event*) {
    if (!IsBackKey(key) || isLoading) return;
    unscheduleAllCallbacks();
    SetInputEnabled(false);
    ReplaceWithFade(1.0f, LevelScreen::createScene());
}

void MakeUpView::ShowRatepopup() {
    const int day = creation_time.tm_mday;
    if (day == display_rate_popup) return;
    Device::getInstance()->initReviewPrompt();
    Device::getInstance()->showReviewPrompt(true);
    UserDefault::getInstance()->setIntegerForKey(RATE_POPUP_SHOW, day);
    UserDefault::getInstance()->flush();
}

// --- item application --------------------------------------------------------

void MakeUpView::ApplyItem(int c, int n) {
    Sprite** thumbs = ThumbsOf(c);
    if (!thumbs || n < 1 || n > ThumbCountOf(c)) return;
    const float sx = LayoutSX(), sy = LayoutSY(), u = LayoutU();
    const bool none = n == ThumbCountOf(c);
    const Vec2 centre(sx * 384, sy * 512);

    auto highlight = [&] { SideItemSelected_Effect(thumbs[n]); };
    auto resetSlider = [&] { hue_slider->setValue(0); };
    auto star = [] { PlayEffect("star.mp3"); };
    auto tap = [] { PlayEffect("TapSound.mp3"); };
    // Taking the item off: no highlight left, a short eased pulse on the none item.
    auto pulseNone = [&] {
        const float pressed = static_cast<float>(0.9 * u);
        Action* pulse = EaseIn::create(Sequence::create(ScaleTo::create(0.2f, pressed), ScaleTo::create(0.2f, u)), 1);
        pulse->setTag(kNonePulseTag);
        thumbs[n]->runAction(pulse);
    };
    auto noneStart = [&] {
        StopEffect_Side();
        pulseNone();
    };
    auto show = [](Node* node, bool visible) { node->setVisible(visible); };

    switch (c) {
        case 1:  // hair: always one worn; its none item restores hair 1
            tap();
            WhichHairSelect = n;
            star();
            highlight();
            resetSlider();
            Burst(done_particles, Vec2(sx * 381, sy * 849));
            if (!none) {
                hair_sprite->setTexture(Numbered("makeup_hairuse_%d.png", n));
            } else {
                noneStart();
                WhichHairSelect = 1;
                hair_sprite->setTexture(Numbered("makeup_hairuse_%d.png", 1));
            }
            break;
        case 2:
            tap();
            WhichEyeballSelect = n;
            if (!none) {
                star();
                highlight();
                eyeball_sprite->setTexture(Numbered("makeup_eyeball_use_%d.png", n));
                Burst(tool_particles, centre);
            } else {
                noneStart();
                WhichEyeballSelect = 0;
                eyeball_sprite->setTexture("makeup_eyeball_df.png");
            }
            break;
        case 3:
            tap();
            WhichEyelashSelect = n;
            if (!none) {
                highlight();
                star();
                eyelash_sprite->setTexture(Numbered("makeup_eyelash_use_%d.png", n));
                Burst(tool_particles, centre);
            } else {
                noneStart();
                WhichEyelashSelect = 0;
                eyelash_sprite->setTexture("makeup_eyelash_df.png");
            }
            break;
        case 4:
        case 5: {
            int& number = c == 4 ? WhichEyeshadowSelect : WhichBlushSelect;
            Sprite* sprite = c == 4 ? eyeshadow_sprite : blush_sprite;
            tap();
            number = n;
            if (!none) {
                highlight();
                star();
                show(sprite, true);
                sprite->setTexture(Numbered(c == 4 ? "makeup_eyeshadow_use_%d.png" : "makeup_blush_use_%d.png", n));
                Burst(tool_particles, centre);
            } else {
                noneStart();
                number = 0;
                show(sprite, false);
            }
            break;
        }
        case 6:  // lips: the only none item that also bursts
            tap();
            WhichLipSelect = n;
            if (!none) {
                highlight();
                star();
                lips_sprite->setTexture(Numbered("makeup_lip_use_%d.png", n));
            } else {
                noneStart();
                WhichLipSelect = 0;
                lips_sprite->setTexture("makeup_charlips.png");
            }
            Burst(tool_particles, lips_sprite->getPosition());
            break;
        case 7:
            WhichTiaraSelect = n;
            tap();
            if (!none) {
                ExtraPanelShow();
                highlight();
                show(hue_slider, true);
                show(tiara_sprite, true);
                resetSlider();
                tiara_sprite->setTexture(Numbered("makeup_tiara_use_%d.png", n));
                star();
                Burst(star_particles, tiara_sprite->getPosition());
            } else {
                noneStart();
                WhichTiaraSelect = 0;
                show(tiara_sprite, false);
                show(hue_slider, false);
                ExtraPanelHide();
            }
            break;
        case 8:
            tap();
            WhichEaringSelect = n;
            if (!none) {
                ExtraPanelShow();
                extra_control[3]->setOpacity(150);  // earrings do not turn
                extra_control[4]->setOpacity(150);
                highlight();
                show(hue_slider, true);
                show(earring_sprite, true);
                resetSlider();
                earring_sprite->setTexture(Numbered("makeup_earing_use_%d.png", n));
                star();
                Burst(tool_particles, centre);
            } else {
                noneStart();
                WhichEaringSelect = 0;
                show(earring_sprite, false);
                show(hue_slider, false);
                ExtraPanelHide();
            }
            break;
        case 9:  // nose ring: leaves the accessory panel as it is
            tap();
            WhichNecklaceSelect = n;
            if (!none) {
                highlight();
                show(hue_slider, true);
                show(nosering_sprite, true);
                resetSlider();
                nosering_sprite->setTexture(Numbered("makeup_necklace_use_%d.png", n));
                star();
                Burst(done_particles, nosering_sprite->getPosition());
            } else {
                noneStart();
                WhichNecklaceSelect = 0;
                show(hue_slider, false);
                show(nosering_sprite, false);
            }
            break;
        case 10:
            tap();
            WhichTattoSelect = n;
            if (!none) {
                ExtraPanelShow();
                highlight();
                show(hue_slider, true);
                show(tikka_sprite, true);
                resetSlider();
                tikka_sprite->setTexture(Numbered("makeup_tattouse_%d.png", n));
                star();
                Burst(star_particles, tikka_sprite->getPosition());
            } else {
                noneStart();
                WhichTattoSelect = 0;
                show(tikka_sprite, false);
                show(hue_slider, false);
                ExtraPanelHide();
            }
            break;
        case 11:  // bindi and necklace: no tap sound on a pick, only on the none item
        case 12: {
            int& number = c == 11 ? WhichBindi : WhichNecklace_1;
            SpriteWithHue* sprite = c == 11 ? bindi_sprite : necklace_sprite;
            number = n;
            if (!none) {
                if (c == 11) ExtraPanelShow();
                highlight();
                show(hue_slider, true);
                show(sprite, true);
                resetSlider();
                sprite->setTexture(Numbered(c == 11 ? "makeup_bindi_use_%d.png" : "makeup_necklaceuse_%d.png", n));
                star();
                Burst(star_particles, sprite->getPosition());
            } else {
                StopEffect_Side();
                tap();
                pulseNone();
                number = 0;
                show(sprite, false);
                show(hue_slider, false);
                if (c == 11) ExtraPanelHide();
            }
            break;
        }
        default:
            break;
    }
}
