// The make-up studio: the bride in the middle, a six-page category bar at the
// bottom, a scrolling item list at the right edge, a colour slider and an
// accessory panel. Choices go straight into the shared state (GameState.h),
// which carries them into the dress-up studio.
//
// Sources: MakeUpView.cpp (layout, the bride), MakeUpViewPanels.cpp (category
// bar, item list), MakeUpViewTouch.cpp (touches, back key, item application);
// the slider, accessory panel and review prompt are the studios' shared part
// (StudioView.h).
#pragma once

#include <cstdint>

#include "SpriteWithHue.h"
#include "StudioView.h"
#include "engine/input/Event.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"

class MakeUpView : public StudioView {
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
    void SwipeLayerX();
    void SwipeLayerY();
    void SwipeSideLayerX();
    void scrollEvent(engine::Ref* sender, engine::ScrollView::EventType type);

    // Picking thumbnail n of category c.
    void ApplyItem(int category, int n);

    engine::Sprite* next_btn = nullptr;
    engine::Vec2 bar_touch_location;
    engine::Vec2 side_touch_location;

    engine::Sprite* bottom_next_btn = nullptr;
    engine::Sprite* bottom_prev_btn = nullptr;
    engine::Sprite* bottom_item[13] = {};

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

    engine::Size visible_size;
    engine::Vec2 list_touch_location;
    bool swipe_active = false;
    float swipe_start_x = 0;
    float swipe_current_x = 0;
    int bar_page = 0;
    int side_page = 0;
    engine::ParticleSystem* done_particles = nullptr;
    engine::ParticleSystem* star_particles = nullptr;
    engine::ParticleSystem* tool_particles = nullptr;

    // One row per category (1..12): everything its pick, its list and its
    // slider use that is not the same for all.
    struct Category {
        engine::Sprite** thumbs = nullptr;
        std::int32_t* number = nullptr;
        float* colour = nullptr;             // null: no slider
        engine::Sprite* sprite = nullptr;    // the worn picture
        SpriteWithHue* hueSprite = nullptr;  // the same, when the slider recolours it
        const char* picture = nullptr;       // item n's picture
        const char* nonePicture = nullptr;   // the none item's; null hides the sprite
        bool keepsOne = false;               // the none item puts item 1 back on (hair)
        engine::ParticleSystem* burst = nullptr;
        engine::Vec2 burstAt = {};           // when the burst is not at the sprite
        bool burstAtSprite = false;
        bool burstOnNone = false;
        bool tapOnPick = true;
        bool sliderOnPick = false;           // a pick shows the slider, the none item hides it
        bool panelOnPick = false;            // a pick opens the accessory panel, the none item closes it
        bool panelOnShow = false;            // opening the list with an item worn opens it
        bool turns = true;
        bool framed = false;                 // thumbnails sit on the list's frames
        float thumbScale = 1.0f;             // on top of u
        Accessory accessory = {};
    };
    Category categories[13] = {};
    void Create_Categories();
    StudioCategory CategoryView(int category) override;

    // Thumbnails in category c, its none item last.
    static int ThumbCountOf(int category) { return category == 9 ? 41 : 21; }
    // Action tag of a none item's pulse, stopped when the list is emptied so
    // that it cannot bring a hidden thumbnail back to full size.
    static constexpr int kNonePulseTag = 3601;
    // Thumbnail n of category c; null when either is out of range.
    engine::Sprite* ThumbOf(int category, int n);
};
