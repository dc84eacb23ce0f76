// The loading overlay a screen puts over itself when it is created: logo,
// turning shape, blinking dots and a bar that fills in 1.5 s; it removes
// itself 2.9 s after it starts. While it lives, isLoading is set.
#pragma once

#include <functional>

#include "engine/input/Event.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/actions/ProgressActions.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

class Loading_screen : public engine::Layer {
public:
    static engine::Scene* createScene();
    static Loading_screen* create();

    bool init() override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);

    void remove_fromm_parent();
    // Called as the overlay goes, just after isLoading is cleared.
    std::function<void()> on_removed;

    engine::Vec2 touch_location;
    engine::Sprite* loading_bg = nullptr;
    engine::Sprite* loading_label = nullptr;
    engine::Sprite* progress_back = nullptr;
    engine::Sprite* loading_shape = nullptr;
    engine::Sprite* loading_logo = nullptr;
    engine::Sprite* loading_dot[4] = {};
    engine::ProgressTimer* progress_bar = nullptr;
};
