/*
 * Takes the application from launch to its first scene and quiets the music while it is in the
 * background. Launch fills shared metrics such as Win_SizeX and QVX_I5_Height, which later layout
 * code reads, so they must be set before the splash scene is created.
 */
#include "AppDelegate.h"

#include "GameState.h"
#include "SplashScreen.h"
#include "SpriteWithHue.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/GLView.h"

void TraceLine(int n) { engine::log("velmora_%d", n); }

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::Application::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    // A view that already exists is kept; one is created only when the director has none.
    if (!director->getOpenGLView()) {
        if (auto* platform = engine::Platform::current())
            director->setOpenGLView(platform->createView("Velmora"));
    }
    // Read before the design resolution is set below, because the choice between the landscape and
    // portrait designs depends on it.
    const engine::Size frame = director->getWinSize();
    Win_SizeX = frame.width;
    Win_SizeY = frame.height;
    TraceLine(1);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60);
    auto* view = director->getOpenGLView();
    // A square window fails this test and takes the portrait design, matching the <= test that
    // sets QVX_I5_Height.
    if (Win_SizeX > Win_SizeY)
        view->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::EXACT_FIT);
    else
        view->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::EXACT_FIT);
    TraceLine(2);
    TraceLine(3);
    TraceLine(4);
    QVX_isIphone5 = true;
    if (Win_SizeX <= Win_SizeY) QVX_I5_Height = 44;
    TraceLine(5);
    if (QVX_isIphone5) Btn_Scale_X = 1.05f;
    TraceLine(6);
    SpriteWithHue::PrepareProgram();
    director->runWithScene(SplashScreen::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->pause();
    engine::AudioEngine::getInstance()->setBackgroundMusicVolume(0);
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->resume();
    // Music that the player has switched off stays at volume 0 on return.
    if (isBG_Sound) engine::AudioEngine::getInstance()->setBackgroundMusicVolume(1.0f);
}
