#include "MakeUpView.h"

#include "GameState.h"
#include "Loading_screen.h"
#include "ScreenCommon.h"

using namespace engine;

Scene* MakeUpView::createScene() { return CreateScreenScene<MakeUpView>(); }
MakeUpView* MakeUpView::create() { return CreateScreen<MakeUpView>(); }

bool MakeUpView::init() {
    if (!Layer::init()) return false;
    if (auto* overlay = Loading_screen::create()) addChild(overlay, 100);
    const float sx = LayoutSX(), sy = LayoutSY();
    bg_sprite = Sprite::create("makeup_Bg.png");
    bg_sprite->setName("bg_sprite");
    bg_sprite->setPosition(sx * 384, sy * 512);
    bg_sprite->setScale(LayoutU());
    addChild(bg_sprite, 0);
    if (QVX_isIphone5) {
        setScaleY(0.8f);
        bg_sprite->setScaleY(1.3f);
    }
    RegisterTouchListener(this);
    SetInputEnabled(true);
    RegisterKeyListener(this);
    return true;
}

bool MakeUpView::onTouchBegan(Touch* touch, Event*) {
    touch_location = convertToNodeSpace(TouchToGL(touch));
    return true;
}
void MakeUpView::onTouchMoved(Touch* touch, Event*) { touch_location = convertToNodeSpace(TouchToGL(touch)); }
void MakeUpView::onTouchEnded(Touch* touch, Event*) { touch_location = convertToNodeSpace(TouchToGL(touch)); }
void MakeUpView::onKeyReleased(KeyCode, Event*) {}
