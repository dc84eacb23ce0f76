// The make-up studio: the bride in the middle, a six-page category bar at the
// bottom, a scrolling item list at the right edge, a colour slider and an
// accessory panel. Choices go straight into the shared state (GameState.h),
// which carries them into the dress-up studio.
//
// Sources: MakeUpView.cpp (layout, the bride), MakeUpViewPanels.cpp (category
// bar, item list, slider, accessory panel), MakeUpViewTouch.cpp (touches, back
// key, review prompt, item application).
#pragma once

#include <ctime>

#include "SpriteWithHue.h"
#include "engine/input/Event.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"

class MakeUpView : public engine::Layer {
public:
    static engine::Scene* createScene();
    static MakeUpView* create();

    bool init() override;
    void update(float dt) override;  // swipe detection, every frame
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // The bride
    void Create_Character();

    // Category bar and item list
    void Show_SidePanel_Item();
    void Hide_SidePanel_Item();
    void BottomSelected_Effect(engine::Sprite* sprite);
    void SideItemSelected_Effect(engine::Sprite* sprite);
    void StopEffect_Side();
    void SwipeLayerX();
    void SwipeLayerY();
    void SwipeSideLayerX();
    void scrollEvent(engine::Ref* sender, engine::ScrollView::EventType type);

    // Leaving for the dress-up studio
    void ShowRatepopup();

    // Colour slider and accessory panel
    void valueChangedCallback(engine::Ref* sender, engine::Slider::EventType type);
    void ExtraPanelShow();
    void ExtraPanelHide();
    void ExtraPanelFunctionality(engine::Touch* touch);

    // Picking thumbnail n of category c.
    void ApplyItem(int category, int n);

    engine::Vec2 touch_location;
    engine::Sprite* bg_sprite = nullptr;
    engine::Sprite* menu_btn = nullptr;
    engine::Sprite* next_btn = nullptr;
    engine::Vec2 bar_touch_location;
    engine::Vec2 side_touch_location;
    engine::Slider* hue_slider = nullptr;

    engine::Layer* character_layer = nullptr;
    engine::Sprite* body_sprite = nullptr;
    engine::Sprite* eye_white_sprite = nullptr;
    engine::Sprite* eyeball_sprite = nullptr;
    engine::Sprite* eyelash_sprite = nullptr;
    engine::Sprite* lips_sprite = nullptr;
    SpriteWithHue* hair_sprite = nullptr;
    engine::Sprite* eyeshadow_sprite = nullptr;
    SpriteWithHue* earring_sprite = nullptr;
    engine::Sprite* blush_sprite = nullptr;
    SpriteWithHue* nosering_sprite = nullptr;
    SpriteWithHue* tikka_sprite = nullptr;
    SpriteWithHue* tiara_sprite = nullptr;
    SpriteWithHue* bindi_sprite = nullptr;
    SpriteWithHue* necklace_sprite = nullptr;

    engine::Layer* bottom_bar = nullptr;
    engine::Sprite* bottom_bar_bg = nullptr;
    engine::Sprite* bottom_next_btn = nullptr;
    engine::Sprite* bottom_prev_btn = nullptr;
    engine::Sprite* bottom_item[13] = {};
    int selected_category = 0;

    engine::Layer* side_panel = nullptr;
    engine::Sprite* side_panel_bg = nullptr;
    engine::Sprite* side_down_btn = nullptr;
    engine::Sprite* side_up_btn = nullptr;
    engine::ScrollView* item_scroll = nullptr;
    engine::Sprite* item_frame[25] = {};
    engine::Sprite* hair_thumb[25] = {};
    engine::Sprite* eyeball_thumb[25] = {};
    engine::Sprite* eyelash_thumb[25] = {};
    engine::Sprite* eyeshadow_thumb[25] = {};
    engine::Sprite* blush_thumb[25] = {};
    engine::Sprite* lip_thumb[25] = {};
    engine::Sprite* nosering_thumb[45] = {};
    engine::Sprite* earring_thumb[25] = {};
    engine::Sprite* tikka_thumb[25] = {};
    engine::Sprite* tiara_thumb[25] = {};
    engine::Sprite* bindi_thumb[25] = {};
    engine::Sprite* necklace_thumb[25] = {};

    engine::Layer* extra_panel = nullptr;
    engine::Sprite* extra_panel_bg = nullptr;
    engine::Sprite* extra_control[10] = {};
    bool extra_panel_open = false;
    int extra_control_index = 0;

    engine::Size visible_size;
    engine::Vec2 list_touch_location;
    bool swipe_active = false;
    float swipe_start_x = 0;
    float swipe_current_x = 0;
    int bar_page = 0;
    int side_page = 0;
    std::tm creation_time = {};
    engine::ParticleSystem* done_particles = nullptr;
    engine::ParticleSystem* star_particles = nullptr;
    engine::ParticleSystem* tool_particles = nullptr;

    // The thumbnail list of category c (1..12) and its length; null for others.
    engine::Sprite** ThumbsOf(int category);
    static int ThumbCountOf(int category) { return category == 9 ? 41 : 21; }
    // Action tag of a none item's pulse, stopped when the list is emptied so
    // that it cannot bring a hidden thumbnail back to full size.
    static constexpr int kNonePulseTag = 3601;
    // Thumbnail n of category c; null when either is out of range.
    engine::Sprite* ThumbOf(int category, int n);
};
