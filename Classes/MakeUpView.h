// The make-up studio.
#pragma once

#include "engine/input/Event.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

class MakeUpView : public engine::Layer {
public:
    static engine::Scene* createScene();
    static MakeUpView* create();

    bool init() override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);

    engine::Vec2 touch_location;
    engine::Sprite* bg_sprite = nullptr;
};
