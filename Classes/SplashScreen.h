// The first scene: one full-screen picture for 3 s, then the home screen,
// whose pictures it preloads from kPreloadAt on.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

class SplashScreen : public engine::Layer {
public:
    static engine::Scene* createScene();
    static SplashScreen* create();

    bool init() override;
    void RedirectHome();

    static constexpr float kPreloadAt = 0.5f;  // seconds: the splash's own first frames go first

    engine::Sprite* splash_sprite = nullptr;
};
