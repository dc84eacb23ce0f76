// The game's process-wide state: everything that must outlive a screen.
// Plain globals by their own names (defined in AppDelegate.cpp); every screen
// reads and writes them directly, on the main thread only.
#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"

// Display metrics and switches
extern float Win_SizeX, Win_SizeY;
extern bool QVX_isIphone5;
extern std::int32_t QVX_I5_Height;
extern float Btn_Scale_X;
extern bool isBG_Sound;
extern bool isLevelScreen;
extern bool isLoading;
extern const char* RATE_POPUP_SHOW;
extern std::int32_t display_rate_popup;

// Make-up choices (item numbers; 0 = none worn, hair always at least 1)
extern std::int32_t WhichHairSelect;
extern std::int32_t WhichEyeballSelect;
extern std::int32_t WhichEyelashSelect;
extern std::int32_t WhichEyeshadowSelect;
extern std::int32_t WhichBlushSelect;
extern std::int32_t WhichLipSelect;
extern std::int32_t WhichNecklaceSelect;  // the nose ring
extern std::int32_t WhichNecklace_1;      // the necklace
extern std::int32_t WhichEaringSelect;
extern std::int32_t WhichTattoSelect;
extern std::int32_t WhichTiaraSelect;
extern std::int32_t WhichBindi;

// Dress-up choices
extern std::int32_t WhichDressSelect;
extern std::int32_t WhichNecklaceDressSelect;
extern std::int32_t WhichPropsSelect;
extern std::int32_t WhichBangalsSelect;
extern std::int32_t WhichWaistBeltSelect;

// Colours: hue angles set by the colour sliders (0 = the picture's own colours)
extern float HairColor, NecklaceColor, Necklacecolor_1, EaringColor, TattoColor, TiaraColor, BindiColor;
extern float DressColor, NecklaceDressColor, PropsColor, BangalsColor, WaistBeltColor;

// Accessory placement: positions in window points, scales on top of u, rotations in degrees
extern engine::Vec2 EaringPos, TikoPos, TiaraPos, BindiPos, BracelatePos, WaistBeltPos;
extern float EaringScale, TikoScale, TiaraScale, BindiScale, BracelateScale, WaistBeltScale;
extern float TikoRotation, TiaraRotation, BindiRotation, WaistBeltRotation;

// Layout factors of the design space, from the window size at the moment of
// the call: sx, sy and the uniform scale u.
float LayoutSX();
float LayoutSY();
float LayoutU();

// Starts the bride afresh: the reset of the home and level screens.
void ResetPlayerChoices();

// Puts every variable back to its value at process start (a new run in the
// same process: tests, the script runner).
void RestoreInitialState();
