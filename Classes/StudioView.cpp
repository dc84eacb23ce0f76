/*
 * Turns slider moves, panel taps and list drags into changes on whichever category is selected.
 * Each handler asks CategoryView for that category's row and works through its pointers, so a
 * slider move writes straight into shared state and then recolours the sprite. The handlers use
 * the slider, panel and controls unchecked, so the Create routines must have run first. Opacity
 * and running actions also serve as state: they decide which controls take taps and whether a drag
 * is still holding them off.
 */
#include "StudioView.h"

#include <string>

#include "GameState.h"
#include "ScreenCommon.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/TextureCache.h"

using namespace engine;

bool Idle(const Node* node) { return node->getNumberOfRunningActions() == 0; }
// The bounding box is in the parent's space, so p must be too; PressAccessoryControl converts its
// point for this reason.
bool Hit(const Node* node, const Vec2& p) { return node->getBoundingBox().containsPoint(p); }

Sequence* PressPulse() {
    const float u = LayoutU();
    const float pressed = static_cast<float>(0.9 * u);
    return PulseAction(pressed, pressed, u, u);
}

void StudioView::ShowRatepopup() {
    const int day = creation_time.tm_mday;
    // StartReviewDay must have filled both values. Its default mark of 0 matches no day of the
    // month, so the first run gets past this test.
    if (day == display_rate_popup) return;
    Device::getInstance()->initReviewPrompt();
    Device::getInstance()->showReviewPrompt(true);
    UserDefault::getInstance()->setIntegerForKey(RATE_POPUP_SHOW, day);
    UserDefault::getInstance()->flush();
}

void StudioView::HoldTouchesWhileLoading(Loading_screen* overlay, std::vector<ScrollView*> lists) {
    // Without an overlay there would be no removal to switch touches back on, so nothing is
    // switched off.
    if (!overlay) return;
    // The list pointers are copied in, since the handler below outlives this call; the view and
    // the lists must still exist when the overlay goes.
    auto take = [this, lists](bool on) {
        hue_slider->setTouchEnabled(on);
        for (ScrollView* list : lists) list->setTouchEnabled(on);
    };
    take(false);
    overlay->on_removed = [take] { take(true); };
}

void StudioView::CreateCharacterLayer() {
    character_layer = Layer::create();
    character_layer->setName("character_layer");
    addChild(character_layer, 0);
}

void StudioView::StartReviewDay() {
    creation_time = Device::getInstance()->localTime();
    display_rate_popup = UserDefault::getInstance()->getIntegerForKey(RATE_POPUP_SHOW, 0);
}

void StudioView::valueChangedCallback(Ref*, Slider::EventType) {
    const StudioCategory c = CategoryView(selected_category);
    if (!c.colour) return;
    *c.colour = hue_slider->getValue();
    if (c.hueSprite) c.hueSprite->setHue(*c.colour);
}

void StudioView::ExtraPanelShow() {
    // Set before the animation, so the panel counts as open while it is still growing.
    extra_panel_open = true;
    extra_panel->runAction(EaseIn::create(ScaleTo::create(0.7f, 1, 1), 1));
}

void StudioView::ExtraPanelHide() {
    extra_panel_open = false;
    extra_panel->runAction(EaseIn::create(ScaleTo::create(0.7f, 0, 1), 1));
    // Undoes DisableTurning, so the next accessory starts with both turns enabled.
    extra_control[3]->setOpacity(255);
    extra_control[4]->setOpacity(255);
}

void StudioView::DisableTurning() {
    // Any opacity but 255 also disables a control, because PressAccessoryControl skips it.
    extra_control[3]->setOpacity(150);
    extra_control[4]->setOpacity(150);
}

void StudioView::ExtraPanelFunctionality(Touch*) {
    const StudioCategory c = CategoryView(selected_category);
    if (c.accessory.node) ApplyAccessoryControl(extra_control_index, c.accessory);
}

void StudioView::PressAccessoryControl(Touch* touch, const Vec2& gl, const char* sound) {
    const Vec2 p = extra_panel->convertToNodeSpace(gl);
    for (int i = 1; i <= 9; ++i) {
        Sprite* control = extra_control[i];
        // The lowest-numbered match wins where controls overlap, and the loop then stops, so one
        // tap works at most one control.
        if (!Hit(control, p) || control->getOpacity() != 255) continue;
        PlayEffect(sound);
        // Must precede ExtraPanelFunctionality, which reads the index to choose the operation.
        extra_control_index = i;
        control->runAction(PressPulse());
        ExtraPanelFunctionality(touch);
        break;
    }
}

void StudioView::LeaveByMenu(Scene* (*next)()) {
    unscheduleAllCallbacks();
    SetInputEnabled(false);
    PlayEffect("Other button.mp3");
    menu_btn->runAction(PressPulse());
    ReplaceWithFade(1.0f, next());
}

bool StudioView::HoldWhileScrolling(ScrollView::EventType type) {
    if (type == ScrollView::EventType::SCROLLING) {
        // The delay does nothing but run: Idle(bg_sprite) is false until it ends. Any event other
        // than scrolling stops it early, along with any other action on the background.
        bg_sprite->runAction(DelayTime::create(0.5f));
        return false;
    }
    bg_sprite->stopAllActions();
    return true;
}

void StudioView::StartLoadingPicture(const std::string& file) {
    Director* director = Director::getInstance();
    // A second touch on the same item returns here, so its picture is not dropped and loaded
    // again.
    if (!director || file == finger_picture) return;
    TextureCache* cache = director->getTextureCache();
    if (!finger_picture.empty()) cache->removeTextureIfUnused(finger_picture);
    finger_picture = file;
    cache->addImage(file);
}

void StudioView::SideItemSelected_Effect(Sprite* sprite) {
    // Stopping first keeps one wobble at a time; a null sprite just ends the current one.
    StopEffect_Side();
    if (!sprite) return;
    sprite->runAction(RepeatForever::create(
        EaseIn::create(Sequence::create(RotateTo::create(1.0f, -3), RotateTo::create(1.0f, 3)), 1.0f)));
}

void StudioView::StopEffect_Side() {
    // Works on the selected category, so call it before selected_category changes, or the old
    // thumbnail keeps wobbling.
    const StudioCategory c = CategoryView(selected_category);
    if (!c.thumbs) return;
    for (int n = 1; n <= c.count; ++n) {
        c.thumbs[n]->stopAllActions();
        // Stopping leaves the sprite tilted wherever it was, so it is set upright again.
        c.thumbs[n]->setRotation(0);
    }
}

void StudioView::CreateHueSlider(float value, Vec2 at, int z) {
    hue_slider = Slider::create("hue_slider[1].png", "slider_btnlight.png", "hue_slider[1].png");
    hue_slider->setName("hue_slider");
    hue_slider->setMinimumValue(0);
    // The value goes to setHue as radians; a full turn is about 6.28, so hues repeat beyond that.
    hue_slider->setMaximumValue(10);
    hue_slider->setValue(value);
    hue_slider->setPosition(at);
    hue_slider->setScale(LayoutU());
    hue_slider->addEventListener([this](Ref* sender, Slider::EventType type) { valueChangedCallback(sender, type); });
    addChild(hue_slider, z);
    hue_slider->setRotation(90);
}

void StudioView::CreateAccessoryPanel(const AccessoryPanelLayout& layout) {
    // Closed (horizontal scale 0) about the window's middle.
    extra_panel = Layer::create();
    extra_panel->setName("extra_panel");
    addChild(extra_panel, 50);
    extra_panel->setScaleX(0);
    extra_panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    extra_panel->setPosition(layout.layer);
    PlaceSprite(extra_panel_bg, "extra_panel_bg", "img_extraPanel.png", layout.background, extra_panel, 0);
    const float sx = LayoutSX();
    for (int i = 1; i <= 5; ++i) {
        const std::string file = Numbered("img_extrapanelitem%d.png", i);
        // Only x is scaled here: with controlsX 100, the third button has design x 272. controlsY
        // is used as given.
        const Vec2 at(sx * static_cast<float>(layout.controlsX + 86 * (i - 1)), layout.controlsY);
        PlaceSprite(extra_control[i], Indexed("extra_control", i), file.c_str(), at, extra_panel, 0);
    }
    for (int i = 6; i <= 9; ++i)
        PlaceSprite(extra_control[i], Indexed("extra_control", i), "img_extracontrol_Btn.png", layout.arrows[i - 6],
                    extra_panel, 0);
    // One arrow picture serves four directions: control 6 as drawn, 7 turned, 8 mirrored, 9
    // mirrored and turned.
    extra_control[7]->setRotation(90);
    extra_control[8]->setFlippedX(true);
    extra_control[9]->setFlippedX(true);
    extra_control[9]->setRotation(90);
}
