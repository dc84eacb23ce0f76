/*
 * Expands one shared-state list three times, to define the variables, reset the player's choices
 * and restore the initial values, so a new entry reaches all three. It also derives the scales
 * from 768 by 1024 design units to the window.
 */
#include "GameState.h"

#include "engine/core/Director.h"

#define VELMORA_DEFINE_SHARED(type, name, initial, reset) type name = initial;
VELMORA_SHARED_STATE(VELMORA_DEFINE_SHARED)
#undef VELMORA_DEFINE_SHARED

namespace {
engine::Size windowSize() {
    auto* d = engine::Director::getInstance();
    return d ? d->getWinSize() : engine::Size(768, 1024);
}
}  // namespace

// A 1536 by 2048 window gives 1536 / 768 = 2; on its side, 2048 / 1024 = 2.
float LayoutSX() {
    const engine::Size s = windowSize();
    return s.width < s.height ? s.width / 768.0f : s.width / 1024.0f;
}

float LayoutSY() {
    const engine::Size s = windowSize();
    return s.width > s.height ? s.height / 768.0f : s.height / 1024.0f;
}

float LayoutU() { return (LayoutSX() + LayoutSY()) / 2.0f; }

engine::Vec2 LayoutPoint(engine::Vec2 design) { return engine::Vec2(LayoutSX() * design.x, LayoutSY() * design.y); }

namespace {
template <class T, class V>
void ResetTo(T& variable, V value) {
    variable = value;
}
// Overload resolution picks this one for entries marked KeepOnReset, so they keep their value.
template <class T>
void ResetTo(T&, KeepOnReset) {}
}  // namespace

void ResetPlayerChoices() {
#define VELMORA_RESET_SHARED(type, name, initial, reset) ResetTo(name, reset);
    VELMORA_SHARED_STATE(VELMORA_RESET_SHARED)
#undef VELMORA_RESET_SHARED
}

void RestoreInitialState() {
#define VELMORA_RESTORE_SHARED(type, name, initial, reset) name = initial;
    VELMORA_SHARED_STATE(VELMORA_RESTORE_SHARED)
#undef VELMORA_RESTORE_SHARED
}
