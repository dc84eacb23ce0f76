// The make-up studio's panels: the paged category bar and its swipe, the item
// list with its pages and scroll events, and the category bar's highlight.
#include "DressUpView.h"
#include "GameState.h"
#include "MakeUpCategories.h"
#include "MakeUpView.h"
#include "ScreenCommon.h"

using namespace engine;
using makeup::kCategories;
using makeup::kCategoryCount;

namespace {
// The 0.5 s eased slide of the bar to x, then 0.5 s of lock.
void SlideBar(Layer* bar, float x) {
    bar->runAction(Sequence::create(EaseIn::create(MoveTo::create(0.5f, Vec2(x, bar->getPositionY())), 1),
                                    DelayTime::create(0.5f)));
}

}  // namespace

// --- item list -------------------------------------------------------------

void MakeUpView::Show_SidePanel_Item() {
    // Emptying comes first because every category's thumbnails share the one scroll area. Only the
    // selected category is scaled up again below, so changing category cannot leave two sets on
    // view.
    Hide_SidePanel_Item();
    hue_slider->setVisible(false);
    side_page = 0;
    side_down_btn->setOpacity(255);
    side_up_btn->setOpacity(150);
    const bool known = selected_category >= 1 && selected_category <= kCategoryCount;
    // A selected_category outside 1 to kCategoryCount must not index the table, so the first list
    // stands in to give the scroll area a height.
    const makeup::ItemList* list = known ? makeup::ListFor(kCategories[selected_category].count) : makeup::kLists;
    item_scroll->setInnerContainerSize(Size(200, list->contentHeight));
    item_scroll->scrollToPercentVertical(0, 1.0f, false);

    if (!known) return;
    const makeup::Category& c = kCategories[selected_category];
    const float u = LayoutU();
    // The slider takes the stored colour even when nothing is worn, but it is shown further down
    // only for a worn item.
    if (c.colour) hue_slider->setValue(*c.colour);
    if (c.framed)
        for (std::size_t n = 1; n < item_frame.size(); ++n) item_frame[n]->setScale(u);
    // Scale doubles as visibility here. A thumbnail at scale 0 has a box with no area, which is
    // what keeps the touch tests to the shown category.
    for (int n = 1; n <= c.count; ++n) thumbs[selected_category][n]->setScale(c.thumbScale * u);
    // The number comes from the shared state, so an earlier choice is highlighted again. 0 means
    // nothing is worn, and then panel, slider and highlight stay off.
    const int worn = *c.number;
    if (worn > 0) {
        if (c.panelOnShow) ExtraPanelShow();
        if (c.colour) hue_slider->setVisible(true);
        SideItemSelected_Effect(ThumbOf(selected_category, worn));
    }
}

void MakeUpView::Hide_SidePanel_Item() {
    ExtraPanelHide();
    for (std::size_t n = 1; n < item_frame.size(); ++n) item_frame[n]->setScale(0);
    for (int c = 1; c <= kCategoryCount; ++c)
        for (int n = 1; n <= kCategories[c].count; ++n) {
            thumbs[c][n]->stopActionByTag(kNonePulseTag);
            thumbs[c][n]->setScale(0);
        }
}

// --- highlights ------------------------------------------------------------

void MakeUpView::BottomSelected_Effect(Sprite* sprite) {
    const float u = LayoutU();
    for (int c = 1; c <= kCategoryCount; ++c) {
        // Stopping the endless highlight can catch a button in mid-swing or half pressed, so
        // rotation and scale are both put back. A null sprite therefore just clears the highlight.
        bottom_item[c]->stopAllActions();
        bottom_item[c]->setRotation(0);
        bottom_item[c]->setScale(u);
    }
    if (!sprite) return;
    const float pressed = static_cast<float>(0.9 * u);
    // One round lasts 2.4 s: 0.2 s down to 0.9 of the size, 0.2 s back, then a second each to -3
    // and 3 degrees.
    sprite->runAction(
        RepeatForever::create(EaseIn::create(Sequence::create(ScaleTo::create(0.2f, pressed), ScaleTo::create(0.2f, u),
                                                              RotateTo::create(1.0f, -3), RotateTo::create(1.0f, 3)),
                                             1)));
}

// --- category bar ----------------------------------------------------------

void MakeUpView::SwipeLayerX() {
    // Callers raise bar_page before calling. One step past the last page means going on to the
    // dress-up studio, so the bar does not slide and input goes off for the fade.
    if (bar_page == makeup::kLastBarPage + 1) {
        ShowRatepopup();
        SetInputEnabled(false);
        ReplaceWithFade(1.0f, DressUpView::createScene());
        return;
    }
    bottom_next_btn->setOpacity(255);
    bottom_prev_btn->setOpacity(255);
    // Opacity also works as the enabled flag: onTouchBegan accepts the next button only at 255.
    if (bar_page == makeup::kLastBarPage) next_btn->setOpacity(255);
    ExtraPanelHide();
    // Page p rests at x = -768 * p, so page 2 slides to -1536.
    SlideBar(bottom_bar, -768.0f * static_cast<float>(bar_page));
}

void MakeUpView::SwipeLayerY() {
    ExtraPanelHide();
    const int last = makeup::kLastBarPage;
    // The caller has already lowered bar_page. Outside the bar's pages there is no slide.
    if (bar_page < 0 || bar_page > last) return;
    if (bar_page == 0)
        bottom_prev_btn->setOpacity(150);
    else if (bar_page == 1)
        bottom_prev_btn->setOpacity(255);
    // The next button shows on the last page only.
    if (bar_page == last - 1) {
        // Stepping back off the last page hides the button, and opacity 0 also makes it refuse
        // touches.
        next_btn->setOpacity(0);
        bottom_next_btn->setOpacity(255);
    } else if (bar_page == last) {
        bottom_next_btn->setOpacity(255);
    }
    SlideBar(bottom_bar, -768.0f * static_cast<float>(bar_page));
}

void MakeUpView::update(float) {
    if (!swipe_active) return;
    // Positive when the finger has moved left, which asks for the following page. At a width of
    // 768 the threshold is 38.4, so a drag of 39 turns the page.
    const float d = swipe_start_x - swipe_current_x;
    const double threshold = 0.05 * visible_size.width;
    if (d > threshold) {
        bottom_bar->runAction(DelayTime::create(1.0f));
        bar_page += 1;
        SwipeLayerX();
        // Clearing the flag limits one drag to one page; the next turn needs a new touch.
        swipe_active = false;
    } else if (d < -threshold) {
        bottom_bar->runAction(DelayTime::create(1.0f));
        // The return comes before bar_page is lowered, so it stays at 0. Dragging back to the left
        // past the starting point can still turn to page 1.
        if (bottom_bar->getPositionX() == 0) return;  // first page: keep tracking, keep locking
        bar_page -= 1;
        SwipeLayerY();
        swipe_active = false;
    }
}

// --- item list pages -------------------------------------------------------

void MakeUpView::SwipeSideLayerX() {
    if (selected_category < 1 || selected_category > kCategoryCount) return;
    const makeup::ItemList& list = *makeup::ListFor(kCategories[selected_category].count);
    // side_page was moved by the arrow that called this. An index without a page in this list
    // scrolls nothing.
    if (side_page < 0 || side_page >= static_cast<int>(list.pages.size())) return;
    const makeup::ListPage& page = list.pages[static_cast<std::size_t>(side_page)];
    // An opacity of 0 in the page table means leave that arrow as it is.
    if (page.up) side_up_btn->setOpacity(page.up);
    if (page.down) side_down_btn->setOpacity(page.down);
    item_scroll->scrollToPercentVertical(page.percent, 1.0f, false);
}

void MakeUpView::scrollEvent(Ref*, ScrollView::EventType type) {
    const float sx = LayoutSX(), sy = LayoutSY();
    if (!(touch_location.x > sx * 649 && touch_location.y > sy * 395 && touch_location.y < sy * 862)) return;

    // Later thresholds overwrite earlier ones; a position that meets none keeps the page.
    if (selected_category >= 1 && selected_category <= kCategoryCount) {
        const makeup::ItemList& list = *makeup::ListFor(kCategories[selected_category].count);
        const float y = item_scroll->getInnerContainerPosition().y;
        if (y == list.exactTop) {
            side_page = 0;
            side_up_btn->setOpacity(150);
        }
        for (const makeup::ScrollStep& s : list.steps) {
            if (y < s.y) continue;
            // Following the finger's scrolling here lets the next arrow press start from the page
            // on view instead of the last one reached by arrow.
            side_page = s.page;
            if (s.arrow == makeup::ScrollStep::Up) side_up_btn->setOpacity(s.opacity);
            if (s.arrow == makeup::ScrollStep::Down) side_down_btn->setOpacity(s.opacity);
        }
    }

    if (HoldWhileScrolling(type)) item_scroll->jumpToLeft();
}
