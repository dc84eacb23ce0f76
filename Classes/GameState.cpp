#include "GameState.h"

#include "engine/core/Director.h"

namespace {
engine::Size windowSize() {
    auto* d = engine::Director::getInstance();
    return d ? d->getWinSize() : engine::Size(768, 1024);
}
}  // namespace

float LayoutSX() {
    const engine::Size s = windowSize();
    return s.width < s.height ? s.width / 768.0f : s.width / 1024.0f;
}

float LayoutSY() {
    const engine::Size s = windowSize();
    return s.width > s.height ? s.height / 768.0f : s.height / 1024.0f;
}

float LayoutU() { return (LayoutSX() + LayoutSY()) / 2.0f; }

void ResetPlayerChoices() {
    WhichHairSelect = 1;
    WhichEyeballSelect = WhichEyelashSelect = WhichEyeshadowSelect = WhichBlushSelect = WhichLipSelect = 0;
    WhichNecklaceSelect = WhichEaringSelect = WhichTattoSelect = WhichTiaraSelect = WhichBindi = 0;
    WhichNecklace_1 = 0;

    HairColor = NecklaceColor = EaringColor = TattoColor = TiaraColor = BindiColor = 0;
    Necklacecolor_1 = NecklaceDressColor = DressColor = PropsColor = BangalsColor = WaistBeltColor = 0;

    WhichNecklaceDressSelect = 0;
    WhichDressSelect = 1;
    WhichPropsSelect = WhichBangalsSelect = WhichWaistBeltSelect = 0;

    EaringScale = TiaraScale = TikoScale = BindiScale = BracelateScale = WaistBeltScale = 1.0f;
    TiaraRotation = TikoRotation = BindiRotation = WaistBeltRotation = 0;

    const float sx = LayoutSX(), sy = LayoutSY();
    EaringPos = {sx * 384, sy * 405};
    TikoPos = {sx * 384, sy * 880};
    TiaraPos = {sx * 392, sy * 835};
    BindiPos = {sx * 384, sy * 655};
    BracelatePos = {sx * 177, sy * 530};
    WaistBeltPos = {sx * 377, sy * 457};
}

void RestoreInitialState() {
    Win_SizeX = Win_SizeY = 0;
    QVX_isIphone5 = false;
    QVX_I5_Height = 0;
    Btn_Scale_X = 1.0f;
    isBG_Sound = true;
    isLevelScreen = false;
    isLoading = false;
    display_rate_popup = 0;
    ResetPlayerChoices();
    EaringPos = TikoPos = TiaraPos = BindiPos = BracelatePos = WaistBeltPos = engine::Vec2();
}
