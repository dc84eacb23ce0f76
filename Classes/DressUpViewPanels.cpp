// The dress-up studio's panels: the dress panel and the shared panel with
// their pages, arrows and scroll events, the category bar's slides and the
// switch to finished mode.
#include <cstdio>
#include <string>

#include "DressUpCategories.h"
#include "DressUpView.h"
#include "GameState.h"
#include "ScreenCommon.h"

using namespace engine;
using dressup::kCategories;
using dressup::kCategoryCount;

namespace {
// An eased (rate 1) move by (dx, dy) from where the node is now.
Action* Slide(Node* node, float seconds, float dx, float dy) {
    // The target is worked out when the action is made, not when it runs. Opposite slides
    // therefore cancel exactly only if the first has finished; one made halfway through starts
    // from the halfway point and ends elsewhere.
    const Vec2 from = node->getPosition();
    return EaseIn::create(MoveTo::create(seconds, Vec2(from.x + dx, from.y + dy)), 1.0f);
}

// The panel furniture both panels share: background, arrows, close icon and
// a horizontal scroll view of view size (w, h) and content width innerW.
struct PanelParts {
    // References to the view's own pointer fields, so BuildPanel fills them in directly for
    // whichever panel it is given.
    Layer*& panel;
    Sprite*& bg;
    Sprite*& next;
    Sprite*& prev;
    Sprite*& close;
    ScrollView*& scroll;
};

// Creates one panel, parked out of sight, and hooks its scroll view to scrollEvent. The thumbnails
// are left to the caller, which adds them to the scroll view afterwards. The y values are design
// units, whereas w, h and innerW are used unscaled.
void BuildPanel(DressUpView& v, PanelParts p, const char* prefix, const char* bgFile, float centreY, float arrowY,
                float closeY, float w, float h, float innerW) {
    const float sx = LayoutSX(), sy = LayoutSY();
    const std::string name(prefix);
    p.panel = Layer::create();
    p.panel->setName(name + "_panel");
    v.addChild(p.panel, 5);
    // Waits 2024 units below its parent's origin until ShowPanel moves it to a fixed height.
    p.panel->setPosition(0, -2024);
    auto sprite = [&](Sprite*& member, const std::string& n, const char* file, float x, float y) {
        PlaceSprite(member, n, file, Vec2(sx * x, sy * y), p.panel, 0);
    };
    sprite(p.bg, name + "_panel_bg", bgFile, 384, centreY);
    sprite(p.next, name + "_next_btn", "imgpanel_prevNext.png", 693, arrowY);
    sprite(p.prev, name + "_prev_btn", "imgpanel_prevNext.png", 72, arrowY);
    // Dimmed because a panel opens on page 0, where there is nothing before it.
    p.prev->setOpacity(150);
    p.prev->setFlippedX(true);
    sprite(p.close, name + "_close_btn", "dresspanel_close_icon.png", 693, closeY);

    p.scroll = ScrollView::create();
    p.scroll->setName(name + "_scroll");
    p.scroll->setDirection(ScrollView::Direction::HORIZONTAL);
    p.scroll->setTouchEnabled(true);
    p.scroll->setBounceEnabled(true);
    p.scroll->setScrollBarEnabled(false);
    // Leaves touches available to the studio's own handlers, which work out picks from them.
    p.scroll->setSwallowTouches(false);
    p.scroll->setContentSize(Size(w, h));
    p.scroll->setInnerContainerSize(Size(innerW, h));
    p.scroll->setAnchorPoint(Vec2(0.5f, 0.5f));
    p.scroll->setPosition(sx * 384, sy * centreY);
    p.panel->addChild(p.scroll, 0);
    // The lambda holds the view by reference, which relies on the scroll view sitting inside that
    // view's own node tree.
    p.scroll->addEventListener([&v](Ref* sender, ScrollView::EventType type) { v.scrollEvent(sender, type); });
}

}  // namespace

// --- building ----------------------------------------------------------------

void DressUpView::Create_DressPanel() {
    BuildPanel(*this, {dress_panel, dress_panel_bg, dress_next_btn, dress_prev_btn, dress_close_btn, dress_scroll},
               "dress", "img_dress_panel.png", 295, 276, 437, 554, 261, kCategories[1].innerWidth);
    const float sx = LayoutSX(), u = LayoutU();
    const float y = dress_scroll->getContentSize().height / 2;
    // Sizes the lists for all categories, the shared panel's included, which is why this method
    // must run before Create_CommonPanel. The extra entry in each keeps item numbers starting at
    // 1.
    thumbs.assign(kCategoryCount + 1, {});
    for (int c = 1; c <= kCategoryCount; ++c) thumbs[c].assign(kCategories[c].count + 1, nullptr);
    item_touch.assign(kCategoryCount + 1, Vec2());
    for (int c = 1; c <= kCategoryCount; ++c) {
        const dressup::Category& k = kCategories[c];
        if (k.sharedPanel) continue;
        for (int i = 1; i <= k.count; ++i) {
            const std::string file = Numbered(k.thumbPattern, i);
            // Thumbnails are 170 design units apart: the first at 80, the twenty-fifth at 80 + 170
            // * 24 = 4160.
            Place(thumbs[c][i], Sprite::create(file), Indexed(k.thumbName, i),
                  Vec2(sx * static_cast<float>(80 + 170 * (i - 1)), y), u, dress_scroll, 0);
        }
    }
}

void DressUpView::Create_CommonPanel() {
    BuildPanel(*this,
               {common_panel, common_panel_bg, common_next_btn, common_prev_btn, common_close_btn, common_scroll},
               "common", "img_dressupbottom_panel.png", 245, 233, 334, 554, 180, 2572.8f);
    const float sx = LayoutSX();
    const float y = common_scroll->getContentSize().height / 2;
    // All the families lie on top of each other, hidden at scale 0; made
    // thumbnail by thumbnail.
    for (int i = 1; i <= dressup::MostThumbs(); ++i)
        for (int c : dressup::kMakeOrder) {
            const dressup::Category& k = kCategories[c];
            // Categories differ in length: the bangles stop after 10 while the other three go on
            // to 20.
            if (i > k.count) continue;
            const std::string file = Numbered(k.thumbPattern, i);
            // Every category restarts at x 55, so item 20 stands at 55 + 130 * 19 = 2525; the
            // scale of 0 keeps the overlapping rows from showing.
            Place(thumbs[c][i], Sprite::create(file), Indexed(k.thumbName, i),
                  Vec2(sx * static_cast<float>(55 + 130 * (i - 1)), y), 0.0f, common_scroll, 0);
        }
}

// --- opening, paging -----------------------------------------------------------

void DressUpView::ShowPanel() {
    panel_page = 0;
    if (selected_category < 1 || selected_category > kCategoryCount) return;
    const dressup::Category& c = kCategories[selected_category];
    if (!c.sharedPanel) {
        // Raised before MainPanelHide runs, because that method slides the colour slider away when
        // neither panel is flagged open, and the slider should stay usable beside the panel.
        dress_panel_open = true;
        dress_prev_btn->setOpacity(150);
        dress_next_btn->setOpacity(255);
        MainPanelHide();
        // The height is absolute, so the panel lands correctly wherever it was: with QVX_I5_Height
        // at 44 the target is -108.
        dress_panel->runAction(EaseIn::create(
            MoveTo::create(0.7f, Vec2(dress_panel->getPositionX(), static_cast<float>(-20 - 2 * QVX_I5_Height))),
            1.0f));
        return;
    }
    common_panel_open = true;
    // Besides hiding the category bar, this shrinks every shared thumbnail to 0, so it has to come
    // before the chosen category's are scaled up below.
    HidePanel();
    common_scroll->setInnerContainerSize(Size(c.innerWidth, 180));
    common_panel->runAction(EaseIn::create(
        MoveTo::create(0.7f, Vec2(common_panel->getPositionX(), static_cast<float>(-60 - 2 * QVX_I5_Height))), 1.0f));
    const float u = LayoutU();
    for (int i = 1; i <= c.count; ++i) thumbs[selected_category][i]->setScale(u);
    // With an item already worn, the accessory panel opens along with the thumbnails; otherwise it
    // waits for a pick.
    if (c.panel && *c.number > 0) ExtraPanelShow();
}

// Clears the shared panel for its next category rather than moving it: the bar slides off, the
// arrows return to their page 0 look and all shared thumbnails go to scale 0.
void DressUpView::HidePanel() {
    MainPanelHide();
    common_prev_btn->setOpacity(150);
    common_next_btn->setOpacity(255);
    for (int c = 1; c <= kCategoryCount; ++c)
        if (kCategories[c].sharedPanel)
            for (int i = 1; i <= kCategories[c].count; ++i) thumbs[c][i]->setScale(0);
}

// Brings the arrows and scroll position into line with panel_page, which the caller must already
// have changed. An end page dims its own arrow and leaves the other alone, so this counts on pages
// being stepped one at a time.
void DressUpView::DressPanelNextPrev() {
    if (selected_category < 1 || selected_category > kCategoryCount) return;
    const dressup::Category& c = kCategories[selected_category];
    const bool dress = !c.sharedPanel;
    const int last = c.lastPage;
    const int step = c.pageStep;
    Sprite* prev = dress ? dress_prev_btn : common_prev_btn;
    Sprite* next = dress ? dress_next_btn : common_next_btn;
    ScrollView* scroll = dress ? dress_scroll : common_scroll;
    if (panel_page > last) return;
    if (panel_page == 0) {
        prev->setOpacity(150);
    } else if (panel_page == last) {
        next->setOpacity(150);
    } else {
        prev->setOpacity(255);
        next->setOpacity(255);
    }
    // The page turns into a percentage of the scroll range: page 3 is 42 for the dress and 60 for
    // a 20-step category.
    scroll->scrollToPercentHorizontal(static_cast<float>(step * panel_page), 1.0f, false);
}

// --- category bar and slider slides ------------------------------------------------

void DressUpView::MainPanelHide() {
    if (!dress_panel_open && !common_panel_open) hue_slider->runAction(Slide(hue_slider, 0.7f, -2024, 0));
    bottom_bar->runAction(Slide(bottom_bar, 0.7f, 0, -2024));
}

void DressUpView::MainPanelShow() {
    // The open flags must be cleared before this call or the slider stays away. The -500 test
    // brings back just a slider that was slid off: one at -1974 returns to 50, while one still at
    // 50 is not pushed off to the right.
    if (!dress_panel_open && !common_panel_open && hue_slider->getPositionX() <= -500)
        hue_slider->runAction(Slide(hue_slider, 0.7f, 2024, 0));
    bottom_bar->runAction(Slide(bottom_bar, 0.7f, 0, 2024));
}

// Switches to finished mode by sending the editing controls off screen, re-centring the bride and
// growing the finished-mode buttons in.
void DressUpView::HideAllPanel() {
    MainPanelHide();
    ExtraPanelHide();
    hideall_btn->runAction(Slide(hideall_btn, 0.3f, 0, -2024));
    // MainPanelHide skips the slider while a panel is open, so it is sent off here. With no panel
    // open both moves start from the same position and share one target, so they agree.
    hue_slider->runAction(Slide(hue_slider, 0.7f, -2024, 0));
    if (dress_panel_open) {
        dress_panel_open = false;
        dress_panel->runAction(Slide(dress_panel, 0.3f, 0, -2024));
    } else if (common_panel_open) {
        common_panel_open = false;
        common_panel->runAction(Slide(common_panel, 0.3f, 0, -2024));
    }
    character_layer->setPositionX(character_layer->getPositionX() - 70);
    menu_btn->setTexture("homeBtn.png");
    done_btn->setScale(0);
    // Shrunk to nothing so that it grows back with its new picture together with the other
    // buttons.
    menu_btn->setScale(0);
    done_btn->runAction(FadeOut::create(1.0f));
    const float u = LayoutU();
    for (Sprite* button : {share_btn, menu_btn, bgchange_btn, moreapp_btn, camera_btn, particles_btn})
        button->runAction(Sequence::create(DelayTime::create(1.0f), ScaleTo::create(0.3f, u)));
    scheduleOnce([this](float) { ShowRatepopup(); }, 1.0f, "ShowRatepopup");
    // Runs at 0.5 s, ahead of the buttons, which start growing at 1 s.
    scheduleOnce([this](float) { PreparePhoto(); }, 0.5f, "PreparePhoto");
}

// --- scroll events -----------------------------------------------------------------

void DressUpView::scrollEvent(Ref*, ScrollView::EventType type) {
    // Judges by the last recorded touch, not by the event's sender: it must lie between x 126 and
    // 650 in design units and above the lower edge, which drops by 132 when QVX_I5_Height is 44.
    // Events outside that strip are ignored.
    const float sx = LayoutSX(), sy = LayoutSY();
    const bool inStrip = touch_location.x > sx * 126 && touch_location.x < sx * 650 &&
                         touch_location.y > sy * 119 - 3 * QVX_I5_Height;
    if (!inStrip) return;
    if (HoldWhileScrolling(type)) {
        dress_scroll->jumpToBottom();
        common_scroll->jumpToBottom();
    }
}
