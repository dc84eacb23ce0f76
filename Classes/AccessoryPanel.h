// The accessory panel's nine controls, the same in both studios: scale up and
// down (with a floor), two turn steps, reset, and four one-unit moves. What a
// studio's accessory stores in the shared state is given by its pointers.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"

struct Accessory {
    engine::Sprite* node = nullptr;
    float* scale = nullptr;            // null: nothing stored
    float* rotation = nullptr;         // null: the accessory does not turn
    engine::Vec2* position = nullptr;  // null: nothing stored
    engine::Vec2 reset;                // its home: the design point of the reset control
    bool lowFloor = false;             // floor 0.8 compared in double, instead of 1.0 in float
    float turn3 = 0, turn4 = 0;        // degrees added by controls 3 and 4
};

// Applies control 1..9 once to the accessory.
void ApplyAccessoryControl(int control, const Accessory& accessory);
