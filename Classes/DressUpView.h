// The dress-up studio: the full-length bride wearing every make-up choice,
// five dress-up categories on two sliding item panels, the colour slider and
// accessory panel, a hide/show-all toggle, and a finished mode with
// background changes, full-screen effects and the photo that is saved, framed
// and shared. Choices go straight into the shared state (GameState.h).
//
// Sources: DressUpView.cpp (layout, the bride), DressUpViewPanels.cpp (item
// panels, category bar, slider, accessory panel, finished mode),
// DressUpViewTouch.cpp (touches, back key, picks),
// DressUpViewPhoto.cpp (capture, popup, sharing, particle picker).
#pragma once

#include <cstdint>
#include <memory>

#include "SpriteWithHue.h"
#include "StudioView.h"
#include "engine/render/ImageSave.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/RenderTexture.h"
#include "engine/input/Event.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"

class DressUpView : public StudioView {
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
    void MainPanelHide();
    void MainPanelShow();
    void HideAllPanel();
    void scrollEvent(engine::Ref* sender, engine::ScrollView::EventType type);

    // Picking thumbnail i of category c (1 dress .. 5 props): the pick table.
    void PickItem(int category, int i);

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

    // One row per category (1 dress, 2 bangles, 3 waist belt, 4 necklace set,
    // 5 props): everything its pick, its panel and its slider use that is not
    // the same for all.
    struct Category {
        engine::Sprite** thumbs = nullptr;
        std::int32_t* number = nullptr;
        float* colour = nullptr;
        SpriteWithHue* sprite = nullptr;  // the worn picture, recoloured by the slider
        const char* picture = nullptr;    // item i's picture
        bool startsHidden = true;         // a pick shows the sprite and the slider (all but the dress)
        engine::ParticleSystem* burst = nullptr;
        bool burstAtSprite = false;
        bool panel = false;               // a pick, or opening with one worn, opens the accessory panel
        bool turns = true;
        float innerWidth = 2572.8f;       // the scroll view's content width
        int lastPage = 5;
        int pageStep = 20;                // scroll percent a page
        Accessory accessory = {};
    };
    Category categories[6] = {};
    void Create_Categories();
    StudioCategory CategoryView(int category) override;

    // Thumbnails in category c; 0 for no category.
    static int ThumbCountOf(int category);

    engine::Sprite* capture_cover = nullptr;
    engine::Sprite* done_btn = nullptr;
    engine::Sprite* share_btn = nullptr;
    engine::Sprite* bgchange_btn = nullptr;
    engine::Sprite* moreapp_btn = nullptr;
    engine::Sprite* camera_btn = nullptr;
    engine::Sprite* particles_btn = nullptr;
    engine::Sprite* hideall_btn = nullptr;

    engine::Sprite* thumb_sprite = nullptr;
    engine::Sprite* eyeliner_sprite = nullptr;
    SpriteWithHue* dress_sprite = nullptr;
    SpriteWithHue* dress_necklace_sprite = nullptr;
    SpriteWithHue* bangles_sprite = nullptr;
    SpriteWithHue* waistbelt_sprite = nullptr;
    SpriteWithHue* props_sprite = nullptr;

    engine::Sprite* bottom_item[10] = {};
    engine::Vec2 bottom_item_home[10] = {};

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
    // The capture's PNG being written off the frame, and its pixels for the
    // popup: kept as drawn (premultiplied), made a texture and uploaded in
    // the cover's next frames (MakePhotoTexture, UploadPhotoTexture).
    std::shared_ptr<engine::ImageSave> photo_save, framed_photo_save;
    engine::Image photo_pixels;
    engine::RefPtr<engine::Texture2D> photo_texture;
    void MakePhotoTexture();
    void UploadPhotoTexture();
    // A save written a slice a frame is awaited frame by frame: false while
    // it is still being written (`again` runs next frame), true once it is
    // over, its outcome in `saved`.
    bool SaveIsOver(std::shared_ptr<engine::ImageSave>& save, bool& saved, void (DressUpView::*again)(),
                    const char* key);
    // The camera's target and the popup's pictures, made ready once the
    // finished look's buttons are on their way, so the tap finds them there.
    engine::RefPtr<engine::RenderTexture> photo_target;
    void PreparePhoto();
};
