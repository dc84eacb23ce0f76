// The dress-up studio's layout and its bride: every node the studio opens with.
#include "DressUpView.h"

#include <cstdio>
#include <string>

#include "DressUpCategories.h"
#include "GameState.h"
#include "Loading_screen.h"
#include "ScreenCommon.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"

using namespace engine;

Scene* DressUpView::createScene() { return CreateScreenScene<DressUpView>(); }
DressUpView* DressUpView::create() { return CreateScreen<DressUpView>(); }

using dressup::kCategories;
using dressup::kCategoryCount;

int DressUpView::CategoryCount() { return kCategoryCount; }

// Row 0 of the table is an empty placeholder, so category 0 is refused along with numbers past the
// end.
int DressUpView::ThumbCountOf(int category) {
    return category >= 1 && category <= kCategoryCount ? kCategories[category].count : 0;
}

ItemRange DressUpView::ItemRangeOf(int category) {
    if (category < 1 || category > kCategoryCount) return {};
    const dressup::Category& k = kCategories[category];
    // The lower bound is 0 for categories whose sprite starts hidden, since nothing may be worn,
    // and 1 for the dress. That gives 1 to 25 for the dress and 0 to 10 for the bangles.
    return {k.number, k.startsHidden ? 0 : 1, k.count};  // no none item: every thumbnail is an item
}

StudioCategory DressUpView::CategoryView(int category) {
    // Until the thumbnails are made there is no category to act on.
    if (category < 1 || category > kCategoryCount || thumbs.size() <= static_cast<std::size_t>(category)) return {};
    // The result points into thumbs and at the live sprite, so it must be fetched again if either
    // is rebuilt.
    const dressup::Category& k = kCategories[category];
    SpriteWithHue* sprite = this->*k.sprite;
    Accessory accessory = k.accessory;
    // The constant table cannot know the sprite, so the node is filled in on a copy of the row's
    // accessory. Categories without the panel, the dress and the necklace set, keep a null node,
    // and ApplyAccessoryControl returns at once for those.
    if (k.panel) accessory.node = sprite;
    return {thumbs[category].data(), k.count, k.number, k.colour, sprite, accessory};
}

// Builds the studio in an order the later steps rely on: the bride before the panels, and the
// dress panel before the shared one, because Create_DressPanel sizes the thumbnail lists that
// Create_CommonPanel fills. Returns false, with nothing built, if the base layer fails.
bool DressUpView::init() {
    if (!Layer::init()) return false;
    Loading_screen* overlay = Loading_screen::create();
    if (overlay) addChild(overlay, 100);

    selected_category = 1;
    bg_index = 2;
    panel_page = 0;

    const float sx = LayoutSX(), sy = LayoutSY(), u = LayoutU();
    // Extra vertical margin for tall windows: with the 44 set at launch for portrait it is 114.4
    // units. It is added to the heights of the upper buttons and subtracted from those of the
    // lower controls, spreading the two groups apart.
    const double inset = 2.6 * QVX_I5_Height;
    const Vec2 centre(sx * 384, sy * 512);
    auto sprite = [](Sprite*& member, const std::string& name, const char* file, Vec2 at, Node* parent, int z) {
        PlaceSprite(member, name, file, at, parent, z);
    };

    sprite(bg_sprite, "bg_sprite", "dressup_Bg2.png", centre, this, 0);

    // Full-screen effects of the particle picker: silent until picked.
    static const char* const effects[kEffects + 1] = {nullptr, "e001.plist", "e002.plist", "e003.plist", "e004.plist",
                                           "e005.plist"};
    for (int i = 1; i <= kEffects; ++i) {
        effect_particles[i] = ParticleSystem::create(effects[i]);
        effect_particles[i]->setName(Indexed("effect_particles", i));
        effect_particles[i]->setPosition(centre);
        effect_particles[i]->setScale(u);
        addChild(effect_particles[i], 10);
        effect_particles[i]->stopSystem();
    }

    // Its z of 150 puts it above the loading overlay at 100 and everything else added to this
    // layer here.
    sprite(capture_cover, "capture_cover", "Loading_screen.png", centre, this, 150);
    capture_cover->setVisible(false);

    loading_particles = ParticleSystem::create("loading.plist");
    loading_particles->setName("loading_particles");
    loading_particles->setPosition(centre);
    loading_particles->setScale(u);
    addChild(loading_particles, 0);

    // Side columns: menu and done in edit mode; the rest grow in when done.
    const float top = static_cast<float>(sy * 956 + inset);
    const float middle = static_cast<float>(sy * 817 + inset);
    const float low = static_cast<float>(sy * 674 + inset);
    sprite(menu_btn, "menu_btn", "btn_menu_btn.png", Vec2(sx * 85, top), this, 0);
    sprite(done_btn, "done_btn", "btn_done.png", Vec2(sx * 690, top), this, 0);
    sprite(share_btn, "share_btn", "btn_mainShare.png", Vec2(sx * 85, middle), this, 11);
    // Scale 0 hides a button while keeping it in place; HideAllPanel later grows this and the
    // other zero-scaled ones to the layout unit.
    share_btn->setScale(0);
    sprite(moreapp_btn, "moreapp_btn", "img_btn_moreapp.png", Vec2(sx * 85, low), this, 11);
    moreapp_btn->setScale(0);
    sprite(camera_btn, "camera_btn", "btn_Camera.png", Vec2(sx * 690, top), this, 11);
    camera_btn->setScale(0);
    camera_btn->setTag(100);
    sprite(bgchange_btn, "bgchange_btn", "btn_bgchange.png", Vec2(sx * 690, middle), this, 11);
    bgchange_btn->setScale(0);
    sprite(particles_btn, "particles_btn", "imgparticles_Btn.png", Vec2(sx * 690, low), this, 11);
    particles_btn->setScale(0);
    sprite(hideall_btn, "hideall_btn", "all_btn_hide_Show.png",
           Vec2(sx * 80, static_cast<float>(sy * 310 + 5 - inset)), this, 1);
    hideall_btn->setScale(sx * Btn_Scale_X, sy);

    Create_Character();

    // Category bar: the five buttons slide in from the left one after another.
    bottom_bar = Layer::create();
    bottom_bar->setName("bottom_bar");
    addChild(bottom_bar, 3);
    bottom_bar->setPosition(0, static_cast<float>(-50 - inset));
    sprite(bottom_bar_bg, "bottom_bar_bg", "spaPanel.png", Vec2(sx * 384, sy * 175), bottom_bar, 0);
    // One extra entry leaves index 0 unused, so a category number indexes both lists directly.
    bottom_item.assign(kCategoryCount + 1, nullptr);
    bottom_item_home.assign(kCategoryCount + 1, Vec2());
    for (int i = 1; i <= kCategoryCount; ++i) {
        const std::string file = Numbered("dressup_bottomitem%d.png", i);
        Sprite* item = Sprite::create(file);
        bottom_item[i] = item;
        item->setName(Indexed("bottom_item", i));
        item->setScale(sx * Btn_Scale_X, sy);
        bottom_bar->addChild(item, 0);
        // The buttons stand 145 design units apart, at x 95, 240, 385, 530 and 675.
        item->setPosition(sx * static_cast<float>(95 + 145 * (i - 1)), sy * 202 + 22);
        // The resting place is recorded before the button is pushed 1000 units left, since the
        // slide below needs it as its target.
        bottom_item_home[i] = item->getPosition();
        item->setPosition(bottom_item_home[i].x - 1000, bottom_item_home[i].y);
        // Button 1 waits 1.1 s and button 5 waits 1.5 s; each then travels for 1 s, so the last
        // arrives about 2.5 s after the start.
        item->runAction(EaseIn::create(Sequence::create(DelayTime::create(1.0f), DelayTime::create(0.1f * i),
                                                        MoveTo::create(1.0f, bottom_item_home[i])),
                                       1.0f));
    }

    // Starts on the dress colour to agree with selected_category, which was set to 1 above.
    CreateHueSlider(DressColor, Vec2(sx * 65, static_cast<float>(sy * 630 - inset)), 4);
    StartReviewDay();

    Create_DressPanel();
    Create_CommonPanel();
    Particle_Button_create();

    CreateAccessoryPanel({.layer = Vec2(0, static_cast<float>(0.0f + 30 - 2 * QVX_I5_Height)),
                          .background = Vec2(sx * 331 + 25 + 28, sy * 134 + 165),
                          .controlsX = 283,
                          .controlsY = sy * 130 + 165 + 6,
                          .arrows = {{sx * 172 + 28 + 10, sy * 292 + 10},
                                     {sx * 135 + 28 - 3, sy * 255 + 10 - 14},
                                     {sx * 97 + 28 - 18, sy * 292 + 10},
                                     {sx * 135 + 28 - 3, sy * 330 + 10 + 14}}});

    // The two scroll views are passed as plain pointers, so both panels must have been built by
    // now.
    HoldTouchesWhileLoading(overlay, {dress_scroll, common_scroll});
    FinishScreenInit(this, bg_sprite);
    return true;
}

// Assembles the bride on character_layer from the saved choices. Coordinates are design points
// that part() scales to the window, and z decides the layering: the eye white and eyeball at 0 lie
// behind the body at 1, while the hair, dress and belt at 2 lie in front of it. The burst emitters
// are created after the pieces whose positions they copy.
void DressUpView::Create_Character() {
    const float sx = LayoutSX(), sy = LayoutSY(), u = LayoutU();
    CreateCharacterLayer();
    // Moves the bride 70 units right for edit mode; HideAllPanel takes the same 70 off again, so
    // the two numbers must stay equal.
    character_layer->setPosition(character_layer->getPositionX() + 70, character_layer->getPositionY());

    // Created from the default picture, positioned, scaled, added; a worn
    // number (> 0) swaps the picture and shows parts that start hidden.
    auto part = [&](auto*& member, auto* node, const char* name, float x, float y, int z) {
        // Position follows the separate horizontal and vertical factors, but size uses the single
        // unit u, so the parts are not stretched when the two factors differ.
        Place(member, node, name, Vec2(sx * x, sy * y), u, character_layer, z);
    };
    auto wear = [](Sprite* s, const char* pattern, int n) {
        // With nothing chosen, both picture and visibility stay as created: the lips keep their
        // default look and the earring stays hidden.
        if (n <= 0) return;
        s->setTexture(Numbered(pattern, n));
        s->setVisible(true);
    };
    auto hueRow = [&](SpriteWithHue*& member, const char* name, const char* file, float x, float y, int z,
                      bool hidden, float hue, const char* pattern, int n) {
        part(member, SpriteWithHue::create(file), name, x, y, z);
        if (hidden) member->setVisible(false);
        // The saved hue is applied even to a part that remains hidden.
        member->setHue(hue);
        wear(member, pattern, n);
    };
    auto plainRow = [&](Sprite*& member, const char* name, const char* file, float x, float y, int z, bool hidden,
                        const char* pattern, int n) {
        part(member, Sprite::create(file), name, x, y, z);
        if (hidden) member->setVisible(false);
        // A null pattern marks a part with no choice behind it, such as the body or the eyeliner.
        if (pattern) wear(member, pattern, n);
    };
    auto particles = [&](ParticleSystem*& member, const char* name, const char* file, Vec2 at, float scale, int z) {
        Place(member, ParticleSystem::create(file), name, at, scale, character_layer, z);
        // Stopped straight after creation so that no burst plays as the studio opens.
        member->stopSystem();
    };

    plainRow(body_sprite, "body_sprite", "dressup_charBody.png", 384, 512, 1, false, nullptr, 0);
    plainRow(eye_white_sprite, "eye_white_sprite", "dressup_Eye_White_Part.png", 384, 877, 0, false, nullptr, 0);
    plainRow(thumb_sprite, "thumb_sprite", "img_charthumb_props_up.png", 125, 497, 3, false, nullptr, 0);
    plainRow(eyeball_sprite, "eyeball_sprite", "dressup_Default_Eye_Ball.png", 381.5f, 876, 0, false,
             "dressupeyeball_use%d.png", WhichEyeballSelect);
    plainRow(lips_sprite, "lips_sprite", "dressup_Lips_Default.png", 383, 830, 1, false, "dressup_lipuse%d.png",
             WhichLipSelect);
    plainRow(eyeshadow_sprite, "eyeshadow_sprite", "dressup_eyeshadowuse_1.png", 384, 880, 1, true,
             "dressup_eyeshadowuse_%d.png", WhichEyeshadowSelect);
    plainRow(eyelash_sprite, "eyelash_sprite", "dressup_eyelashdf.png", 382, 882, 1, false,
             "dressup_eyelashuse_%d.png", WhichEyelashSelect);
    plainRow(eyeliner_sprite, "eyeliner_sprite", "dressup_Eye_Liner.png", 383, 879, 1, false, nullptr, 0);
    hueRow(hair_sprite, "hair_sprite", "dressup_hairuse_1.png", 359, 874, 2, false, HairColor,
           "dressup_hairuse_%d.png", WhichHairSelect);
    hueRow(earring_sprite, "earring_sprite", "dressup_earinguse_1.png", 383, 827, 2, true, EaringColor,
           "dressup_earinguse_%d.png", WhichEaringSelect);
    plainRow(blush_sprite, "blush_sprite", "dressup_blushuse_1.png", 384, 850, 1, true, "dressup_blushuse_%d.png",
             WhichBlushSelect);
    hueRow(nosering_sprite, "nosering_sprite", "dressup_noseringuse_1.png", 414, 853, 1, true, NecklaceColor,
           "dressup_noseringuse_%d.png", WhichNecklaceSelect);
    hueRow(tikka_sprite, "tikka_sprite", "dressup_tikouse_1.png", 384, 975, 2, true, TattoColor,
           "dressup_tikouse_%d.png", WhichTattoSelect);
    // Changing the anchor keeps the position but shifts the picture around it: the design point
    // (384, 975) now marks the spot 41% across and 95% up the tikka.
    tikka_sprite->setAnchorPoint(Vec2(0.41f, 0.95f));
    hueRow(tiara_sprite, "tiara_sprite", "dressup_tiarause_1.png", 394, 946, 2, true, TiaraColor,
           "dressup_tiarause_%d.png", WhichTiaraSelect);
    hueRow(bindi_sprite, "bindi_sprite", "dressup_bindiuse_1.png", 384, 906, 2, true, BindiColor,
           "dressup_bindiuse_%d.png", WhichBindi);
    bindi_sprite->setAnchorPoint(Vec2(0.5f, 0.9f));
    hueRow(necklace_sprite, "necklace_sprite", "dressup_necklaceuse_1.png", 388, 742, 3, true, Necklacecolor_1,
           "dressup_necklaceuse_%d.png", WhichNecklace_1);
    // Category c's worn picture, from its row.
    auto worn = [&](int c) {
        // The row's member pointer selects which sprite field is filled, so one helper serves all
        // five categories. The temporary file name lives until the hueRow call ends, which is long
        // enough for its c_str().
        const dressup::Category& k = kCategories[c];
        hueRow(this->*k.sprite, k.spriteName, Numbered(k.picture, 1).c_str(), k.at.x, k.at.y, k.z, k.startsHidden,
               *k.colour, k.picture, *k.number);
    };
    // The dress has to exist before the next emitter reads its position; likewise the belt comes
    // before complete_particles and the props before change_particles.
    worn(1);
    // The snow burst alone keeps scale 1 whatever the window size.
    particles(dress_particles, "dress_particles", "change_snow.plist", dress_sprite->getPosition(), 1.0f, 2);
    worn(4);
    worn(2);
    worn(3);
    particles(complete_particles, "complete_particles", "magic_complete.plist", waistbelt_sprite->getPosition(), u,
              5);
    worn(5);
    particles(change_particles, "change_particles", "change2.plist", props_sprite->getPosition(), u, 5);
    // Parked far outside the window. The bangles' row sets burstAtSprite for this emitter, so its
    // resting position is not where the burst is meant to show.
    particles(magic_particles, "magic_particles", "magic.plist", Vec2(100000, 100000), u, 5);
}
