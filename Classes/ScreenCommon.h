// What every screen does the same way: its two listeners, touch points in a
// node's coordinates, the effect sound, the press pulse, the factory shape,
// placing a named picture and the end of init.
#pragma once

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "GameState.h"
#include "engine/actions/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

// Allocate without throwing, zero-fill, construct, initialise; autoreleased.
template <class T>
T* CreateScreen() {
    void* memory = ::operator new(sizeof(T), std::nothrow);
    if (!memory) return nullptr;
    std::memset(memory, 0, sizeof(T));
    T* screen = new (memory) T();
    if (screen->init()) {
        screen->autorelease();
        return screen;
    }
    delete screen;
    return nullptr;
}

// A new scene holding one screen layer at z-order 0.
template <class T>
engine::Scene* CreateScreenScene() {
    auto* scene = engine::Scene::create();
    if (T* layer = T::create()) scene->addChild(layer, 0);
    return scene;
}

// Touch began / moved / ended go to the screen's three operations (began
// claims the touch); the listener does not swallow. Key released goes to the
// screen's key operation.
template <class T>
void RegisterTouchListener(T* screen) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [screen](engine::Touch* t, engine::Event* e) { return screen->onTouchBegan(t, e); };
    listener->onTouchMoved = [screen](engine::Touch* t, engine::Event* e) { screen->onTouchMoved(t, e); };
    listener->onTouchEnded = [screen](engine::Touch* t, engine::Event* e) { screen->onTouchEnded(t, e); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, screen);
}

template <class T>
void RegisterKeyListener(T* screen) {
    auto* listener = engine::EventListenerKeyboard::create();
    listener->onKeyReleased = [screen](engine::KeyCode k, engine::Event* e) { screen->onKeyReleased(k, e); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, screen);
}

inline void SetInputEnabled(bool enabled) {
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(enabled);
}

// View point → GL point (the engine's conversion).
inline engine::Vec2 TouchToGL(engine::Touch* touch) {
    return engine::Director::getInstance()->convertToGL(touch->getLocationInView());
}

// A one-shot effect: no loop, pitch 1.0, pan 0, gain 1.0.
inline void PlayEffect(const char* file) {
    engine::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

// Scale to (kx, ky) in 0.2 s, then back to (bx, by) in 0.2 s.
inline engine::Sequence* PulseAction(float kx, float ky, float bx, float by) {
    return engine::Sequence::create(engine::ScaleTo::create(0.2f, kx, ky), engine::ScaleTo::create(0.2f, bx, by));
}

inline void ReplaceWithFade(float seconds, engine::Scene* scene) {
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(seconds, scene));
}

// The back key is the engine's key code 6.
inline bool IsBackKey(engine::KeyCode key) { return static_cast<int>(key) == 6; }

// Node name of a member array's entry: "earring_thumb[5]".
inline std::string Indexed(const char* name, int i) { return std::string(name) + "[" + std::to_string(i) + "]"; }

// A numbered picture: the printf-style pattern filled with the item number.
inline std::string Numbered(const char* pattern, int n) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pattern, n);
    return buffer;
}


// Name, place, scale, add: how every screen puts up its nodes.
template <class N>
N* Place(N*& member, N* node, const std::string& name, engine::Vec2 at, float scale, engine::Node* parent, int z) {
    member = node;
    member->setName(name);
    member->setPosition(at);
    member->setScale(scale);
    parent->addChild(member, z);
    return member;
}

// A picture from a file at the uniform scale u.
inline engine::Sprite* PlaceSprite(engine::Sprite*& member, const std::string& name, const char* file,
                                   engine::Vec2 at, engine::Node* parent, int z) {
    return Place(member, engine::Sprite::create(file), name, at, LayoutU(), parent, z);
}

// Touch and key input for the screen, with the dispatcher switched on.
template <class T>
void RegisterInput(T* screen) {
    RegisterTouchListener(screen);
    SetInputEnabled(true);
    RegisterKeyListener(screen);
}


// The end of a screen's init: on a tall screen the layer is squeezed and its
// background stretched back, then input.
template <class T>
void FinishScreenInit(T* screen, engine::Sprite* background) {
    if (QVX_isIphone5) {
        screen->setScaleY(0.8f);
        background->setScaleY(1.3f);
    }
    RegisterInput(screen);
}
