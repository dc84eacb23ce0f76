// The make-up studio's input: touch began (menu, next, swipe start, panel
// taps), moved (swipe), ended (arrows, categories, thumbnails), the back key,
// and what picking a thumbnail does to the bride, read from the category table.
#include <algorithm>
#include <cstdio>
#include <string>

#include "DressUpView.h"
#include "GameState.h"
#include "LevelScreen.h"
#include "MakeUpCategories.h"
#include "MakeUpView.h"
#include "ScreenCommon.h"
#include "engine/base/Log.h"

using namespace engine;
using makeup::kCategories;
using makeup::kCategoryCount;

namespace {
// Takes a point in the layer's space. Both ends are exclusive: with sx at 1, x must lie between
// 114 and 652. Touch began and moved share the test, so a swipe starts and advances in the same
// strip.
bool InSwipeZone(const Vec2& p) {
    const float sx = LayoutSX(), sy = LayoutSY();
    return p.x > sx * 114 && p.x < sx * 652 && p.y < sy * 234 - 2.6 * QVX_I5_Height;
}
}  // namespace

bool MakeUpView::onTouchBegan(Touch* touch, Event*) {
    const Vec2 gl = TouchToGL(touch);
    touch_location = convertToNodeSpace(gl);
    // True is returned even while loading, since claiming the touch is what brings its moved and
    // ended events here.
    if (isLoading) return true;

    if (menu_btn->getBoundingBox().containsPoint(touch_location) && Idle(menu_btn)) {
        // The factory function itself is passed, not a scene made here.
        LeaveByMenu(LevelScreen::createScene);
    } else if (next_btn->getBoundingBox().containsPoint(touch_location) && Idle(next_btn) &&
               next_btn->getOpacity() == 255) {
        PlayEffect("Other button.mp3");
        next_btn->runAction(PressPulse());
        ShowRatepopup();
        SetInputEnabled(false);
        ReplaceWithFade(1.0f, DressUpView::createScene());
        return true;
    }

    // The thumbnail the lifted finger will pick, under the same holds; the
    // none item brings no picture of its own.
    int c = 0, n = 0;
    // The last thumbnail is the none item, hence n below count. The name is built just as
    // ApplyItem builds it, so the picture loaded early is the one put on later.
    if (Idle(bottom_bar) && Idle(bg_sprite) && Idle(extra_panel) && ThumbUnder(gl, c, n) && n < kCategories[c].count)
        StartLoadingPicture(Numbered(kCategories[c].picture, n));

    if (InSwipeZone(touch_location) && !extra_panel_open) {
        // Start and current begin equal, so update sees a distance of 0 until the finger moves.
        // Both hold the window x, not the layer x.
        swipe_start_x = swipe_current_x = gl.x;
        swipe_active = true;
    } else if (extra_panel_open) {
        PressAccessoryControl(touch, gl, "TapSound.mp3");
    }
    return true;
}

bool MakeUpView::ThumbUnder(const Vec2& gl, int& category, int& n) {
    const float sx = LayoutSX(), sy = LayoutSY();
    const Vec2 p = convertToNodeSpace(gl);
    // Thumbnails scrolled out of view keep their boxes, so the point must first lie within the
    // visible part of the list.
    if (!(p.x > sx * 643 && p.y > sy * 377 && p.y < sy * 888)) return false;
    // The thumbnails' boxes are in the inner container's space, which moves with scrolling, so the
    // point is converted through it.
    const Vec2 inList = item_scroll->getInnerContainer()->convertToNodeSpace(gl);
    // n is the caller's variable and serves as the counter. After a miss it is left one past
    // MostThumbs and category is untouched, so use them only when the result is true.
    for (n = 1; n <= makeup::MostThumbs(); ++n)
        for (int c : makeup::kTestOrder)
            if (n <= kCategories[c].count && thumbs[c][n]->getBoundingBox().containsPoint(inList) &&
                Idle(thumbs[c][n])) {
                category = c;
                return true;
            }
    return false;
}

void MakeUpView::onTouchMoved(Touch* touch, Event*) {
    const Vec2 gl = TouchToGL(touch);
    touch_location = convertToNodeSpace(gl);
    if (isLoading) return;
    // Outside the strip the last x inside it is kept, so leaving the strip neither adds to the
    // swipe nor cancels it.
    if (!extra_panel_open && InSwipeZone(touch_location)) swipe_current_x = gl.x;
}

void MakeUpView::onTouchEnded(Touch* touch, Event*) {
    const Vec2 gl = TouchToGL(touch);
    touch_location = gl;
    // Each group of nodes is tested in its own parent's space: category buttons in the bar, side
    // arrows in the side panel, thumbnails in the scrolled container.
    bar_touch_location = bottom_bar->convertToNodeSpace(gl);
    side_touch_location = side_panel->convertToNodeSpace(gl);
    list_touch_location = item_scroll->getInnerContainer()->convertToNodeSpace(gl);
    touch_location = convertToNodeSpace(gl);
    log("Vec2(POSITION_X*%2.0f, POSITION_Y*%2.0f);", touch_location.x, touch_location.y);
    // Cleared before the checks below, so lifting the finger ends the tracking even when the touch
    // is otherwise ignored.
    swipe_active = false;

    if (isLoading || !Idle(bottom_bar) || !Idle(bg_sprite) || !Idle(extra_panel)) return;

    // An arrow dimmed to 150 fails the opacity test, which is how the first page's previous button
    // is switched off.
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
        // No upper limit is needed: from the last page this gives the value that SwipeLayerX takes
        // as leaving for the dress-up studio.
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
    // Category button n, then thumbnail n of each category in the test order;
    // only the shown list has boxes.
    auto hit = [&](Sprite* thumb) { return thumb->getBoundingBox().containsPoint(list_touch_location) && Idle(thumb); };
    constexpr int most = makeup::MostThumbs();
    // One counter serves buttons and thumbnails, so the loop runs to the larger of the two counts
    // and each use checks its own limit. The order matches ThumbUnder, so the thumbnail loaded at
    // touch began is the one found here.
    for (int n = 1; n <= std::max(most, kCategoryCount); ++n) {
        if (n <= kCategoryCount && bottom_item[n]->getBoundingBox().containsPoint(bar_touch_location) &&
            Idle(bottom_item[n])) {
            // Must be set before Show_SidePanel_Item, which reads it to choose the list.
            selected_category = n;
            PlayEffect("TapSound.mp3");
            BottomSelected_Effect(bottom_item[n]);
            Show_SidePanel_Item();
            return;
        }
        if (!inList) continue;
        for (int c : makeup::kTestOrder) {
            if (n <= kCategories[c].count && hit(thumbs[c][n])) {
                ApplyItem(c, n);
                return;
            }
        }
    }
}

void MakeUpView::onKeyReleased(KeyCode key, Event*) {
    if (!IsBackKey(key) || isLoading) return;
    // Scheduled callbacks stop first, so none of them acts on this screen during the fade.
    unscheduleAllCallbacks();
    SetInputEnabled(false);
    ReplaceWithFade(1.0f, LevelScreen::createScene());
}

// --- item application --------------------------------------------------------

void MakeUpView::ApplyItem(int c, int n) {
    if (c < 1 || c > kCategoryCount || n < 1 || n > kCategories[c].count) return;
    const makeup::Category& k = kCategories[c];
    Sprite** list = thumbs[c].data();
    Sprite* sprite = WornOf(c);
    // The table holds a pointer to a member, which picks one of this view's particle systems for
    // the category.
    ParticleSystem* particles = this->*k.burst;
    // With a count of 10, items 1 to 9 are pictures and 10 is the none item. The 10 stored below
    // is only passing: the none branch replaces it with 0 or 1.
    const bool none = n == k.count;
    const float u = LayoutU();

    auto tap = [] { PlayEffect("TapSound.mp3"); };
    auto burst = [&] {
        particles->resetSystem();
        particles->setPosition(k.burstAtSprite ? sprite->getPosition() : LayoutPoint(k.burstAt));
    };
    auto highlight = [&] { SideItemSelected_Effect(list[n]); };
    // The slider's event puts the category's colour back to the picture's own.
    auto resetSlider = [&] {
        if (k.colour) hue_slider->setValue(0);
    };

    *k.number = n;
    if (!none) {
        if (k.tapOnPick) tap();
        if (k.panelOnPick) {
            ExtraPanelShow();
            // DisableTurning follows ExtraPanelShow, for categories whose item does not turn.
            if (!k.turns) DisableTurning();
        }
        highlight();
        if (k.sliderOnPick) hue_slider->setVisible(true);
        // Undoes the hiding by an earlier none pick. Categories with a none picture or a kept item
        // never hide their sprite here, so they skip it.
        if (!k.nonePicture && !k.keepsOne) sprite->setVisible(true);
        resetSlider();
        sprite->setTexture(Numbered(k.picture, n));
        PlayEffect("star.mp3");
        burst();
        return;
    }

    // The none item: no highlight left, a short eased pulse on it instead.
    tap();
    if (k.keepsOne) {
        PlayEffect("star.mp3");
        highlight();
        resetSlider();
        burst();
    }
    StopEffect_Side();
    const float pressed = static_cast<float>(0.9 * u);
    Action* pulse = EaseIn::create(Sequence::create(ScaleTo::create(0.2f, pressed), ScaleTo::create(0.2f, u)), 1);
    pulse->setTag(kNonePulseTag);
    list[n]->runAction(pulse);
    // A category that keeps one cannot go bare: its none item goes back to item 1, in the shared
    // state and on the bride. The others store 0, which Show_SidePanel_Item reads as nothing worn.
    if (k.keepsOne) {
        *k.number = 1;
        sprite->setTexture(Numbered(k.picture, 1));
    } else {
        *k.number = 0;
        if (k.nonePicture)
            sprite->setTexture(k.nonePicture);
        else
            sprite->setVisible(false);
    }
    // With the item off, the controls that a pick brought up go away again.
    if (k.sliderOnPick) hue_slider->setVisible(false);
    if (k.panelOnPick) ExtraPanelHide();
    if (k.burstOnNone) burst();
}
