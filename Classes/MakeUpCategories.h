// The make-up studio's category table: one row per category, in number
// order, holding every fact of the category: its button on the bar, its
// thumbnails and the list they stand in, what it wears and recolours, what a
// pick does, and the accessory it drives. The studio's sizes, loops and
// orders are all read from here; beyond its row, a new category needs only
// its shared variable, its sprite, its place in the bride's composition and
// its pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "AccessoryPanel.h"
#include "GameState.h"
#include "MakeUpView.h"

namespace makeup {

// One page of an item list: where the list scrolls to and what its arrows
// become (0: left as they are).
struct ListPage {
    float percent;
    std::uint8_t up, down;
};

// A content y from which a drag of the list counts as being on `page`.
struct ScrollStep {
    float y;
    int page;
    enum Arrow { None, Up, Down } arrow;
    std::uint8_t opacity;
};

// A list geometry of the side panel, for a category of `rows` thumbnails.
struct ItemList {
    int rows;
    float contentHeight;  // of the scroll view's content, window units
    float top;            // design y of thumbnail 1; each next one 130 lower
    bool frames;          // a frame stands behind each row (made once, shown per category)
    std::span<const ListPage> pages;
    float exactTop;  // content y that means page 0, only when met exactly
    std::span<const ScrollStep> steps;
};

inline constexpr ListPage kShortPages[] = {{0, 150, 0},  {18, 255, 0}, {36, 0, 0},  {55, 0, 0},
                                           {73, 0, 255}, {91, 0, 255}, {100, 0, 150}};
inline constexpr ScrollStep kShortSteps[] = {{-1700, 1, ScrollStep::Up, 255},
                                             {-1300, 2, ScrollStep::None, 0},
                                             {-900, 3, ScrollStep::None, 0},
                                             {-500, 4, ScrollStep::Down, 255},
                                             {-100, 5, ScrollStep::Down, 150}};
inline constexpr ListPage kLongPages[] = {{0, 150, 0},    {9, 255, 255},  {18, 255, 255}, {27, 255, 255},
                                          {36, 255, 255}, {45, 255, 255}, {54, 255, 255}, {63, 255, 255},
                                          {72, 255, 255}, {81, 255, 255}, {90, 255, 255}, {99, 255, 255},
                                          {108, 0, 150}};
inline constexpr ScrollStep kLongSteps[] = {
    {-4338, 1, ScrollStep::Up, 255},    {-3950, 2, ScrollStep::None, 0},  {-3557, 3, ScrollStep::None, 0},
    {-3165, 4, ScrollStep::None, 0},    {-2777, 5, ScrollStep::None, 0},  {-2397, 6, ScrollStep::None, 0},
    {-1997, 7, ScrollStep::None, 0},    {-1605, 8, ScrollStep::None, 0},  {-1217, 9, ScrollStep::None, 0},
    {-835, 10, ScrollStep::Down, 255},  {-441, 11, ScrollStep::Down, 150}};

// The lists there are; a category stands in the one with as many rows as it
// has thumbnails. The first is the one the studio opens with.
inline constexpr ItemList kLists[] = {
    {.rows = 21, .contentHeight = 2720, .top = 2660, .frames = true, .pages = kShortPages, .exactTop = -2131,
     .steps = kShortSteps},
    {.rows = 41, .contentHeight = 5310, .top = 5253, .frames = false, .pages = kLongPages, .exactTop = -4721,
     .steps = kLongSteps},
};

// Where the category's button sits on the bar: a design point plus window
// units; two buttons a page, each page 768 window units further right.
struct BarButton {
    float x, y, dx, dy;
};

struct Category {
    // Button and thumbnails
    BarButton button;
    const char* thumbName;     // the thumbnails' node name, thumbName[n]
    const char* thumbPattern;  // thumbnail n's picture
    int count;                 // thumbnails, the none item last
    float dx = 0, dy = 0;      // thumbnail offset from its row's place, window units
    bool framed = true;        // shown on the list's frames
    float thumbScale = 1.0f;   // on top of u
    // What it wears
    std::int32_t* number;
    float* colour = nullptr;  // null: no slider
    engine::Sprite* StudioView::*sprite = nullptr;   // the worn picture, when it is a plain sprite
    SpriteWithHue* StudioView::*hueSprite = nullptr;  // ... when the slider recolours it
    const char* picture;                 // item n's picture
    const char* nonePicture = nullptr;   // the none item's; null hides the sprite
    bool keepsOne = false;               // the none item puts item 1 back on (hair)
    engine::Vec2 at = {};                // design point on the bride (an accessory: its home)
    int z = 1;                           // in the character layer
    engine::Vec2 anchor = {0.5f, 0.5f};
    // What a pick does
    engine::ParticleSystem* MakeUpView::*burst;
    engine::Vec2 burstAt = {};  // design point, when the burst is not at the sprite
    bool burstAtSprite = false;
    bool burstOnNone = false;
    bool tapOnPick = true;
    bool sliderOnPick = false;  // a pick shows the slider, the none item hides it
    bool panelOnPick = false;   // a pick opens the accessory panel, the none item closes it
    bool panelOnShow = false;   // opening the list with an item worn opens it
    bool turns = true;
    // The accessory the panel moves (its node is the worn picture); only
    // with panelOnPick.
    Accessory accessory = {};
};

inline constexpr engine::Vec2 kCentre{384, 512};

inline constexpr Category kCategories[] = {
    {},
    // 1 hair
    {.button = {245, 168, 0, 10}, .thumbName = "hair_thumb", .thumbPattern = "makeup_hair_thumb%d.png", .count = 21,
     .dx = -2, .number = &WhichHairSelect, .colour = &HairColor, .hueSprite = &StudioView::hair_sprite,
     .picture = "makeup_hairuse_%d.png", .keepsOne = true, .at = {316, 422.5f}, .z = 2,
     .burst = &MakeUpView::done_particles, .burstAt = {381, 849}},
    // 2 eyeballs
    {.button = {532, 176, 0, 10}, .thumbName = "eyeball_thumb", .thumbPattern = "makeup_eyeball_thumb%d.png",
     .count = 21, .dx = -2, .dy = 2, .number = &WhichEyeballSelect, .sprite = &StudioView::eyeball_sprite,
     .picture = "makeup_eyeball_use_%d.png", .nonePicture = "makeup_eyeball_df.png", .at = {384, 564}, .z = 0,
     .burst = &MakeUpView::tool_particles, .burstAt = kCentre},
    // 3 eyelashes
    {.button = {240, 215, 0, 10}, .thumbName = "eyelash_thumb", .thumbPattern = "makeup_eyelash_thumb%d.png",
     .count = 21, .dy = 2, .number = &WhichEyelashSelect, .sprite = &StudioView::eyelash_sprite,
     .picture = "makeup_eyelash_use_%d.png", .nonePicture = "makeup_eyelash_df.png", .at = {384, 588},
     .burst = &MakeUpView::tool_particles, .burstAt = kCentre},
    // 4 eye shadow
    {.button = {532, 181, 0, 10}, .thumbName = "eyeshadow_thumb", .thumbPattern = "makeup_eyeshadow_thumb%d.png",
     .count = 21, .dx = -2, .dy = 3, .number = &WhichEyeshadowSelect, .sprite = &StudioView::eyeshadow_sprite,
     .picture = "makeup_eyeshadow_use_%d.png", .at = {384, 579}, .burst = &MakeUpView::tool_particles,
     .burstAt = kCentre},
    // 5 blush
    {.button = {240, 197, 0, 10}, .thumbName = "blush_thumb", .thumbPattern = "makeup_blushthumb%d.png", .count = 21,
     .dx = -2, .dy = 2, .number = &WhichBlushSelect, .sprite = &StudioView::blush_sprite,
     .picture = "makeup_blush_use_%d.png", .at = {384, 484}, .burst = &MakeUpView::tool_particles, .burstAt = kCentre},
    // 6 lips
    {.button = {572, 212, 0, 10}, .thumbName = "lip_thumb", .thumbPattern = "makeup_lipthumb%d.png", .count = 21,
     .dx = -2, .dy = 3, .number = &WhichLipSelect, .sprite = &StudioView::lips_sprite,
     .picture = "makeup_lip_use_%d.png", .nonePicture = "makeup_charlips.png", .at = {384, 423},
     .burst = &MakeUpView::tool_particles, .burstAtSprite = true, .burstOnNone = true},
    // 7 tiara
    {.button = {285, 181, 0, 10}, .thumbName = "tiara_thumb", .thumbPattern = "makeup_tiarathumb%d.png", .count = 21,
     .dx = -7, .dy = 5, .number = &WhichTiaraSelect, .colour = &TiaraColor, .hueSprite = &StudioView::tiara_sprite,
     .picture = "makeup_tiara_use_%d.png", .at = kTiaraHome, .z = 2, .burst = &MakeUpView::star_particles,
     .burstAtSprite = true, .sliderOnPick = true, .panelOnPick = true, .panelOnShow = true,
     .accessory = {nullptr, &TiaraScale, &TiaraRotation, &TiaraPos, kTiaraHome, true, 1, -1}},
    // 8 earrings
    {.button = {552, 216, 0, 10}, .thumbName = "earring_thumb", .thumbPattern = "makeup_earingthumb%d.png", .count = 21,
     .dx = -1, .number = &WhichEaringSelect, .colour = &EaringColor, .hueSprite = &StudioView::earring_sprite,
     .picture = "makeup_earing_use_%d.png", .at = kEaringHome, .z = 2, .burst = &MakeUpView::tool_particles,
     .burstAt = kCentre, .sliderOnPick = true, .panelOnPick = true, .panelOnShow = true, .turns = false,
     .accessory = {nullptr, &EaringScale, nullptr, &EaringPos, kEaringHome, false, 0, 0}},
    // 9 nose ring: its own, longer list; the panel opens for it but has nothing to move
    {.button = {532, 165, -15, 22}, .thumbName = "nosering_thumb", .thumbPattern = "makeup_necklacethumb%d.png",
     .count = 41, .framed = false, .number = &WhichNecklaceSelect, .colour = &NecklaceColor,
     .hueSprite = &StudioView::nosering_sprite, .picture = "makeup_necklace_use_%d.png", .at = {489, 496},
     .burst = &MakeUpView::done_particles, .burstAtSprite = true, .sliderOnPick = true, .panelOnShow = true},
    // 10 forehead ornament
    {.button = {240, 165, 15, 22}, .thumbName = "tikka_thumb", .thumbPattern = "makeup_tattothumb%d.png", .count = 21,
     .dx = -2, .number = &WhichTattoSelect, .colour = &TattoColor, .hueSprite = &StudioView::tikka_sprite,
     .picture = "makeup_tattouse_%d.png", .at = kTikoHome, .z = 2, .anchor = {0.41f, 0.95f},
     .burst = &MakeUpView::star_particles, .burstAtSprite = true, .sliderOnPick = true, .panelOnPick = true,
     .panelOnShow = true, .accessory = {nullptr, &TikoScale, &TikoRotation, &TikoPos, kTikoHome, false, -1, 1}},
    // 11 bindi
    {.button = {240, 165, 15, 22}, .thumbName = "bindi_thumb", .thumbPattern = "makeup_bindithumb%d.png", .count = 21,
     .dx = -2, .dy = 2, .thumbScale = 0.8f, .number = &WhichBindi, .colour = &BindiColor,
     .hueSprite = &StudioView::bindi_sprite, .picture = "makeup_bindi_use_%d.png", .at = kBindiHome, .z = 2,
     .anchor = {0.5f, 0.9f}, .burst = &MakeUpView::star_particles, .burstAtSprite = true, .tapOnPick = false,
     .sliderOnPick = true, .panelOnPick = true, .panelOnShow = true,
     .accessory = {nullptr, &BindiScale, &BindiRotation, &BindiPos, kBindiHome, false, -1, 1}},
    // 12 necklace: on the list without frames
    {.button = {532, 165, -15, 22}, .thumbName = "necklace_thumb", .thumbPattern = "makeup_necklace_thumb%d.png",
     .count = 21, .framed = false, .number = &WhichNecklace_1, .colour = &Necklacecolor_1,
     .hueSprite = &StudioView::necklace_sprite, .picture = "makeup_necklaceuse_%d.png", .at = {384, 137},
     .burst = &MakeUpView::star_particles, .burstAtSprite = true, .tapOnPick = false, .sliderOnPick = true},
};

inline constexpr int kCategoryCount = static_cast<int>(std::size(kCategories)) - 1;
// The bar's pages, two buttons each; stepping past the last leaves the studio.
inline constexpr int kLastBarPage = (kCategoryCount + 1) / 2 - 1;

// The order in which the thumbnails are made, row by row of each list, and the
// order in which a tap tests them.
inline constexpr int kMakeOrder[] = {12, 1, 2, 3, 4, 5, 6, 8, 10, 7, 11, 9};
inline constexpr int kTestOrder[] = {9, 1, 2, 3, 4, 5, 6, 8, 10, 7, 11, 12};

constexpr const ItemList* ListFor(int count) {
    for (const ItemList& list : kLists)
        if (list.rows == count) return &list;
    return nullptr;
}

constexpr int MostThumbs() {
    int most = 0;
    for (int c = 1; c <= kCategoryCount; ++c) most = kCategories[c].count > most ? kCategories[c].count : most;
    return most;
}

// Every category once in each order, and in a list of its size.
constexpr bool EachOnce(std::span<const int> order) {
    if (static_cast<int>(order.size()) != kCategoryCount) return false;
    for (int c = 1; c <= kCategoryCount; ++c) {
        int seen = 0;
        for (int o : order) seen += o == c;
        if (seen != 1) return false;
    }
    return true;
}
constexpr bool EachHasAList() {
    for (int c = 1; c <= kCategoryCount; ++c) {
        int lists = 0;
        for (const ItemList& list : kLists) lists += list.rows == kCategories[c].count;
        if (lists != 1) return false;
    }
    return true;
}
static_assert(EachOnce(kMakeOrder) && EachOnce(kTestOrder), "each category once in both orders");
static_assert(EachHasAList(), "each category's count has its list");

}  // namespace makeup
