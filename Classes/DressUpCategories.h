// The dress-up studio's category table: one row per category, in number
// order (the bar's buttons, left to right), holding every fact of the
// category: its thumbnails and the panel and pages they stand in, what it
// wears and recolours, what a pick does, and the accessory it drives. The
// studio's sizes, loops and orders are all read from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "AccessoryPanel.h"
#include "DressUpView.h"
#include "GameState.h"

namespace dressup {

struct Category {
    // Thumbnails, on the dress panel or the shared one
    const char* thumbName;     // the thumbnails' node name, thumbName[i]
    const char* thumbPattern;  // thumbnail i's picture
    int count;
    bool sharedPanel = true;
    float innerWidth = 2572.8f;  // the panel's scroll content, window units, set on opening
    int lastPage = 5;
    int pageStep = 20;           // scroll percent a page
    int touchEntry;              // its entry of item_touch
    // What it wears
    std::int32_t* number;
    float* colour;
    SpriteWithHue* DressUpView::*sprite;  // the worn picture, recoloured by the slider
    const char* spriteName;
    const char* picture;         // item i's picture (item 1's until one is worn)
    engine::Vec2 at;             // design point on the bride (an accessory: its home)
    int z;
    bool startsHidden = true;    // a pick shows the sprite and the slider (all but the dress)
    // What a pick does
    engine::ParticleSystem* DressUpView::*burst;
    bool burstAtSprite = false;
    bool panel = false;          // a pick, or opening with one worn, opens the accessory panel
    bool turns = true;
    // The accessory the panel moves (its node is the worn picture); only with panel.
    Accessory accessory = {};
};

inline constexpr engine::Vec2 kPropsHome{113, 485};

inline constexpr Category kCategories[] = {
    {},
    // 1 dress: its own panel, always one worn
    {.thumbName = "dress_item", .thumbPattern = "dressup_paneldress%d.png", .count = 25, .sharedPanel = false,
     .innerWidth = 4235, .lastPage = 8, .pageStep = 14, .touchEntry = 1, .number = &WhichDressSelect,
     .colour = &DressColor, .sprite = &DressUpView::dress_sprite, .spriteName = "dress_sprite",
     .picture = "dressup_dressuse_%d.png", .at = {380, 242.7f}, .z = 2, .startsHidden = false,
     .burst = &DressUpView::dress_particles},
    // 2 bangles
    {.thumbName = "bangle_item", .thumbPattern = "dressup_panelbracelate%d.png", .count = 10, .innerWidth = 1280,
     .lastPage = 3, .pageStep = 40, .touchEntry = 4, .number = &WhichBangalsSelect, .colour = &BangalsColor,
     .sprite = &DressUpView::bangles_sprite, .spriteName = "bangles_sprite", .picture = "dressup_bracelate_use%d.png",
     .at = kBracelateHome, .z = 1, .burst = &DressUpView::magic_particles, .burstAtSprite = true, .panel = true,
     .turns = false, .accessory = {nullptr, &BracelateScale, nullptr, &BracelatePos, kBracelateHome, false, 0, 0}},
    // 3 waist belt
    {.thumbName = "waistbelt_item", .thumbPattern = "dressup_panelwaistbelt%d.png", .count = 20, .touchEntry = 3,
     .number = &WhichWaistBeltSelect, .colour = &WaistBeltColor, .sprite = &DressUpView::waistbelt_sprite,
     .spriteName = "waistbelt_sprite", .picture = "dressup_waistbeltuse_%d.png", .at = kWaistBeltHome, .z = 2,
     .burst = &DressUpView::complete_particles, .panel = true,
     .accessory = {nullptr, &WaistBeltScale, &WaistBeltRotation, &WaistBeltPos, kWaistBeltHome, true, 1, -1}},
    // 4 necklace set
    {.thumbName = "necklace_item", .thumbPattern = "dressup_panelnecklace%d.png", .count = 20, .touchEntry = 5,
     .number = &WhichNecklaceDressSelect, .colour = &NecklaceDressColor,
     .sprite = &DressUpView::dress_necklace_sprite, .spriteName = "dress_necklace_sprite",
     .picture = "dressup_necklacedress_use%d.png", .at = {385, 669}, .z = 3, .burst = &DressUpView::change_particles,
     .burstAtSprite = true},
    // 5 props: they store nothing of their placement
    {.thumbName = "props_item", .thumbPattern = "dressup_panelbukay%d.png", .count = 20, .touchEntry = 2,
     .number = &WhichPropsSelect, .colour = &PropsColor, .sprite = &DressUpView::props_sprite,
     .spriteName = "props_sprite", .picture = "dressup_propsuse_%d.png", .at = kPropsHome, .z = 2,
     .burst = &DressUpView::change_particles, .burstAtSprite = true, .panel = true, .turns = false,
     .accessory = {nullptr, nullptr, nullptr, nullptr, kPropsHome, true, 0, 0}},
};

inline constexpr int kCategoryCount = static_cast<int>(std::size(kCategories)) - 1;

// The order in which the shared panel's thumbnails are made, thumbnail by
// thumbnail, and the order in which a tap tests every category's.
inline constexpr int kMakeOrder[] = {5, 3, 4, 2};
inline constexpr int kTestOrder[] = {1, 5, 3, 4, 2};

constexpr int MostThumbs() {
    int most = 0;
    for (int c = 1; c <= kCategoryCount; ++c) most = kCategories[c].count > most ? kCategories[c].count : most;
    return most;
}

constexpr bool EachOnce(std::span<const int> order, bool sharedOnly) {
    for (int o : order)
        if (o < 1 || o > kCategoryCount) return false;
    for (int c = 1; c <= kCategoryCount; ++c) {
        int seen = 0;
        for (int o : order) seen += o == c;
        if (seen != (sharedOnly && !kCategories[c].sharedPanel ? 0 : 1)) return false;
    }
    return true;
}
constexpr bool TouchEntriesEachOnce() {
    for (int e = 1; e <= kCategoryCount; ++e) {
        int seen = 0;
        for (int c = 1; c <= kCategoryCount; ++c) seen += kCategories[c].touchEntry == e;
        if (seen != 1) return false;
    }
    return true;
}
static_assert(EachOnce(kMakeOrder, true) && EachOnce(kTestOrder, false), "each category once in both orders");
static_assert(TouchEntriesEachOnce(), "one item_touch entry a category");

}  // namespace dressup
