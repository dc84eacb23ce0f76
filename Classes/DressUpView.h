// The dress-up studio: the full-length bride wearing every make-up choice,
// five dress-up categories on two sliding item panels, the colour slider and
// accessory panel, a hide/show-all toggle, and a finished mode with
// background changes, full-screen effects and the photo that is saved, framed
// and shared. Choices go straight into the shared state (GameState.h).
//
// Sources: DressUpView.cpp (layout, the bride), DressUpViewPanels.cpp (item
// panels, category bar, slider, accessory panel, finished mode),
// DressUpViewTouch.cpp (touches, back key, picks, review prompt),
// DressUpViewPhoto.cpp (capture, popup, sharing, particle picker).
#pragma once

#include <ctime>

#include <memory>

#include "SpriteWithHue.h"
#include "engine/render/ImageSave.h"
#include "engine/render/Texture2D.h"
#include "engine/input/Event.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"

class DressUpView : public engine::Layer {
public:
    static engine::Scene* createScene();
    static DressUpView* create();

    bool init() override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // The bride
    void Create_Character();

    // Item panels, category bar, finished mode
    void Create_DressPanel();
    void Create_CommonPanel();
    void ShowPanel();
    void HidePanel();
    void DressPanelNextPrev();
    void SideItemSelected_Effect(engine::Sprite* sprite);
    void StopEffect_Side();
    void MainPanelHide();
    void MainPanelShow();
    void HideAllPanel();
    void scrollEvent(engine::Ref* sender, engine::ScrollView::EventType type);

    // Picking thumbnail i of category c (1 dress .. 5 props): the pick table.
    void PickItem(int category, int i);

    // Review prompt after done
    void ShowRatepopup();

    // Colour slider and accessory panel
    void valueChangedCallback(engine::Ref* sender, engine::Slider::EventType type);
    void ExtraPanelFunctionality(engine::Touch* touch);
    void ExtraPanelShow();
    void ExtraPanelHide();

    // Photo capture and sharing
    void capture_photo();
    void Call_ShareOption();
    void ShowCaptureImage();
    void VisitCaptureImage();
    void VisitAfterShare();
    // Closing the popup: it waits 0.4 s, slides 1500 units left and goes.
    void SlidePopupAway();

    // Particle picker
    void Particle_Button_create();

    // The thumbnails of category c (1..5) and their count; null for others.
    engine::Sprite** ThumbsOf(int category);
    static int ThumbCountOf(int category);

    engine::Vec2 touch_location;
    engine::Sprite* bg_sprite = nullptr;
    engine::Sprite* capture_cover = nullptr;
    engine::Sprite* menu_btn = nullptr;
    engine::Sprite* done_btn = nullptr;
    engine::Sprite* share_btn = nullptr;
    engine::Sprite* bgchange_btn = nullptr;
    engine::Sprite* moreapp_btn = nullptr;
    engine::Sprite* camera_btn = nullptr;
    engine::Sprite* particles_btn = nullptr;
    engine::Sprite* hideall_btn = nullptr;

    engine::Layer* character_layer = nullptr;
    engine::Sprite* body_sprite = nullptr;
    engine::Sprite* eye_white_sprite = nullptr;
    engine::Sprite* thumb_sprite = nullptr;
    engine::Sprite* eyeball_sprite = nullptr;
    engine::Sprite* lips_sprite = nullptr;
    engine::Sprite* eyeshadow_sprite = nullptr;
    engine::Sprite* eyelash_sprite = nullptr;
    engine::Sprite* eyeliner_sprite = nullptr;
    SpriteWithHue* hair_sprite = nullptr;
    SpriteWithHue* earring_sprite = nullptr;
    engine::Sprite* blush_sprite = nullptr;
    SpriteWithHue* nosering_sprite = nullptr;
    SpriteWithHue* tikka_sprite = nullptr;
    SpriteWithHue* tiara_sprite = nullptr;
    SpriteWithHue* bindi_sprite = nullptr;
    SpriteWithHue* necklace_sprite = nullptr;
    SpriteWithHue* dress_sprite = nullptr;
    SpriteWithHue* dress_necklace_sprite = nullptr;
    SpriteWithHue* bangles_sprite = nullptr;
    SpriteWithHue* waistbelt_sprite = nullptr;
    SpriteWithHue* props_sprite = nullptr;

    engine::Layer* bottom_bar = nullptr;
    engine::Sprite* bottom_bar_bg = nullptr;
    engine::Sprite* bottom_item[10] = {};
    engine::Vec2 bottom_item_home[10] = {};
    int selected_category = 0;

    engine::Layer* dress_panel = nullptr;
    engine::Sprite* dress_panel_bg = nullptr;
    engine::Sprite* dress_next_btn = nullptr;
    engine::Sprite* dress_prev_btn = nullptr;
    engine::Sprite* dress_close_btn = nullptr;
    engine::ScrollView* dress_scroll = nullptr;
    engine::Sprite* dress_item[30] = {};
    int panel_page = 0;

    engine::Layer* common_panel = nullptr;
    engine::Sprite* common_panel_bg = nullptr;
    engine::Sprite* common_next_btn = nullptr;
    engine::Sprite* common_prev_btn = nullptr;
    engine::Sprite* common_close_btn = nullptr;
    engine::ScrollView* common_scroll = nullptr;
    engine::Sprite* bangle_item[15] = {};
    engine::Sprite* necklace_item[25] = {};
    engine::Sprite* props_item[25] = {};
    engine::Sprite* waistbelt_item[25] = {};

    engine::Slider* hue_slider = nullptr;
    std::tm creation_time = {};

    engine::Layer* extra_panel = nullptr;
    engine::Sprite* extra_panel_bg = nullptr;
    engine::Sprite* extra_control[10] = {};
    bool extra_panel_open = false;
    int extra_control_index = 0;

    engine::Layer* capture_popup = nullptr;
    engine::Sprite* popup_close_btn = nullptr;
    engine::Sprite* popup_black_bg = nullptr;
    engine::Sprite* captured_image = nullptr;
    engine::Sprite* popup_frame = nullptr;
    engine::Sprite* popup_share_btn = nullptr;
    bool capture_popup_open = false;

    bool dress_panel_open = false;
    bool common_panel_open = false;
    engine::Vec2 item_touch[10] = {};
    engine::Vec2 popup_touch;
    int bg_index = 0;
    int done_mode = 0;

    engine::ParticleSystem* dress_particles = nullptr;
    engine::ParticleSystem* loading_particles = nullptr;
    engine::ParticleSystem* magic_particles = nullptr;
    engine::ParticleSystem* change_particles = nullptr;
    engine::ParticleSystem* complete_particles = nullptr;
    engine::ParticleSystem* effect_particles[7] = {};
    engine::Sprite* particle_item[10] = {};
    engine::Vec2 particle_item_target[10] = {};

    // Whether the last capture wrote "Tovelin_girl1.png" / "Tovelin_girl2.png":
    // the popup and the share calls need the file to be there.
    bool photo_saved = false;
    bool framed_photo_saved = false;
    // The capture's PNG being written off the frame, and its pixels for the popup.
    std::shared_ptr<engine::ImageSave> photo_save, framed_photo_save;
    engine::RefPtr<engine::Texture2D> photo_texture;
};
