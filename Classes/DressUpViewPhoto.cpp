// The dress-up studio's finished look: the capture into "Tovelin_girl1.png",
// the framed popup and its own capture "Tovelin_girl2.png", the host's share
// call, and the particle picker's buttons. The pictures are written whole or
// not at all (the render target saves atomically); when a save fails the
// player is told and nothing is built on, or shared from, the missing file.
// The camera's picture is encoded and written while its cover shows (off the
// frame, or a slice a frame where no thread may take it); the popup shows the
// captured pixels rather than reading them back. The camera's target and the
// popup's own pictures are made ready ahead, and the cover's frames make the
// captured pixels a texture and upload it, so the tap's frame and the
// popup's first frame do little else. The share's target and backdrop are
// made ready while the popup slides in.
#include <cstdio>
#include <string>

#include "DressUpView.h"
#include "GameState.h"
#include "ScreenCommon.h"
#include "SavedPictures.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostBridge.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/RenderTexture.h"

using namespace engine;

namespace {
constexpr const char* kPhoto = kSavedPhoto;
constexpr const char* kFramedPhoto = kSavedFramedPhoto;
constexpr const char* kTitle = "Congratulation!";
constexpr const char* kShareBackdrop = "Zaraz.png";
// Into the popup's 1 s slide: the share's target and backdrop are made ready.
constexpr float kPrepareShareAfter = 0.3f;
constexpr const char* kPopupPictures[] = {"img_transparent_black.png", "visit_Share_1.png", "image_Frame.png",
                                          "PA_close.png"};
// The cover's frames after the tap's (at 60 a second): the capture is read
// back in the first, made a texture in the second, uploaded in the third.
constexpr float kMakeTextureAfter = 0.045f, kUploadTextureAfter = 0.062f;

std::string WritablePath(const char* name) { return FileUtils::getInstance()->getWritablePath() + name; }

// Whether a target made earlier still has the window's size.
bool FitsWindow(const RenderTexture* target) {
    return target && target->getPixelsWide() == static_cast<int>(LayoutSX() * 768) &&
           target->getPixelsHigh() == static_cast<int>(LayoutSY() * 1024);
}

// A target of the window's size, centred on it.
RenderTexture* WindowTarget() {
    const float sx = LayoutSX(), sy = LayoutSY();
    RenderTexture* target =
        RenderTexture::create(static_cast<int>(sx * 768), static_cast<int>(sy * 1024));
    if (target) target->setPosition(sx * 384, sy * 512);
    return target;
}

void Share(const char* name) {
    HostBridge::callStaticVoid("AppActivity", "callShare", "(Ljava/lang/String;)V", {std::string("/") + name});
}

void ReportNotSaved() { Device::showMessageBox("Your Image could not be saved.", kTitle); }
}  // namespace

void DressUpView::PreparePhoto() {
    if (!FitsWindow(photo_target.get())) {
        photo_target = WindowTarget();
        // Its first use makes the GPU side, drawing nothing.
        if (photo_target) {
            photo_target->beginWithClear(0, 0, 0, 0);
            photo_target->end();
        }
    }
    for (const char* file : kPopupPictures) Director::getInstance()->getTextureCache()->addImage(file);
}

void DressUpView::PrepareShare() {
    if (!FitsWindow(framed_target.get())) {
        framed_target = WindowTarget();
        if (framed_target) {
            framed_target->beginWithClear(0, 0, 0, 0);  // as new: transparent
            framed_target->end();
        }
    }
    Director::getInstance()->getTextureCache()->addImage(kShareBackdrop);
}

void DressUpView::capture_photo() {
    PreparePhoto();  // if it was not done ahead
    RenderTexture* target = photo_target.get();

    Node* const hidden[] = {menu_btn,      share_btn,      bgchange_btn,     moreapp_btn,      camera_btn,
                            particles_btn, dress_scroll,   common_scroll,    particle_item[1], particle_item[2],
                            particle_item[3], particle_item[4], particle_item[5]};
    for (Node* node : hidden) node->setVisible(false);
    if (QVX_isIphone5) setScaleY(1.0f);

    if (target) {
        target->beginWithClear(0, 0, 0, 0);  // as new, whatever it held
        target->visitNode(this);
        target->end();
    }

    for (Node* node : hidden) node->setVisible(true);
    capture_cover->setVisible(true);

    photo_pixels.clear();
    photo_texture = nullptr;
    photo_save = target ? target->saveToFileInBackground(kPhoto, true,
                                                         [this](const Image& drawn) { photo_pixels = drawn; })
                        : nullptr;
    photo_saved = false;  // known once the write is over
    log("%s", WritablePath(kPhoto).c_str());
    if (photo_save) {
        scheduleOnce([this](float) { MakePhotoTexture(); }, kMakeTextureAfter, "MakePhotoTexture");
        scheduleOnce([this](float) { UploadPhotoTexture(); }, kUploadTextureAfter, "UploadPhotoTexture");
    }
}

void DressUpView::MakePhotoTexture() {
    if (photo_texture || photo_pixels.empty()) return;
    photo_pixels.unpremultiplyAlpha();  // as the file holds them
    photo_texture = Texture2D::createFromImage(std::move(photo_pixels), WritablePath(kPhoto));
    photo_pixels.clear();
}

void DressUpView::UploadPhotoTexture() {
    if (photo_texture) Director::getInstance()->getRenderer()->prepareTexture(photo_texture.get());
}

bool DressUpView::SaveIsOver(std::shared_ptr<engine::ImageSave>& save, bool& saved, void (DressUpView::*again)(),
                             const char* key) {
    if (save && save->pendingSlices()) {
        scheduleOnce([this, again](float) { (this->*again)(); }, 0, key);
        return false;
    }
    if (save) {
        saved = save->wait();
        save.reset();
    }
    return true;
}

void DressUpView::Call_ShareOption() {
    // Nothing is said or shared before the file is complete on disk. A save
    // done a slice a frame is awaited frame by frame, the cover still up.
    if (!SaveIsOver(photo_save, photo_saved, &DressUpView::Call_ShareOption, "Call_ShareOption_next")) return;
    MakePhotoTexture();  // if the cover's frames did not
    if (!photo_saved) photo_texture = nullptr;
    if (QVX_isIphone5) setScaleY(0.8f);
    capture_cover->setVisible(false);
    if (camera_btn->getTag() == 100) {
        ShowCaptureImage();
    } else if (photo_saved) {
        Share(kPhoto);
    } else {
        ReportNotSaved();
    }
}

void DressUpView::ShowCaptureImage() {
    if (!photo_saved) {
        ReportNotSaved();
        return;
    }
    const float sx = LayoutSX(), sy = LayoutSY(), u = LayoutU();
    capture_popup = Layer::create();
    capture_popup->setName("capture_popup");
    addChild(capture_popup, 100);
    const Vec2 rest = capture_popup->getPosition();
    capture_popup->setPosition(rest.x, rest.y + 10000);

    popup_black_bg = Sprite::create("img_transparent_black.png");
    popup_black_bg->setName("popup_black_bg");
    popup_black_bg->setPosition(sx * 384, sy * 512);
    popup_black_bg->setScale(2 * u);
    capture_popup->addChild(popup_black_bg);

    // The pixels just captured (the file holds the same).
    captured_image = photo_texture ? Sprite::createWithTexture(photo_texture.get()) : Sprite::create(WritablePath(kPhoto));
    captured_image->setName("captured_image");
    captured_image->setPosition(sx * 384, sy * 512);
    captured_image->setScale(u);
    capture_popup->addChild(captured_image);

    // Laid out on the picture's size. An unreadable picture draws nothing but
    // keeps the size it was saved at, so the frame and buttons stay where
    // they belong and can be hit.
    Size size = captured_image->getContentSize();
    if (size.width <= 0 || size.height <= 0) {
        log("DressUpView: the saved picture %s cannot be shown", kPhoto);
        size = Size(static_cast<float>(static_cast<int>(sx * 768)), static_cast<float>(static_cast<int>(sy * 1024)));
        captured_image->setContentSize(size);
    }
    const float w = size.width, h = size.height;
    auto child = [&](Sprite*& member, const char* name, const char* file, float x, float y) {
        member = Sprite::create(file);
        member->setName(name);
        member->setPosition(x, y);
        member->setScale(1);
        captured_image->addChild(member);
    };
    child(popup_share_btn, "popup_share_btn", "visit_Share_1.png", w / 2, h / 2 - 360);
    child(popup_frame, "popup_frame", "image_Frame.png", w / 2, h / 2);
    child(popup_close_btn, "popup_close_btn", "PA_close.png", w / 2 + 355, h / 2 + 490);

    capture_popup_open = true;
    scheduleOnce([this](float) { if (capture_popup_open) PrepareShare(); }, kPrepareShareAfter, "PrepareShare");
    Device::showMessageBox("Your Image is Saved.", kTitle);
    capture_popup->runAction(EaseIn::create(MoveTo::create(1.0f, rest), 1.0f));
}

void DressUpView::VisitCaptureImage() {
    RefPtr<RenderTexture> target = std::move(framed_target);
    if (!FitsWindow(target.get())) target = WindowTarget();
    popup_close_btn->setVisible(false);
    popup_share_btn->setVisible(false);
    Sprite* backdrop = Sprite::create(kShareBackdrop);
    backdrop->setPosition(384, 512);
    backdrop->setScale(1);
    if (QVX_isIphone5) setScaleY(1.0f);

    if (target) {
        target->begin();
        target->visitNode(backdrop);
        target->visitNode(captured_image);
        target->end();
    }

    popup_close_btn->setVisible(true);
    popup_share_btn->setVisible(true);
    capture_cover->setVisible(true);
    framed_photo_save = target ? target->saveToFileInBackground(kFramedPhoto, true) : nullptr;
    framed_photo_saved = false;  // known once the write is over
    log("%s", WritablePath(kFramedPhoto).c_str());
}

void DressUpView::VisitAfterShare() {
    if (!SaveIsOver(framed_photo_save, framed_photo_saved, &DressUpView::VisitAfterShare, "VisitAfterShare_next"))
        return;
    if (QVX_isIphone5) setScaleY(0.8f);
    capture_cover->setVisible(false);
    if (framed_photo_saved)
        Share(kFramedPhoto);
    else
        ReportNotSaved();
}

void DressUpView::Particle_Button_create() {
    const float sx = LayoutSX(), sy = LayoutSY();
    for (int i = 1; i <= kEffects; ++i)
        particle_item_target[i] =
            Vec2(sx * static_cast<float>(582 - 90 * (i - 1)), static_cast<float>(sy * 672 + 2.6 * QVX_I5_Height));
    for (int i = 1; i <= kEffects; ++i) {
        char file[64];
        std::snprintf(file, sizeof file, "imgparticle_btn%d.png", i);
        particle_item[i] = Sprite::create(file);
        particle_item[i]->setName(Indexed("particle_item", i));
        particle_item[i]->setScale(0);
        particle_item[i]->setPosition(particles_btn->getPosition());
        addChild(particle_item[i], 7);
    }
}
