// The make-up studio's panels: the paged category bar and its swipe, the item
// list with its pages and scroll events, and the category bar's highlight.
#include "DressUpView.h"
#include "GameState.h"
#include "MakeUpView.h"
#include "ScreenCommon.h"

using namespace engine;

namespace {
// The 0.5 s eased slide of the bar to x, then 0.5 s of lock.
void SlideBar(Layer* bar, float x) {
    // The trailing delay keeps an action on the bar after it has arrived. A call therefore
    // occupies the bar for one second in all, and onTouchEnded drops touches until it is over.
    bar->runAction(Sequence::create(EaseIn::create(MoveTo::create(0.5f, Vec2(x, bar->getPositionY())), 1),
                                    DelayTime::create(0.5f)));
}

}  // namespace

// --- item list -------------------------------------------------------------

void MakeUpView::Show_SidePanel_Item() {
    // Empties the list whatever was shown before, so only the thumbnails scaled up below have a
    // touchable box. It also closes the accessory panel, which is why ExtraPanelShow can only come
    // later.
    Hide_SidePanel_Item();
    hue_slider->setVisible(false);
    side_page = 0;
    side_down_btn->setOpacity(255);
    side_up_btn->setOpacity(150);
    // Category 9 has 41 thumbnails instead of 21 and needs the taller container. The exact top
    // positions in scrollEvent depend on these heights: 5310 - 4721 and 2720 - 2131 both give 589.
    // Change a height and those thresholds must change with it.
    item_scroll->setInnerContainerSize(Size(200, selected_category == 9 ? 5310 : 2720));
    item_scroll->scrollToPercentVertical(0, 1.0f, false);

    if (selected_category < 1 || selected_category > 12) return;
    const Category& c = categories[selected_category];
    const float u = LayoutU();
    // Loads this category's stored colour, so the slider does not keep the value of the category
    // shown before.
    if (c.colour) hue_slider->setValue(*c.colour);
    if (c.framed)
        for (int n = 1; n <= 21; ++n) item_frame[n]->setScale(u);
    for (int n = 1; n <= ThumbCountOf(selected_category); ++n) c.thumbs[n]->setScale(c.thumbScale * u);
    // ApplyItem stores 0 after a none item, so such a category opens with no highlight, slider or
    // panel. Hair stores 1 there and opens with item 1 highlighted.
    const int worn = *c.number;
    if (worn > 0) {
        if (c.panelOnShow) ExtraPanelShow();
        if (c.colour) hue_slider->setVisible(true);
        SideItemSelected_Effect(ThumbOf(selected_category, worn));
    }
}

void MakeUpView::Hide_SidePanel_Item() {
    ExtraPanelHide();
    auto hide = [](Sprite* thumb) {
        thumb->stopActionByTag(kNonePulseTag);
        thumb->setScale(0);
    };
    // Category 9 has its own loop because its thumbnails run to 41; the loop below stops at 21 and
    // skips it.
    for (int n = 1; n <= 41; ++n) hide(nosering_thumb[n]);
    for (int n = 1; n <= 21; ++n) {
        item_frame[n]->setScale(0);
        for (int c = 1; c <= 12; ++c)
            if (c != 9) hide(ThumbsOf(c)[n]);
    }
}

// --- highlights ------------------------------------------------------------

void MakeUpView::BottomSelected_Effect(Sprite* sprite) {
    // Stopping the loop can leave an icon half shrunk or tilted, so rotation and scale are put
    // back by hand. A null sprite clears the highlight and starts none.
    const float u = LayoutU();
    for (int c = 1; c <= 12; ++c) {
        bottom_item[c]->stopAllActions();
        bottom_item[c]->setRotation(0);
        bottom_item[c]->setScale(u);
    }
    if (!sprite) return;
    const float pressed = static_cast<float>(0.9 * u);
    // One round takes 2.4 s: 0.2 s down to 0.9 u, 0.2 s back, then a second for each tilt. It runs
    // until the next call stops it.
    sprite->runAction(
        RepeatForever::create(EaseIn::create(Sequence::create(ScaleTo::create(0.2f, pressed), ScaleTo::create(0.2f, u),
                                                              RotateTo::create(1.0f, -3), RotateTo::create(1.0f, 3)),
                                             1)));
}

// --- category bar ----------------------------------------------------------

void MakeUpView::SwipeLayerX() {
    // The caller has already raised bar_page. Pages 0 to 5 exist, so 6 means a step past the last
    // one and leads to the dress-up studio.
    if (bar_page == 6) {
        ShowRatepopup();
        SetInputEnabled(false);
        ReplaceWithFade(1.0f, DressUpView::createScene());
        return;
    }
    bottom_next_btn->setOpacity(255);
    bottom_prev_btn->setOpacity(255);
    // Opacity doubles as the enabled flag: onTouchBegan accepts the next button only at 255.
    // SwipeLayerY sets it to 0 again on the way back to page 4.
    if (bar_page == 5) next_btn->setOpacity(255);
    ExtraPanelHide();
    SlideBar(bottom_bar, -768.0f * static_cast<float>(bar_page));
}

void MakeUpView::SwipeLayerY() {
    ExtraPanelHide();
    // The caller has already lowered bar_page. At 150 the previous arrow is dimmed and also
    // refused by onTouchEnded, which stops the arrow from going below page 0.
    switch (bar_page) {
        case 0:
            bottom_prev_btn->setOpacity(150);
            break;
        case 1:
            bottom_prev_btn->setOpacity(255);
            break;
        case 2:
        case 3:
            break;
        case 4:
            next_btn->setOpacity(0);
            bottom_next_btn->setOpacity(255);
            break;
        case 5:
            bottom_next_btn->setOpacity(255);
            break;
        default:
            return;
    }
    SlideBar(bottom_bar, -768.0f * static_cast<float>(bar_page));
}

void MakeUpView::update(float) {
    if (!swipe_active) return;
    // Positive when the finger has moved left, which turns to the next page. The threshold is 5 %
    // of the visible width, so 38.4 units at a width of 768. The page turns while the finger is
    // still down, and clearing swipe_active limits a swipe to one page.
    const float d = swipe_start_x - swipe_current_x;
    const double threshold = 0.05 * visible_size.width;
    if (d > threshold) {
        bottom_bar->runAction(DelayTime::create(1.0f));
        bar_page += 1;
        SwipeLayerX();
        swipe_active = false;
    } else if (d < -threshold) {
        bottom_bar->runAction(DelayTime::create(1.0f));
        if (bottom_bar->getPositionX() == 0) return;  // first page: keep tracking, keep locking
        bar_page -= 1;
        SwipeLayerY();
        swipe_active = false;
    }
}

// --- item list pages -------------------------------------------------------

void MakeUpView::SwipeSideLayerX() {
    // The long list moves 9 % per page, so page 4 scrolls to 36 %. Pages between the two ends
    // restore both arrows.
    if (selected_category == 9) {
        if (side_page == 0) {
            side_up_btn->setOpacity(150);
        } else if (side_page == 12) {
            side_down_btn->setOpacity(150);
        } else {
            side_up_btn->setOpacity(255);
            side_down_btn->setOpacity(255);
        }
        item_scroll->scrollToPercentVertical(9.0f * static_cast<float>(side_page), 1.0f, false);
        return;
    }
    static const float percent[7] = {0, 18, 36, 55, 73, 91, 100};
    // Each case sets just the arrow that can change there: page 1 reopens the up arrow after page
    // 0, page 5 the down arrow after page 6. The default returns before percent is indexed outside
    // 0 to 6.
    switch (side_page) {
        case 0:
            side_up_btn->setOpacity(150);
            break;
        case 1:
            side_up_btn->setOpacity(255);
            break;
        case 2:
        case 3:
            break;
        case 4:
        case 5:
            side_down_btn->setOpacity(255);
            break;
        case 6:
            side_down_btn->setOpacity(150);
            break;
        default:
            return;
    }
    item_scroll->scrollToPercentVertical(percent[side_page], 1.0f, false);
}

void MakeUpView::scrollEvent(Ref*, ScrollView::EventType type) {
    const float sx = LayoutSX(), sy = LayoutSY();
    // The position sets the page only if the last touch, in layer coordinates, was inside the
    // list's strip.
    if (!(touch_location.x > sx * 649 && touch_location.y > sy * 395 && touch_location.y < sy * 862)) return;

    // Later thresholds overwrite earlier ones; a position that meets none keeps the page.
    const float y = item_scroll->getInnerContainerPosition().y;
    struct Step {
        float y;
        int page;
        Sprite* arrow;
        std::uint8_t opacity;
    };
    auto apply = [&](std::initializer_list<Step> steps, float exactTop) {
        // y is lowest at the top of the list and rises as it scrolls down.
        if (y == exactTop) {
            side_page = 0;
            side_up_btn->setOpacity(150);
        }
        // Steps must stay in ascending order. In a short list y = -1000 passes -1700 and -1300 but
        // not -900, giving page 2. At -50 all five pass, and the down arrow is set to 255 and then
        // to its final 150.
        for (const Step& s : steps) {
            if (y < s.y) continue;
            side_page = s.page;
            if (s.arrow) s.arrow->setOpacity(s.opacity);
        }
    };
    if (selected_category == 9) {
        apply({{-4338, 1, side_up_btn, 255},
               {-3950, 2, nullptr, 0},
               {-3557, 3, nullptr, 0},
               {-3165, 4, nullptr, 0},
               {-2777, 5, nullptr, 0},
               {-2397, 6, nullptr, 0},
               {-1997, 7, nullptr, 0},
               {-1605, 8, nullptr, 0},
               {-1217, 9, nullptr, 0},
               {-835, 10, side_down_btn, 255},
               {-441, 11, side_down_btn, 150}},
              -4721);
    } else {
        apply({{-1700, 1, side_up_btn, 255},
               {-1300, 2, nullptr, 0},
               {-900, 3, nullptr, 0},
               {-500, 4, side_down_btn, 255},
               {-100, 5, side_down_btn, 150}},
              -2131);
    }

    if (HoldWhileScrolling(type)) item_scroll->jumpToLeft();
}
