// The level selection: two wobbling choices lead to the make-up studio (1)
// and the dress-up studio (2); the home button and the back key lead home.
#pragma once

#include "engine/input/Event.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

class LevelScreen : public engine::Layer {
public:
    static engine::Scene* createScene();
    static LevelScreen* create();

    bool init() override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);

    void load_ad();
    void Replace_Scene();

    engine::Vec2 touch_location;
    engine::Sprite* bg_sprite = nullptr;
    engine::Sprite* character_sprite = nullptr;
    engine::Sprite* home_btn = nullptr;
    engine::Sprite* level_item[3] = {};
    engine::ParticleSystem* click_particles = nullptr;
    engine::ParticleSystem* starlight_particles = nullptr;
    int selected_level = 0;
};
