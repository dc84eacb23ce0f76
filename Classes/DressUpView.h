// The dress-up studio: the full-length bride wearing every make-up choice,
// five dress-up categories on two sliding item panels, the colour slider and
// accessory panel, a hide/show-all toggle, and a finished mode with
// background changes, full-screen effects and the photo that is saved, framed
// and shared. Choices go straight into the shared state (GameState.h).
//
// Sources: DressUpCategories.h (the category table), DressUpView.cpp (layout,
// the bride), DressUpViewPanels.cpp (item panels, category bar, slider,
// accessory panel, finished mode),
// DressUpViewTouch.cpp (touches, back key, picks),
// DressUpViewPhoto.cpp (capture, popup, sharing, particle picker).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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
    // The thumbnail a lifted finger picks, given the touch in each family's
    // container (item_touch's entries): false when none.
    bool ItemAt(const std::vector<engine::Vec2>& touches, int& category, int& i);
    // item_touch's entries for a touch at gl.
    std::vector<engine::Vec2> ItemTouches(const engine::Vec2& gl);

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

    StudioCategory CategoryView(int category) override;

    // The category table's counts (DressUpCategories.h): categories, and
    // thumbnails in category c (0 for no category).
    static int CategoryCount();
    static int ThumbCountOf(int category);
    // The item numbers category c's variable can hold.
    static ItemRange ItemRangeOf(int category);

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

    // The category buttons and where each rests, 1 to the last category.
    std::vector<engine::Sprite*> bottom_item;
    std::vector<engine::Vec2> bottom_item_home;

    engine::Layer* dress_panel = nullptr;
    engine::Sprite* dress_panel_bg = nullptr;
    engine::Sprite* dress_next_btn = nullptr;
    engine::Sprite* dress_prev_btn = nullptr;
    engine::Sprite* dress_close_btn = nullptr;
    engine::ScrollView* dress_scroll = nullptr;
    int panel_page = 0;

    engine::Layer* common_panel = nullptr;
    engine::Sprite* common_panel_bg = nullptr;
    engine::Sprite* common_next_btn = nullptr;
    engine::Sprite* common_prev_btn = nullptr;
    engine::Sprite* common_close_btn = nullptr;
    engine::ScrollView* common_scroll = nullptr;
    // Each category's thumbnails (the dress's on the dress panel, the rest on
    // the shared one), indexed [category][i] from 1, sized from the table.
    std::vector<std::vector<engine::Sprite*>> thumbs;

    engine::Layer* capture_popup = nullptr;
    engine::Sprite* popup_close_btn = nullptr;
    engine::Sprite* popup_black_bg = nullptr;
    engine::Sprite* captured_image = nullptr;
    engine::Sprite* popup_frame = nullptr;
    engine::Sprite* popup_share_btn = nullptr;
    bool capture_popup_open = false;

    bool dress_panel_open = false;
    bool common_panel_open = false;
    // The touch in each category's thumbnail container (entries from the table).
    std::vector<engine::Vec2> item_touch;
    engine::Vec2 popup_touch;
    int bg_index = 0;
    int done_mode = 0;

    engine::ParticleSystem* dress_particles = nullptr;
    engine::ParticleSystem* loading_particles = nullptr;
    engine::ParticleSystem* magic_particles = nullptr;
    engine::ParticleSystem* change_particles = nullptr;
    engine::ParticleSystem* complete_particles = nullptr;
    // The particle picker: its effects and their buttons, 1 to kEffects.
    static constexpr int kEffects = 5;
    engine::ParticleSystem* effect_particles[kEffects + 1] = {};
    engine::Sprite* particle_item[kEffects + 1] = {};
    engine::Vec2 particle_item_target[kEffects + 1] = {};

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
    // The framed photo's target and its backdrop, made ready while the
    // popup slides in, so its share button's frame finds them there; the
    // target serves one share (a second share makes its own) and is let go
    // with the popup.
    engine::RefPtr<engine::RenderTexture> framed_target;
    void PrepareShare();
};
