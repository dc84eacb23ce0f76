// The make-up studio's panels: the paged category bar and its swipe, the item
// list with its pages and scroll events, the highlight wobbles, the colour
// slider's handler and the accessory panel's nine controls.
#include "AccessoryPanel.h"
#include "DressUpView.h"
#include "GameState.h"
#include "MakeUpView.h"
#include "ScreenCommon.h"

using namespace engine;

namespace {
// The 0.5 s eased slide of the bar to x, then 0.5 s of lock.
void SlideBar(Layer* bar, float x) {
    bar->runAction(Sequence::create(EaseIn::create(MoveTo::create(0.5f, Vec2(x, bar->getPositionY())), 1),
                                    DelayTime::create(0.5f)));
}

// Colour variable and item sprite of a recolourable category.
struct Colour {
    float* variable;
    SpriteWithHue* sprite;
};
Colour ColourOf(MakeUpView& v, int category) {
    switch (category) {
        case 1:
            return {&HairColor, v.hair_sprite};
        case 7:
            return {&TiaraColor, v.tiara_sprite};
        case 8:
            return {&EaringColor, v.earring_sprite};
        case 9:
            return {&NecklaceColor, v.nosering_sprite};
        case 10:
            return {&TattoColor, v.tikka_sprite};
        case 11:
            return {&BindiColor, v.bindi_sprite};
        case 12:
            return {&Necklacecolor_1, v.necklace_sprite};
        default:
            return {nullptr, nullptr};
    }
}
}  // namespace

// --- item list -------------------------------------------------------------

void MakeUpView::Show_SidePanel_Item() {
    Hide_SidePanel_Item();
    hue_slider->setVisible(false);
    side_page = 0;
    side_down_btn->setOpacity(255);
    side_up_btn->setOpacity(150);
    item_scroll->setInnerContainerSize(Size(200, selected_category == 9 ? 5310 : 2720));
    item_scroll->scrollToPercentVertical(0, 1.0f, false);

    const float u = LayoutU();
    Sprite** thumbs = ThumbsOf(selected_category);
    if (!thumbs) return;
    auto showFrames = [&] {
        for (int n = 1; n <= 21; ++n) item_frame[n]->setScale(u);
    };
    auto showThumbs = [&](float scale) {
        for (int n = 1; n <= ThumbCountOf(selected_category); ++n) thumbs[n]->setScale(scale);
    };
    static int* const numbers[13] = {
        nullptr,           &WhichHairSelect, &WhichEyeballSelect, &WhichEyelashSelect, &WhichEyeshadowSelect,
        &WhichBlushSelect, &WhichLipSelect,  &WhichTiaraSelect,   &WhichEaringSelect,  &WhichNecklaceSelect,
        &WhichTattoSelect, &WhichBindi,      &WhichNecklace_1};
    const int worn = *numbers[selected_category];

    switch (selected_category) {
        case 1:
            hue_slider->setVisible(true);
            hue_slider->setValue(HairColor);
            showFrames();
            showThumbs(u);
            SideItemSelected_Effect(ThumbOf(1, WhichHairSelect));
            break;
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
            showFrames();
            showThumbs(u);
            if (worn > 0) SideItemSelected_Effect(ThumbOf(selected_category, worn));
            break;
        case 7:
        case 8:
        case 10:
        case 11:
            hue_slider->setValue(*ColourOf(*this, selected_category).variable);
            showFrames();
            showThumbs(selected_category == 11 ? 0.8f * u : u);
            if (worn > 0) {
                ExtraPanelShow();
                hue_slider->setVisible(true);
                SideItemSelected_Effect(ThumbOf(selected_category, worn));
            }
            break;
        case 9:
            hue_slider->setValue(NecklaceColor);
            showThumbs(u);
            if (worn > 0) {
                ExtraPanelShow();
                hue_slider->setVisible(true);
                SideItemSelected_Effect(ThumbOf(selected_category, worn));
            }
            break;
        case 12:
            hue_slider->setValue(Necklacecolor_1);
            showThumbs(u);
            if (worn > 0) {
                hue_slider->setVisible(true);
                SideItemSelected_Effect(ThumbOf(selected_category, worn));
            }
            break;
        default:
            break;
    }
}

void MakeUpView::Hide_SidePanel_Item() {
    ExtraPanelHide();
    auto hide = [](Sprite* thumb) {
        thumb->stopActionByTag(kNonePulseTag);
        thumb->setScale(0);
    };
    for (int n = 1; n <= 41; ++n) hide(nosering_thumb[n]);
    for (int n = 1; n <= 21; ++n) {
        item_frame[n]->setScale(0);
        for (int c = 1; c <= 12; ++c)
            if (c != 9) hide(ThumbsOf(c)[n]);
    }
}

// --- highlights ------------------------------------------------------------

void MakeUpView::BottomSelected_Effect(Sprite* sprite) {
    const float u = LayoutU();
    for (int c = 1; c <= 12; ++c) {
        bottom_item[c]->stopAllActions();
        bottom_item[c]->setRotation(0);
        bottom_item[c]->setScale(u);
    }
    if (!sprite) return;
    const float pressed = static_cast<float>(0.9 * u);
    sprite->runAction(
        RepeatForever::create(EaseIn::create(Sequence::create(ScaleTo::create(0.2f, pressed), ScaleTo::create(0.2f, u),
                                                              RotateTo::create(1.0f, -3), RotateTo::create(1.0f, 3)),
                                             1)));
}

void MakeUpView::SideItemSelected_Effect(Sprite* sprite) {
    StopEffect_Side();
    if (!sprite) return;
    sprite->runAction(RepeatForever::create(
        EaseIn::create(Sequence::create(RotateTo::create(1.0f, -3), RotateTo::create(1.0f, 3)), 1)));
}

void MakeUpView::StopEffect_Side() {
    Sprite** thumbs = ThumbsOf(selected_category);
    if (!thumbs) return;
    for (int n = 1; n <= ThumbCountOf(selected_category); ++n) {
        thumbs[n]->stopAllActions();
        thumbs[n]->setRotation(0);
    }
}

// --- category bar ----------------------------------------------------------

void MakeUpView::SwipeLayerX() {
    if (bar_page == 6) {
        ShowRatepopup();
        SetInputEnabled(false);
        ReplaceWithFade(1.0f, DressUpView::createScene());
        return;
    }
    bottom_next_btn->setOpacity(255);
    bottom_prev_btn->setOpacity(255);
    if (bar_page == 5) next_btn->setOpacity(255);
    ExtraPanelHide();
    SlideBar(bottom_bar, -768.0f * static_cast<float>(bar_page));
}

void MakeUpView::SwipeLayerY() {
    ExtraPanelHide();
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
        if (y == exactTop) {
            side_page = 0;
            side_up_btn->setOpacity(150);
        }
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

    if (type == ScrollView::EventType::SCROLLING) {
        bg_sprite->runAction(DelayTime::create(0.5f));
    } else {
        bg_sprite->stopAllActions();
        item_scroll->jumpToLeft();
    }
}

// --- colour slider ---------------------------------------------------------

void MakeUpView::valueChangedCallback(Ref*, Slider::EventType) {
    const Colour colour = ColourOf(*this, selected_category);
    if (!colour.variable) return;
    *colour.variable = hue_slider->getValue();
    if (colour.sprite) colour.sprite->setHue(*colour.variable);
}

// --- accessory panel -------------------------------------------------------

void MakeUpView::ExtraPanelShow() {
    extra_panel_open = true;
    extra_panel->runAction(EaseIn::create(ScaleTo::create(0.7f, 1, 1), 1));
}

void MakeUpView::ExtraPanelHide() {
    extra_panel_open = false;
    extra_panel->runAction(EaseIn::create(ScaleTo::create(0.7f, 0, 1), 1));
    extra_control[3]->setOpacity(255);
    extra_control[4]->setOpacity(255);
}

void MakeUpView::ExtraPanelFunctionality(Touch*) {
    Accessory a;
    switch (selected_category) {
        case 7:
            a = {tiara_sprite, &TiaraScale, &TiaraRotation, &TiaraPos, {392, 835}, true, 1, -1};
            break;
        case 8:
            a = {earring_sprite, &EaringScale, nullptr, &EaringPos, {384, 405}, false, 0, 0};
            break;
        case 10:
            a = {tikka_sprite, &TikoScale, &TikoRotation, &TikoPos, {384, 880}, false, -1, 1};
            break;
        case 11:
            a = {bindi_sprite, &BindiScale, &BindiRotation, &BindiPos, {384, 655}, false, -1, 1};
            break;
        default:
            return;  // the nose ring and the other categories have no operations
    }
    ApplyAccessoryControl(extra_control_index, a);
}
