// The make-up studio: the bride in the middle, a paged category bar at the
// bottom, a scrolling item list at the right edge, a colour slider and an
// accessory panel. Choices go straight into the shared state (GameState.h),
// which carries them into the dress-up studio.
//
// Sources: MakeUpCategories.h (the category table), MakeUpView.cpp (layout,
// the bride), MakeUpViewPanels.cpp (category bar, item list),
// MakeUpViewTouch.cpp (touches, back key, item application);
// the slider, accessory panel and review prompt are the studios' shared part
// (StudioView.h).
#pragma once

#include <cstdint>
#include <vector>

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
    // The shown list's thumbnail under a touch at gl (window point), as a
    // lifted finger would find it among the thumbnails; false when none.
    bool ThumbUnder(const engine::Vec2& gl, int& category, int& n);

    engine::Sprite* next_btn = nullptr;
    engine::Vec2 bar_touch_location;
    engine::Vec2 side_touch_location;

    engine::Sprite* bottom_next_btn = nullptr;
    engine::Sprite* bottom_prev_btn = nullptr;
    // The category buttons, 1 to the last category (entry 0 empty).
    std::vector<engine::Sprite*> bottom_item;

    engine::Layer* side_panel = nullptr;
    engine::Sprite* side_panel_bg = nullptr;
    engine::Sprite* side_down_btn = nullptr;
    engine::Sprite* side_up_btn = nullptr;
    engine::ScrollView* item_scroll = nullptr;
    // The frames behind the list's rows, and each category's thumbnails, all
    // indexed from 1 and sized from the category table (MakeUpCategories.h).
    std::vector<engine::Sprite*> item_frame;
    std::vector<std::vector<engine::Sprite*>> thumbs;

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

    StudioCategory CategoryView(int category) override;

    // The category table's counts: categories, and thumbnails in category c
    // (its none item last; 0 for no category).
    static int CategoryCount();
    static int ThumbCountOf(int category);
    // The item numbers category c's variable can hold.
    static ItemRange ItemRangeOf(int category);
    // Action tag of a none item's pulse, stopped when the list is emptied so
    // that it cannot bring a hidden thumbnail back to full size.
    static constexpr int kNonePulseTag = 3601;
    // Thumbnail n of category c; null when either is out of range.
    engine::Sprite* ThumbOf(int category, int n);
    // The bride's picture that category c puts on.
    engine::Sprite* WornOf(int category);
};
