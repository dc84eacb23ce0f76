// What both studios do the same way: the colour slider and its handler, the
// accessory panel (building, opening, closing, its nine controls), the
// thumbnail highlight, the press pulse, the once-a-day review prompt. A
// studio describes each of its categories in one row (StudioCategory) and
// the routines here read the row instead of switching on the number.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "AccessoryPanel.h"
#include "Loading_screen.h"
#include "SpriteWithHue.h"
#include "engine/actions/Action.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"

// What the shared routines need to know of a category.
struct StudioCategory {
    engine::Sprite** thumbs = nullptr;  // indexed 1..count; null: no such category
    int count = 0;
    std::int32_t* number = nullptr;     // the worn item (shared state)
    float* colour = nullptr;            // its hue (shared state); null: not recolourable
    SpriteWithHue* hueSprite = nullptr; // what the slider recolours
    Accessory accessory = {};           // node null: the panel's controls do nothing
};

// The item numbers a category's variable can hold: from `lowest` (0, nothing
// worn; 1 where one is always worn) to its last item.
struct ItemRange {
    std::int32_t* number = nullptr;
    int lowest = 0, highest = 0;
};

// Where a studio puts its accessory panel, in window points.
struct AccessoryPanelLayout {
    engine::Vec2 layer;         // the panel layer's own position
    engine::Vec2 background;
    int controlsX;              // design x of the first of the five buttons, 86 apart
    float controlsY;            // scale up, scale down, the two turns, reset
    engine::Vec2 arrows[4];     // right, down, left, up
};

bool Idle(const engine::Node* node);
bool Hit(const engine::Node* node, const engine::Vec2& p);
// Scale to 0.9·u and back to u, 0.2 s each.
engine::Sequence* PressPulse();

class StudioView : public engine::Layer {
public:
    // Leaving for the other studio, or done: at most once a calendar day.
    void ShowRatepopup();

    // Colour slider and accessory panel
    void valueChangedCallback(engine::Ref* sender, engine::Slider::EventType type);
    void ExtraPanelShow();
    void ExtraPanelHide();
    void ExtraPanelFunctionality(engine::Touch* touch);

    // The thumbnails of a category, indexed from 1; null for no category.
    engine::Sprite** ThumbsOf(int category) { return CategoryView(category).thumbs; }

    // The worn thumbnail's wobble; stopping it for every thumbnail of the category.
    void SideItemSelected_Effect(engine::Sprite* sprite);
    void StopEffect_Side();

    engine::Vec2 touch_location;
    engine::Sprite* bg_sprite = nullptr;
    engine::Sprite* menu_btn = nullptr;
    engine::Slider* hue_slider = nullptr;
    std::tm creation_time = {};
    int selected_category = 0;

    // The bride's face and jewellery, worn in both studios.
    engine::Layer* character_layer = nullptr;
    engine::Sprite* body_sprite = nullptr;
    engine::Sprite* eye_white_sprite = nullptr;
    engine::Sprite* eyeball_sprite = nullptr;
    engine::Sprite* eyelash_sprite = nullptr;
    engine::Sprite* eyeshadow_sprite = nullptr;
    engine::Sprite* lips_sprite = nullptr;
    engine::Sprite* blush_sprite = nullptr;
    SpriteWithHue* hair_sprite = nullptr;
    SpriteWithHue* earring_sprite = nullptr;
    SpriteWithHue* nosering_sprite = nullptr;
    SpriteWithHue* tikka_sprite = nullptr;
    SpriteWithHue* tiara_sprite = nullptr;
    SpriteWithHue* bindi_sprite = nullptr;
    SpriteWithHue* necklace_sprite = nullptr;

    engine::Layer* bottom_bar = nullptr;
    engine::Sprite* bottom_bar_bg = nullptr;

    engine::Layer* extra_panel = nullptr;
    engine::Sprite* extra_panel_bg = nullptr;
    engine::Sprite* extra_control[10] = {};
    bool extra_panel_open = false;
    int extra_control_index = 0;

protected:
    virtual StudioCategory CategoryView(int category) = 0;

    // The slider, vertical, 0..10 at `value`; the value is set before the
    // listener, so creating it raises no event.
    void CreateHueSlider(float value, engine::Vec2 at, int z);
    // While the loading overlay is up the studio ignores touches; so do the
    // slider and the item lists, until the overlay goes.
    void HoldTouchesWhileLoading(Loading_screen* overlay, std::vector<engine::ScrollView*> lists);
    // The layer the bride is built on, under everything else.
    void CreateCharacterLayer();
    // Reads the day's review-prompt mark; called where the studio opens.
    void StartReviewDay();
    void CreateAccessoryPanel(const AccessoryPanelLayout& layout);
    // A tap on one of the open panel's controls: sound, pulse, operation.
    void PressAccessoryControl(engine::Touch* touch, const engine::Vec2& gl, const char* sound);
    // Controls 3 and 4 greyed out: the accessory does not turn.
    void DisableTurning();
    // The menu button: timers and input off, its sound and pulse, a fade to
    // the screen `next` makes (made last: its init turns input back on).
    void LeaveByMenu(engine::Scene* (*next)());
    // A drag of an item list holds off taps (the background's 0.5 s delay);
    // true when the drag is over and the hold lifted.
    bool HoldWhileScrolling(engine::ScrollView::EventType type);
    // A finger down on an item: its picture starts decoding off the frame
    // now, so the frame the finger lifts in (which shows it) need not wait
    // for all of it. Nothing else changes. The picture of the finger before,
    // if no choice took it, is let go then: however many items a finger
    // lands on while scrolling, at most one such picture waits.
    void StartLoadingPicture(const std::string& file);
    std::string finger_picture;
};
