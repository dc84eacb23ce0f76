#include "AppDelegate.h"

#include "GameState.h"
#include "SplashScreen.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/GLView.h"

// --- the shared state, with its initial values ---------------------------------

float Win_SizeX = 0, Win_SizeY = 0;
bool QVX_isIphone5 = false;
std::int32_t QVX_I5_Height = 0;
float Btn_Scale_X = 1.0f;
bool isBG_Sound = true;
bool isLevelScreen = false;
bool isLoading = false;
const char* RATE_POPUP_SHOW = "display_rate_popup";
std::int32_t display_rate_popup = 0;

std::int32_t WhichHairSelect = 1;
std::int32_t WhichEyeballSelect = 0;
std::int32_t WhichEyelashSelect = 0;
std::int32_t WhichEyeshadowSelect = 0;
std::int32_t WhichBlushSelect = 0;
std::int32_t WhichLipSelect = 0;
std::int32_t WhichNecklaceSelect = 0;
std::int32_t WhichNecklace_1 = 0;
std::int32_t WhichEaringSelect = 0;
std::int32_t WhichTattoSelect = 0;
std::int32_t WhichTiaraSelect = 0;
std::int32_t WhichBindi = 0;

std::int32_t WhichDressSelect = 1;
std::int32_t WhichNecklaceDressSelect = 0;
std::int32_t WhichPropsSelect = 0;
std::int32_t WhichBangalsSelect = 0;
std::int32_t WhichWaistBeltSelect = 0;

float HairColor = 0, NecklaceColor = 0, Necklacecolor_1 = 0, EaringColor = 0, TattoColor = 0, TiaraColor = 0,
      BindiColor = 0;
float DressColor = 0, NecklaceDressColor = 0, PropsColor = 0, BangalsColor = 0, WaistBeltColor = 0;

engine::Vec2 EaringPos, TikoPos, TiaraPos, BindiPos, BracelatePos, WaistBeltPos;
float EaringScale = 1.0f, TikoScale = 1.0f, TiaraScale = 1.0f, BindiScale = 1.0f, BracelateScale = 1.0f,
      WaistBeltScale = 1.0f;
float TikoRotation = 0, TiaraRotation = 0, BindiRotation = 0, WaistBeltRotation = 0;

// --- the application ---------------------------------------------------------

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
    if (!director->getOpenGLView()) {
        if (auto* platform = engine::Platform::current())
            director->setOpenGLView(platform->createView("Velmora"));
    }
    const engine::Size frame = director->getWinSize();
    Win_SizeX = frame.width;
    Win_SizeY = frame.height;
    TraceLine(1);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60);
    auto* view = director->getOpenGLView();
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
    director->runWithScene(SplashScreen::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->pause();
    engine::AudioEngine::getInstance()->setBackgroundMusicVolume(0);
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->resume();
    if (isBG_Sound) engine::AudioEngine::getInstance()->setBackgroundMusicVolume(1.0f);
}
