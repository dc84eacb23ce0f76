/*
 * Shows one picture on a layer whose own two timers do the rest: the earlier one queues the home
 * screen's pictures with the texture cache, the later one replaces the whole scene through the
 * director.
 */
#include "SplashScreen.h"

#include <new>

#include "AppDelegate.h"
#include "GameState.h"
#include "HomeScreen.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"

engine::Scene* SplashScreen::createScene() {
    auto* scene = engine::Scene::create();
    // If the layer cannot be made, the scene is still returned, but empty: the timers live on the
    // layer, so none are running then.
    if (auto* layer = SplashScreen::create()) scene->addChild(layer, 0);
    return scene;
}

SplashScreen* SplashScreen::create() {
    auto* layer = new (std::nothrow) SplashScreen();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    // Not yet autoreleased, so it is destroyed directly; deleting null does nothing.
    delete layer;
    return nullptr;
}

bool SplashScreen::init() {
    if (!engine::Layer::init()) return false;
    TraceLine(7);
    const float sx = LayoutSX(), sy = LayoutSY();
    splash_sprite = engine::Sprite::create("Splash_Screen.png");
    splash_sprite->setName("splash_sprite");
    splash_sprite->setPosition(sx * 384, sy * 512);
    splash_sprite->setScale(LayoutU());
    addChild(splash_sprite, 0);
    scheduleOnce([this](float) { RedirectHome(); }, 3.0f, "RedirectHome");
    // Once the splash is up, the home screen's pictures decode and upload a
    // little each frame, so the change finds them ready.
    scheduleOnce([](float) { engine::Director::getInstance()->getTextureCache()->preload(HomeScreen::Pictures()); },
                 kPreloadAt, "PreloadHome");
    return true;
}

void SplashScreen::RedirectHome() {
    TraceLine(8);
    engine::Director::getInstance()->replaceScene(HomeScreen::createScene());
}
