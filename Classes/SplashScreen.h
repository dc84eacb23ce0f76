// The first scene: one full-screen picture for 3 s, then the home screen.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

class SplashScreen : public engine::Layer {
public:
    static engine::Scene* createScene();
    static SplashScreen* create();

    bool init() override;
    void RedirectHome();

    engine::Sprite* splash_sprite = nullptr;
};
