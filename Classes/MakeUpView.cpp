// The make-up studio's layout and its bride: every node the studio opens with.
#include "MakeUpView.h"

#include <cstdio>
#include <string>

#include "GameState.h"
#include "Loading_screen.h"
#include "ScreenCommon.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"

using namespace engine;

Scene* MakeUpView::createScene() { return CreateScreenScene<MakeUpView>(); }
MakeUpView* MakeUpView::create() { return CreateScreen<MakeUpView>(); }

// Hands out pointers to the studio's own arrays and globals, so the caller sees later changes to
// them. A number outside 1 to 12 gives an empty view, and the table must have been filled by
// Create_Categories() before.
StudioCategory MakeUpView::CategoryView(int category) {
    if (category < 1 || category > 12) return {};
    const Category& c = categories[category];
    return {c.thumbs, ThumbCountOf(category), c.number, c.colour, c.hueSprite, c.accessory};
}

// Copies the sprite and particle pointers as they are now, so it must run after Create_Character()
// has made them. The thumbnail arrays are passed by address and may be filled later. A field left
// out of an entry keeps its default.
void MakeUpView::Create_Categories() {
    const float sx = LayoutSX(), sy = LayoutSY();
    const Vec2 centre(sx * 384, sy * 512);
    categories[1] = {.thumbs = hair_thumb, .number = &WhichHairSelect, .colour = &HairColor, .sprite = hair_sprite,
                     .hueSprite = hair_sprite, .picture = "makeup_hairuse_%d.png", .keepsOne = true,
                     .burst = done_particles, .burstAt = Vec2(sx * 381, sy * 849), .framed = true};
    // Eyeballs, lashes and lips have a picture for nothing worn. It is the same file that
    // Create_Character() opens the part with, so change both together.
    categories[2] = {.thumbs = eyeball_thumb, .number = &WhichEyeballSelect, .sprite = eyeball_sprite,
                     .picture = "makeup_eyeball_use_%d.png", .nonePicture = "makeup_eyeball_df.png",
                     .burst = tool_particles, .burstAt = centre, .framed = true};
    categories[3] = {.thumbs = eyelash_thumb, .number = &WhichEyelashSelect, .sprite = eyelash_sprite,
                     .picture = "makeup_eyelash_use_%d.png", .nonePicture = "makeup_eyelash_df.png",
                     .burst = tool_particles, .burstAt = centre, .framed = true};
    categories[4] = {.thumbs = eyeshadow_thumb, .number = &WhichEyeshadowSelect, .sprite = eyeshadow_sprite,
                     .picture = "makeup_eyeshadow_use_%d.png", .burst = tool_particles, .burstAt = centre,
                     .framed = true};
    categories[5] = {.thumbs = blush_thumb, .number = &WhichBlushSelect, .sprite = blush_sprite,
                     .picture = "makeup_blush_use_%d.png", .burst = tool_particles, .burstAt = centre,
                     .framed = true};
    categories[6] = {.thumbs = lip_thumb, .number = &WhichLipSelect, .sprite = lips_sprite,
                     .picture = "makeup_lip_use_%d.png", .nonePicture = "makeup_charlips.png",
                     .burst = tool_particles, .burstAtSprite = true, .burstOnNone = true, .framed = true};
    // The accessory's pair {392, 835} is the tiara's home position in design units.
    // Create_Character() uses the same numbers, scaled, for TiaraPos; the earrings, tikka and
    // bindi repeat theirs in the same way, and the two places must stay equal.
    categories[7] = {.thumbs = tiara_thumb, .number = &WhichTiaraSelect, .colour = &TiaraColor,
                     .sprite = tiara_sprite, .hueSprite = tiara_sprite, .picture = "makeup_tiara_use_%d.png",
                     .burst = star_particles, .burstAtSprite = true, .sliderOnPick = true, .panelOnPick = true,
                     .panelOnShow = true, .framed = true,
                     .accessory = {tiara_sprite, &TiaraScale, &TiaraRotation, &TiaraPos, {392, 835}, true, 1, -1}};
    // Earrings do not turn: turns is false and the rotation pointer is null, so code that uses an
    // accessory has to allow for a null rotation.
    categories[8] = {.thumbs = earring_thumb, .number = &WhichEaringSelect, .colour = &EaringColor,
                     .sprite = earring_sprite, .hueSprite = earring_sprite, .picture = "makeup_earing_use_%d.png",
                     .burst = tool_particles, .burstAt = centre, .sliderOnPick = true, .panelOnPick = true,
                     .panelOnShow = true, .turns = false, .framed = true,
                     .accessory = {earring_sprite, &EaringScale, nullptr, &EaringPos, {384, 405}, false, 0, 0}};
    // Mind the names: the nose ring is stored in WhichNecklaceSelect and NecklaceColor, and its
    // pictures are "makeup_necklace_use_". The real necklace is category 12, with WhichNecklace_1,
    // Necklacecolor_1 and "makeup_necklaceuse_", one underscore less. Neither entry has an
    // accessory.
    categories[9] = {.thumbs = nosering_thumb, .number = &WhichNecklaceSelect, .colour = &NecklaceColor,
                     .sprite = nosering_sprite, .hueSprite = nosering_sprite,
                     .picture = "makeup_necklace_use_%d.png", .burst = done_particles, .burstAtSprite = true,
                     .sliderOnPick = true, .panelOnShow = true};
    // The tikka's choice and colour live in globals named Tatto, its size, turn and place in
    // globals named Tiko.
    categories[10] = {.thumbs = tikka_thumb, .number = &WhichTattoSelect, .colour = &TattoColor,
                      .sprite = tikka_sprite, .hueSprite = tikka_sprite, .picture = "makeup_tattouse_%d.png",
                      .burst = star_particles, .burstAtSprite = true, .sliderOnPick = true, .panelOnPick = true,
                      .panelOnShow = true, .framed = true,
                      .accessory = {tikka_sprite, &TikoScale, &TikoRotation, &TikoPos, {384, 880}, false, -1, 1}};
    categories[11] = {.thumbs = bindi_thumb, .number = &WhichBindi, .colour = &BindiColor, .sprite = bindi_sprite,
                      .hueSprite = bindi_sprite, .picture = "makeup_bindi_use_%d.png", .burst = star_particles,
                      .burstAtSprite = true, .tapOnPick = false, .sliderOnPick = true, .panelOnPick = true,
                      .panelOnShow = true, .framed = true, .thumbScale = 0.8f,
                      .accessory = {bindi_sprite, &BindiScale, &BindiRotation, &BindiPos, {384, 655}, false, -1, 1}};
    categories[12] = {.thumbs = necklace_thumb, .number = &WhichNecklace_1, .colour = &Necklacecolor_1,
                      .sprite = necklace_sprite, .hueSprite = necklace_sprite,
                      .picture = "makeup_necklaceuse_%d.png", .burst = star_particles, .burstAtSprite = true,
                      .tapOnPick = false, .sliderOnPick = true};
}

// Gives null for 0, which stands for nothing worn, and for numbers past the category's count, so a
// stored choice can be passed without a check.
Sprite* MakeUpView::ThumbOf(int category, int n) {
    Sprite** thumbs = ThumbsOf(category);
    return thumbs && n >= 1 && n <= ThumbCountOf(category) ? thumbs[n] : nullptr;
}

// The order of steps carries weight: the character comes before the category table that points at
// it, and the thumbnails come before the calls that mark the selected one.
bool MakeUpView::init() {
    if (!Layer::init()) return false;
    Loading_screen* overlay = Loading_screen::create();
    if (overlay) addChild(overlay, 100);

    // The studio opens on hair. The visible thumbnails, the hue slider and the marked item below
    // are all set up for this category.
    selected_category = 1;
    visible_size = Director::getInstance()->getVisibleSize();

    const float sx = LayoutSX(), sy = LayoutSY();
    const double inset = 2.6 * QVX_I5_Height;
    auto sprite = [](Sprite*& member, const std::string& name, const char* file, float x, float y, Node* parent,
                     int z) { PlaceSprite(member, name, file, Vec2(x, y), parent, z); };

    // Screen furniture
    sprite(bg_sprite, "bg_sprite", "makeup_Bg.png", sx * 384, sy * 512, this, 0);
    sprite(menu_btn, "menu_btn", "btn_menu_btn.png", sx * 85, static_cast<float>(sy * 956 + inset), this, 0);
    sprite(next_btn, "next_btn", "nextBtn.png", static_cast<float>(sx * 561 + inset),
           static_cast<float>(sy * 956 + inset), this, 3);
    // Fully transparent at the start, though already in the tree.
    next_btn->setOpacity(0);

    Create_Character();
    Create_Categories();

    // Category bar: a six-page layer; the arrows and background sit on the studio.
    bottom_bar = Layer::create();
    bottom_bar->setName("bottom_bar");
    addChild(bottom_bar, 7);
    // The whole layer is lowered by the inset, so its buttons leave it out of their own positions.
    // The background and arrows are children of the studio, do not move with the bar, and subtract
    // it themselves.
    bottom_bar->setPositionY(static_cast<float>(0 - inset));
    sprite(bottom_bar_bg, "bottom_bar_bg", "spaPanel.png", sx * 384, static_cast<float>(sy * 129 + 5 - inset), this, 6);
    sprite(bottom_next_btn, "bottom_next_btn", "imgpanel_prevNext.png", sx * 712,
           static_cast<float>(sy * 172 + 5 - inset), this, 7);
    sprite(bottom_prev_btn, "bottom_prev_btn", "imgpanel_prevNext.png", sx * 56,
           static_cast<float>(sy * 172 + 5 - inset), this, 7);
    // One arrow picture serves four buttons: mirrored for back, turned by 90 degrees for the side
    // panel. The back arrow starts dimmed because the bar opens on its first page.
    bottom_prev_btn->setFlippedX(true);
    bottom_prev_btn->setOpacity(150);

    // Two buttons a page; page offsets are window units.
    const Vec2 buttonAt[13] = {
        {},
        {sx * 245, sy * 168 + 10},
        {sx * 532, sy * 176 + 10},
        {sx * 240 + 768, sy * 215 + 10},
        {sx * 532 + 768, sy * 181 + 10},
        {sx * 240 + 1536, sy * 197 + 10},
        {sx * 572 + 1536, sy * 212 + 10},
        {sx * 285 + 2304, sy * 181 + 10},
        {sx * 552 + 2304, sy * 216 + 10},
        {sx * 532 - 15 + 3072, sy * 165 + 22},
        {sx * 240 + 15 + 3072, sy * 165 + 22},
        {sx * 240 + 15 + 3840, sy * 165 + 22},
        {sx * 532 - 15 + 3840, sy * 165 + 22},
    };
    // Button i belongs to category i. Pages are 768 apart: with sx 1, button 3 lies at 240 + 768 =
    // 1008, which is x 240 on the second page. On the fifth page the order is reversed, with 10 at
    // 255 on the left and 9 at 517 on the right.
    for (int i = 1; i <= 12; ++i) {
        const std::string file = Numbered("makeup_panelitem%d.png", i);
        sprite(bottom_item[i], Indexed("bottom_item", i), file.c_str(), buttonAt[i].x, buttonAt[i].y, bottom_bar, 0);
    }

    // Side panel with its two arrows.
    side_panel = Layer::create();
    side_panel->setName("side_panel");
    addChild(side_panel, 1);
    sprite(side_panel_bg, "side_panel_bg", "makeup_sidepanel.png", sx * 691, sy * 620, side_panel, 0);
    sprite(side_down_btn, "side_down_btn", "imgpanel_prevNext.png", sx * 710, sy * 326 - 20, side_panel, 3);
    side_down_btn->setRotation(90);
    sprite(side_up_btn, "side_up_btn", "imgpanel_prevNext.png", sx * 710, sy * 934, side_panel, 3);
    side_up_btn->setFlippedX(true);
    // Dimmed like the back arrow below, as the list starts at its top.
    side_up_btn->setOpacity(150);
    side_up_btn->setRotation(90);

    // Item list: every thumbnail of every category, created once.
    item_scroll = ScrollView::create();
    item_scroll->setName("item_scroll");
    item_scroll->setDirection(ScrollView::Direction::VERTICAL);
    item_scroll->setTouchEnabled(true);
    item_scroll->setBounceEnabled(true);
    item_scroll->setContentSize(Size(200, 500));
    // Touches on the list also go on to other listeners instead of ending here.
    item_scroll->setSwallowTouches(false);
    // Fits 21 rows at a step of 130. With sy 1 the first is at 2660 and the last at 2660 - 20 *
    // 130 = 60, leaving 60 units at either end.
    item_scroll->setInnerContainerSize(Size(200, 2720));
    item_scroll->setScrollBarEnabled(false);
    item_scroll->setAnchorPoint(Vec2(0.5f, 0.5f));
    item_scroll->setPosition(sx * 705, sy * 620);
    side_panel->addChild(item_scroll, 0);
    const float x0 = item_scroll->getContentSize().width / 2;

    struct ThumbRow {
        Sprite** array;
        const char* name;
        const char* pattern;
        float dx, dy;
    };
    // Offsets are relative to the item's frame. Necklaces are absent because they sit exactly on
    // the frame, nose rings because they have 41 thumbnails and rows of their own.
    const ThumbRow rows[] = {
        {hair_thumb, "hair_thumb", "makeup_hair_thumb%d.png", -2, 0},
        {eyeball_thumb, "eyeball_thumb", "makeup_eyeball_thumb%d.png", -2, 2},
        {eyelash_thumb, "eyelash_thumb", "makeup_eyelash_thumb%d.png", 0, 2},
        {eyeshadow_thumb, "eyeshadow_thumb", "makeup_eyeshadow_thumb%d.png", -2, 3},
        {blush_thumb, "blush_thumb", "makeup_blushthumb%d.png", -2, 2},
        {lip_thumb, "lip_thumb", "makeup_lipthumb%d.png", -2, 3},
        {earring_thumb, "earring_thumb", "makeup_earingthumb%d.png", -1, 0},
        {tikka_thumb, "tikka_thumb", "makeup_tattothumb%d.png", -2, 0},
        {tiara_thumb, "tiara_thumb", "makeup_tiarathumb%d.png", -7, 5},
        {bindi_thumb, "bindi_thumb", "makeup_bindithumb%d.png", -2, 2},
    };
    // Thumbnails with the same number share one place in the list, whatever their category. Scale
    // 0 hides those not in use, so showing a category is a matter of scale and needs no new nodes.
    for (int i = 1; i <= 21; ++i) {
        const float fy = sy * static_cast<float>(2660 - 130 * (i - 1));
        std::string file = "makeup_normalobjectpanel.png";
        sprite(item_frame[i], Indexed("item_frame", i), file.c_str(), x0, fy, item_scroll, 0);
        file = Numbered("makeup_necklace_thumb%d.png", i);
        sprite(necklace_thumb[i], Indexed("necklace_thumb", i), file.c_str(), x0, fy, item_scroll, 0);
        necklace_thumb[i]->setScale(0);
        const Vec2 frame = item_frame[i]->getPosition();
        for (const ThumbRow& row : rows) {
            file = Numbered(row.pattern, i);
            sprite(row.array[i], Indexed(row.name, i), file.c_str(), frame.x + row.dx, frame.y + row.dy, item_scroll,
                   0);
            // Hair keeps its scale because it is the category the studio opens with.
            if (row.array != hair_thumb) row.array[i]->setScale(0);
        }
    }
    // These rows need a taller list than the 2720 set above: with sy 1 they run from 5253 down to
    // 5253 - 40 * 130 = 53. They are spaced like the others but have no frames.
    for (int i = 1; i <= 41; ++i) {
        const std::string file = Numbered("makeup_necklacethumb%d.png", i);
        sprite(nosering_thumb[i], Indexed("nosering_thumb", i), file.c_str(), x0,
               sy * static_cast<float>(5253 - 130 * (i - 1)), item_scroll, 0);
        nosering_thumb[i]->setScale(0);
    }

    CreateHueSlider(HairColor, Vec2(sx * 65, sy * 599), 0);
    StartReviewDay();

    // The arrows are listed clockwise from the right one. With sx and sy 1 they stand at (182,
    // 292) right, (132, 241) below, (79, 292) left and (132, 344) above.
    CreateAccessoryPanel({.layer = Vec2(static_cast<float>(0 + 0.5 * QVX_I5_Height),
                                        static_cast<float>(0 - 1.3 * QVX_I5_Height)),
                          .background = Vec2(sx * 331 + 25, sy * 134 + 155),
                          .controlsX = 255,
                          .controlsY = sy * 130 + 161,
                          .arrows = {{sx * 172 + 10, sy * 292},
                                     {sx * 135 - 3, sy * 255 - 14},
                                     {sx * 97 - 18, sy * 292},
                                     {sx * 135 - 3, sy * 330 + 14}}});

    // The swipe state is reset before scheduleUpdate() starts the per-frame calls.
    swipe_active = false;
    swipe_start_x = 0;
    scheduleUpdate();

    BottomSelected_Effect(bottom_item[selected_category]);
    // Needs the finished thumbnails. The argument is null if WhichHairSelect holds no valid
    // number.
    SideItemSelected_Effect(ThumbOf(1, WhichHairSelect));
    item_scroll->addEventListener([this](Ref* sender, ScrollView::EventType type) { scrollEvent(sender, type); });

    // The list reacts to touches on its own, so it is named here separately. The overlay is null
    // if it could not be created.
    HoldTouchesWhileLoading(overlay, {item_scroll});
    FinishScreenInit(this, bg_sprite);
    return true;
}

// Rebuilds the bride from the global choices, so what was picked earlier is worn again. Order 0
// lies behind the body, 1 on it, 2 holds hair and most jewellery, and 5 the particles.
void MakeUpView::Create_Character() {
    const float sx = LayoutSX(), sy = LayoutSY(), u = LayoutU();
    CreateCharacterLayer();

    // Positioned, scaled, added; then, if a number is worn, its picture (and
    // visibility for parts that start hidden).
    auto part = [&](auto*& member, auto* node, const char* name, Vec2 at, float scale, int z) {
        Place(member, node, name, at, scale, character_layer, z);
    };
    auto wear = [](Sprite* s, const char* pattern, int n, bool showWhenWorn) {
        // Zero or less leaves the part as created: bare picture, first picture or hidden. With 3
        // the lips get "makeup_lip_use_3.png".
        if (n <= 0) return;
        s->setTexture(Numbered(pattern, n));
        if (showWhenWorn) s->setVisible(true);
    };
    auto particles = [&](ParticleSystem*& member, const char* name, const char* file, Vec2 at) {
        part(member, ParticleSystem::create(file), name, at, u, 5);
        // Created idle, so nothing bursts until a choice restarts the system.
        member->stopSystem();
    };

    part(body_sprite, Sprite::create("img_char_body.png"), "body_sprite", Vec2(sx * 384, sy * 512), u, 1);
    // The white and the eyeball have order 0, so the body at 1 is drawn over them although it was
    // added first. The eyeball follows the white at the same order and therefore covers it.
    part(eye_white_sprite, Sprite::create("makeup_eyewhitepart.png"), "eye_white_sprite", Vec2(sx * 384, sy * 573), u,
         0);
    part(eyeball_sprite, Sprite::create("makeup_eyeball_df.png"), "eyeball_sprite", Vec2(sx * 384, sy * 564), u, 0);
    wear(eyeball_sprite, "makeup_eyeball_use_%d.png", WhichEyeballSelect, false);
    part(eyeshadow_sprite, Sprite::create("makeup_eyeshadow_use_1.png"), "eyeshadow_sprite", Vec2(sx * 384, sy * 579),
         u, 1);
    // There is no picture for bare lids, so the sprite holds picture 1 and is hidden until a
    // number is worn. Blush and the jewellery work the same way.
    eyeshadow_sprite->setVisible(false);
    wear(eyeshadow_sprite, "makeup_eyeshadow_use_%d.png", WhichEyeshadowSelect, true);
    part(eyelash_sprite, Sprite::create("makeup_eyelash_df.png"), "eyelash_sprite", Vec2(sx * 384, sy * 588), u, 1);
    wear(eyelash_sprite, "makeup_eyelash_use_%d.png", WhichEyelashSelect, false);
    part(lips_sprite, Sprite::create("makeup_charlips.png"), "lips_sprite", Vec2(sx * 384, sy * 423), u, 1);
    wear(lips_sprite, "makeup_lip_use_%d.png", WhichLipSelect, false);

    // Stays visible without a stored choice, so the bride then has hair number 1.
    part(hair_sprite, SpriteWithHue::create("makeup_hairuse_1.png"), "hair_sprite", Vec2(sx * 316, sy * 422.5f), u, 2);
    hair_sprite->setHue(HairColor);
    wear(hair_sprite, "makeup_hairuse_%d.png", WhichHairSelect, false);

    particles(done_particles, "done_particles", "done.plist", Vec2(sx * 381, sy * 849));

    // The position goes back to its default each time the studio is built, while size and colour
    // come from the globals. Tikka, tiara and bindi are treated alike, and keep their turn as
    // well.
    EaringPos = Vec2(sx * 384, sy * 405);
    // The stored scale is a factor on the layout scale: 1.2 with u 0.5 gives 0.6.
    part(earring_sprite, SpriteWithHue::create("makeup_earing_use_1.png"), "earring_sprite", EaringPos, u * EaringScale,
         2);
    earring_sprite->setVisible(false);
    earring_sprite->setHue(EaringColor);
    wear(earring_sprite, "makeup_earing_use_%d.png", WhichEaringSelect, true);

    part(blush_sprite, Sprite::create("makeup_blush_use_1.png"), "blush_sprite", Vec2(sx * 384, sy * 484), u, 1);
    blush_sprite->setVisible(false);
    wear(blush_sprite, "makeup_blush_use_%d.png", WhichBlushSelect, true);

    part(nosering_sprite, SpriteWithHue::create("makeup_necklace_use_1.png"), "nosering_sprite",
         Vec2(sx * 489, sy * 496), u, 1);
    nosering_sprite->setVisible(false);
    nosering_sprite->setHue(NecklaceColor);
    wear(nosering_sprite, "makeup_necklace_use_%d.png", WhichNecklaceSelect, true);

    TikoPos = Vec2(sx * 384, sy * 880);
    part(tikka_sprite, SpriteWithHue::create("makeup_tattouse_1.png"), "tikka_sprite", TikoPos, u * TikoScale, 2);
    tikka_sprite->setVisible(false);
    tikka_sprite->setHue(TattoColor);
    // Position, turn and scale all refer to this point near the top edge, so the tikka swings from
    // where it hangs. Changing it shifts the picture even if TikoPos stays the same.
    tikka_sprite->setAnchorPoint(Vec2(0.41f, 0.95f));
    tikka_sprite->setRotation(TikoRotation);
    wear(tikka_sprite, "makeup_tattouse_%d.png", WhichTattoSelect, true);

    TiaraPos = Vec2(sx * 392, sy * 835);
    part(tiara_sprite, SpriteWithHue::create("makeup_tiara_use_1.png"), "tiara_sprite", TiaraPos, u * TiaraScale, 2);
    tiara_sprite->setVisible(false);
    tiara_sprite->setHue(TiaraColor);
    tiara_sprite->setRotation(TiaraRotation);
    wear(tiara_sprite, "makeup_tiara_use_%d.png", WhichTiaraSelect, true);

    BindiPos = Vec2(sx * 384, sy * 655);
    part(bindi_sprite, SpriteWithHue::create("makeup_bindi_use_1.png"), "bindi_sprite", BindiPos, u * BindiScale, 2);
    bindi_sprite->setVisible(false);
    // Fixed near the top like the tikka, but centred in width.
    bindi_sprite->setAnchorPoint(Vec2(0.5f, 0.9f));
    bindi_sprite->setHue(BindiColor);
    bindi_sprite->setRotation(BindiRotation);
    wear(bindi_sprite, "makeup_bindi_use_%d.png", WhichBindi, true);

    // Reads the tikka's position, so the tikka must already be placed.
    particles(star_particles, "star_particles", "attrection_star.plist", tikka_sprite->getPosition());
    // Waits far off the screen, since its place depends on the category picked.
    particles(tool_particles, "tool_particles", "toolComplete.plist", Vec2(100000, 100000));

    // Order 1 puts the necklace on the body but behind hair and earrings at 2, even though it is
    // added last.
    part(necklace_sprite, SpriteWithHue::create("makeup_necklaceuse_1.png"), "necklace_sprite",
         Vec2(sx * 384, sy * 137), u, 1);
    necklace_sprite->setVisible(false);
    necklace_sprite->setHue(Necklacecolor_1);
    wear(necklace_sprite, "makeup_necklaceuse_%d.png", WhichNecklace_1, true);
}
