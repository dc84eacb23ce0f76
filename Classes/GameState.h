// The game's process-wide state: everything that must outlive a screen.
// Plain globals by their own names; every screen reads and writes them
// directly, on the main thread only.
//
// VELMORA_SHARED_STATE is the one list of them. Each row is
//   X(type, name, initial, reset)
// initial: the value at process start (and after RestoreInitialState);
// reset: what ResetPlayerChoices gives it, or KeepOnReset for the variables
// only a new run puts back. The declarations below, their definitions, both
// resets and the state dump are all made from this list, so a new shared
// variable is one row here.
#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"

// Design points the movable accessories go back to: at the reset below, when
// the make-up bride is built, and on the accessory panel's reset control.
inline constexpr engine::Vec2 kEaringHome{384, 405};
inline constexpr engine::Vec2 kTikoHome{384, 880};
inline constexpr engine::Vec2 kTiaraHome{392, 835};
inline constexpr engine::Vec2 kBindiHome{384, 655};
inline constexpr engine::Vec2 kBracelateHome{177, 530};
inline constexpr engine::Vec2 kWaistBeltHome{377, 457};

#define VELMORA_SHARED_STATE(X)                                                         \
    /* Display metrics and switches */                                                  \
    X(float, Win_SizeX, 0, KeepOnReset{})                                               \
    X(float, Win_SizeY, 0, KeepOnReset{})                                               \
    X(bool, QVX_isIphone5, false, KeepOnReset{})                                        \
    X(std::int32_t, QVX_I5_Height, 0, KeepOnReset{})                                    \
    X(float, Btn_Scale_X, 1.0f, KeepOnReset{})                                          \
    X(bool, isBG_Sound, true, KeepOnReset{})                                            \
    X(bool, isLevelScreen, false, KeepOnReset{})                                        \
    X(bool, isLoading, false, KeepOnReset{})                                            \
    X(const char*, RATE_POPUP_SHOW, "display_rate_popup", KeepOnReset{})                \
    X(std::int32_t, display_rate_popup, 0, KeepOnReset{})                               \
    /* Make-up choices (item numbers; 0 = none worn, hair always at least 1) */         \
    X(std::int32_t, WhichHairSelect, 1, 1)                                              \
    X(std::int32_t, WhichEyeballSelect, 0, 0)                                           \
    X(std::int32_t, WhichEyelashSelect, 0, 0)                                           \
    X(std::int32_t, WhichEyeshadowSelect, 0, 0)                                         \
    X(std::int32_t, WhichBlushSelect, 0, 0)                                             \
    X(std::int32_t, WhichLipSelect, 0, 0)                                               \
    X(std::int32_t, WhichNecklaceSelect, 0, 0) /* the nose ring */                      \
    X(std::int32_t, WhichNecklace_1, 0, 0)     /* the necklace */                       \
    X(std::int32_t, WhichEaringSelect, 0, 0)                                            \
    X(std::int32_t, WhichTattoSelect, 0, 0)                                             \
    X(std::int32_t, WhichTiaraSelect, 0, 0)                                             \
    X(std::int32_t, WhichBindi, 0, 0)                                                   \
    /* Dress-up choices */                                                              \
    X(std::int32_t, WhichDressSelect, 1, 1)                                             \
    X(std::int32_t, WhichNecklaceDressSelect, 0, 0)                                     \
    X(std::int32_t, WhichPropsSelect, 0, 0)                                             \
    X(std::int32_t, WhichBangalsSelect, 0, 0)                                           \
    X(std::int32_t, WhichWaistBeltSelect, 0, 0)                                         \
    /* Colours: hue angles set by the colour sliders (0 = the picture's own colours) */ \
    X(float, HairColor, 0, 0)                                                           \
    X(float, NecklaceColor, 0, 0)                                                       \
    X(float, Necklacecolor_1, 0, 0)                                                     \
    X(float, EaringColor, 0, 0)                                                         \
    X(float, TattoColor, 0, 0)                                                          \
    X(float, TiaraColor, 0, 0)                                                          \
    X(float, BindiColor, 0, 0)                                                          \
    X(float, DressColor, 0, 0)                                                          \
    X(float, NecklaceDressColor, 0, 0)                                                  \
    X(float, PropsColor, 0, 0)                                                          \
    X(float, BangalsColor, 0, 0)                                                        \
    X(float, WaistBeltColor, 0, 0)                                                      \
    /* Accessory placement: positions in window points, scales on top of u, */          \
    /* rotations in degrees */                                                          \
    X(engine::Vec2, EaringPos, engine::Vec2(), LayoutPoint(kEaringHome))                \
    X(engine::Vec2, TikoPos, engine::Vec2(), LayoutPoint(kTikoHome))                    \
    X(engine::Vec2, TiaraPos, engine::Vec2(), LayoutPoint(kTiaraHome))                  \
    X(engine::Vec2, BindiPos, engine::Vec2(), LayoutPoint(kBindiHome))                  \
    X(engine::Vec2, BracelatePos, engine::Vec2(), LayoutPoint(kBracelateHome))          \
    X(engine::Vec2, WaistBeltPos, engine::Vec2(), LayoutPoint(kWaistBeltHome))          \
    X(float, EaringScale, 1.0f, 1.0f)                                                   \
    X(float, TikoScale, 1.0f, 1.0f)                                                     \
    X(float, TiaraScale, 1.0f, 1.0f)                                                    \
    X(float, BindiScale, 1.0f, 1.0f)                                                    \
    X(float, BracelateScale, 1.0f, 1.0f)                                                \
    X(float, WaistBeltScale, 1.0f, 1.0f)                                                \
    X(float, TikoRotation, 0, 0)                                                        \
    X(float, TiaraRotation, 0, 0)                                                       \
    X(float, BindiRotation, 0, 0)                                                       \
    X(float, WaistBeltRotation, 0, 0)

// The reset column's mark for "ResetPlayerChoices leaves it alone".
struct KeepOnReset {};

#define VELMORA_DECLARE_SHARED(type, name, initial, reset) extern type name;
VELMORA_SHARED_STATE(VELMORA_DECLARE_SHARED)
#undef VELMORA_DECLARE_SHARED

// Layout factors of the design space, from the window size at the moment of
// the call: sx, sy and the uniform scale u.
float LayoutSX();
float LayoutSY();
float LayoutU();
// A design point scaled to the window now.
engine::Vec2 LayoutPoint(engine::Vec2 design);

// Starts the bride afresh: the reset of the home and level screens.
void ResetPlayerChoices();

// Puts every variable back to its value at process start (a new run in the
// same process: tests, the script runner).
void RestoreInitialState();
