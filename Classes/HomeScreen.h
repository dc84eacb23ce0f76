// The title screen: bride, title, play / sound / more-apps buttons that slide
// in and bounce, pollen drifting over everything, the background music.
#pragma once

#include "engine/input/Event.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

// The node pointers are null until init() fills them, and onTouchBegan() uses them unchecked, so
// input may reach the layer after a successful init() and not before.
class HomeScreen : public engine::Layer {
public:
    static engine::Scene* createScene();
    static HomeScreen* create();

    bool init() override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // Runs from a timer one second after init(), not during it.
    void Load_Service();
    void Replace_Scene();

    engine::Vec2 touch_location;
    // Also serves as a lock: while an action runs on it, onTouchBegan() takes no tap.
    engine::Sprite* bg_sprite = nullptr;
    engine::Sprite* character_sprite = nullptr;
    engine::Sprite* play_btn = nullptr;
    engine::Sprite* sound_btn = nullptr;
    engine::Sprite* moreapp_btn = nullptr;
    engine::Sprite* title_sprite = nullptr;
    engine::ParticleSystem* pollen_particles = nullptr;

private:
    // Leaves a pulse running on the button, which raises its action count.
    void ButtonFeedback(engine::Sprite* button);
};
