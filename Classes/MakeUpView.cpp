// The make-up studio's layout and its bride: every node the studio opens with.
#include "MakeUpView.h"

#include <cstdio>
#include <string>

#include "GameState.h"
#include "Loading_screen.h"
#include "MakeUpCategories.h"
#include "ScreenCommon.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"

using namespace engine;

Scene* MakeUpView::createScene() { return CreateScreenScene<MakeUpView>(); }
MakeUpView* MakeUpView::create() { return CreateScreen<MakeUpView>(); }

using makeup::kCategories;
using makeup::kCategoryCount;

int MakeUpView::CategoryCount() { return kCategoryCount; }

// Counts the none item too: hair gives 21 for 20 styles. Row 0 of the table is a placeholder, so 0
// is refused like any number out of range.
int MakeUpView::ThumbCountOf(int category) {
    return category >= 1 && category <= kCategoryCount ? kCategories[category].count : 0;
}

// Gives the variable with its lowest and highest item number: hair runs from 1 to 20, eyeballs
// from 0 to 20, the nose ring from 0 to 40.
ItemRange MakeUpView::ItemRangeOf(int category) {
    if (category < 1 || category > kCategoryCount) return {};
    const makeup::Category& k = kCategories[category];
    return {k.number, k.keepsOne ? 1 : 0, k.count - 1};  // the last thumbnail is the none item
}

StudioCategory MakeUpView::CategoryView(int category) {
    // Until the thumbnails are made there is no category to act on.
    if (category < 1 || category > kCategoryCount || thumbs.size() <= static_cast<std::size_t>(category)) return {};
    // The table is constant and cannot hold live nodes, so its accessory is copied and the worn
    // sprite filled in here. The nose ring has no panelOnPick and keeps an accessory without a
    // node.
    const makeup::Category& k = kCategories[category];
    SpriteWithHue* hue = k.hueSprite ? this->*k.hueSprite : nullptr;
    Accessory accessory = k.accessory;
    if (k.panelOnPick) accessory.node = hue;
    return {thumbs[category].data(), k.count, k.number, k.colour, hue, accessory};
}

// Thumbnails count from 1, matching the item numbers; anything outside the category gives null.
Sprite* MakeUpView::ThumbOf(int category, int n) {
    Sprite** list = ThumbsOf(category);
    return list && n >= 1 && n <= ThumbCountOf(category) ? list[n] : nullptr;
}

// Each row from 1 up sets exactly one of hueSprite and sprite. The category is not checked, so
// callers must pass 1 to kCategoryCount; row 0 has neither pointer.
Sprite* MakeUpView::WornOf(int category) {
    const makeup::Category& k = kCategories[category];
    return k.hueSprite ? this->*k.hueSprite : this->*k.sprite;
}

bool MakeUpView::init() {
    if (!Layer::init()) return false;
    Loading_screen* overlay = Loading_screen::create();
    if (overlay) addChild(overlay, 100);

    // Set before the thumbnails are made, since their loop hides every category but this one.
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
    next_btn->setOpacity(0);

    Create_Character();

    // Category bar: a layer of pages; the arrows and background sit on the studio.
    bottom_bar = Layer::create();
    bottom_bar->setName("bottom_bar");
    addChild(bottom_bar, 7);
    // The category buttons get the inset through their layer; the background and arrows are not
    // its children and subtract it themselves.
    bottom_bar->setPositionY(static_cast<float>(0 - inset));
    sprite(bottom_bar_bg, "bottom_bar_bg", "spaPanel.png", sx * 384, static_cast<float>(sy * 129 + 5 - inset), this, 6);
    sprite(bottom_next_btn, "bottom_next_btn", "imgpanel_prevNext.png", sx * 712,
           static_cast<float>(sy * 172 + 5 - inset), this, 7);
    sprite(bottom_prev_btn, "bottom_prev_btn", "imgpanel_prevNext.png", sx * 56,
           static_cast<float>(sy * 172 + 5 - inset), this, 7);
    bottom_prev_btn->setFlippedX(true);
    bottom_prev_btn->setOpacity(150);

    // Two buttons a page; page offsets are window units.
    bottom_item.assign(kCategoryCount + 1, nullptr);
    for (int c = 1; c <= kCategoryCount; ++c) {
        const makeup::BarButton& b = kCategories[c].button;
        // Integer division pairs the categories: 1 and 2 get offset 0, 3 and 4 get 768, 11 and 12
        // get 3840. The offset is not scaled by sx.
        const float page = 768.0f * static_cast<float>((c - 1) / 2);
        const std::string file = Numbered("makeup_panelitem%d.png", c);
        sprite(bottom_item[c], Indexed("bottom_item", c), file.c_str(), sx * b.x + b.dx + page, sy * b.y + b.dy,
               bottom_bar, 0);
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
    // Matches page 0 of the short list, where the up arrow is at 150 and the down arrow is left as
    // it is.
    side_up_btn->setOpacity(150);
    side_up_btn->setRotation(90);

    // Item list: every thumbnail of every category, created once.
    item_scroll = ScrollView::create();
    item_scroll->setName("item_scroll");
    item_scroll->setDirection(ScrollView::Direction::VERTICAL);
    item_scroll->setTouchEnabled(true);
    item_scroll->setBounceEnabled(true);
    item_scroll->setContentSize(Size(200, 500));
    item_scroll->setSwallowTouches(false);
    // The same height as the first entry of kLists, the list shown at opening; the two must change
    // together.
    item_scroll->setInnerContainerSize(Size(200, 2720));
    item_scroll->setScrollBarEnabled(false);
    item_scroll->setAnchorPoint(Vec2(0.5f, 0.5f));
    item_scroll->setPosition(sx * 705, sy * 620);
    side_panel->addChild(item_scroll, 0);
    const float x0 = item_scroll->getContentSize().width / 2;

    // List by list, row by row: the row's frame, then each category's thumbnail
    // of that row; all but the first category's hidden (scale 0).
    thumbs.assign(kCategoryCount + 1, {});
    // One slot more than there are thumbnails, so the index is the item number and slot 0 stays
    // null.
    for (int c = 1; c <= kCategoryCount; ++c) thumbs[c].assign(kCategories[c].count + 1, nullptr);
    for (const makeup::ItemList& list : makeup::kLists) {
        // There is a single item_frame array, so only one list may have frames; a second would
        // replace the pointers of the first.
        if (list.frames) item_frame.assign(list.rows + 1, nullptr);
        for (int i = 1; i <= list.rows; ++i) {
            // Rows run downwards from the top: in the short list row 1 is at sy * 2660, row 2 at
            // sy * 2530 and row 21 at sy * 60.
            const float y = sy * (list.top - 130.0f * static_cast<float>(i - 1));
            if (list.frames)
                sprite(item_frame[i], Indexed("item_frame", i), "makeup_normalobjectpanel.png", x0, y, item_scroll, 0);
            // Frame and thumbnails share z 0, so the frame is added first to lie behind them.
            // EachHasAList guarantees that the count test below lets each category through for
            // exactly one list.
            for (int c : makeup::kMakeOrder) {
                const makeup::Category& k = kCategories[c];
                if (k.count != list.rows) continue;
                const std::string file = Numbered(k.thumbPattern, i);
                sprite(thumbs[c][i], Indexed(k.thumbName, i), file.c_str(), x0 + k.dx, y + k.dy, item_scroll, 0);
                // The thumbnails stay in the tree and are only shrunk. A row's thumbScale is not
                // applied here: hair, the one shown, uses 1.
                if (c != selected_category) thumbs[c][i]->setScale(0);
            }
        }
    }

    CreateHueSlider(HairColor, Vec2(sx * 65, sy * 599), 0);
    StartReviewDay();

    // The arrow positions run right, down, left, up around a common centre, mixing scaled design
    // units with fixed window offsets.
    CreateAccessoryPanel({.layer = Vec2(static_cast<float>(0 + 0.5 * QVX_I5_Height),
                                        static_cast<float>(0 - 1.3 * QVX_I5_Height)),
                          .background = Vec2(sx * 331 + 25, sy * 134 + 155),
                          .controlsX = 255,
                          .controlsY = sy * 130 + 161,
                          .arrows = {{sx * 172 + 10, sy * 292},
                                     {sx * 135 - 3, sy * 255 - 14},
                                     {sx * 97 - 18, sy * 292},
                                     {sx * 135 - 3, sy * 330 + 14}}});

    swipe_active = false;
    swipe_start_x = 0;
    scheduleUpdate();

    BottomSelected_Effect(bottom_item[selected_category]);
    // Hair is never below 1, so this finds a thumbnail even on a fresh bride.
    SideItemSelected_Effect(ThumbOf(1, WhichHairSelect));
    // Attached after the list, arrows and thumbnails are built, so scrollEvent cannot run on a
    // half-made studio.
    item_scroll->addEventListener([this](Ref* sender, ScrollView::EventType type) { scrollEvent(sender, type); });

    HoldTouchesWhileLoading(overlay, {item_scroll});
    FinishScreenInit(this, bg_sprite);
    return true;
}

void MakeUpView::Create_Character() {
    const float sx = LayoutSX(), sy = LayoutSY(), u = LayoutU();
    // Has to come first: the helpers below add their nodes to character_layer.
    CreateCharacterLayer();

    auto part = [&](auto*& member, auto* node, const char* name, Vec2 at, float scale, int z) {
        return Place(member, node, name, at, scale, character_layer, z);
    };
    auto particles = [&](ParticleSystem*& member, const char* name, const char* file, Vec2 at) {
        part(member, ParticleSystem::create(file), name, at, u, 5);
        // Bursts are made in advance and kept stopped until something sets them off.
        member->stopSystem();
    };
    // Category c's worn picture, from its row: created from the none item's
    // picture (or item 1's), positioned (an accessory at its home), scaled,
    // added; hidden where the none item hides it; then its hue and turn, and
    // the worn item's picture.
    auto worn = [&](int c, const char* name) {
        const makeup::Category& k = kCategories[c];
        const Accessory& a = k.accessory;
        // With neither a none picture nor a compulsory item there is nothing to show for number 0.
        // Blush starts hidden, while lips start with their plain picture and hair with item 1.
        const bool startsHidden = !k.nonePicture && !k.keepsOne;
        Vec2 at = LayoutPoint(k.at);
        // Also writes the home back to the shared position, so a moved accessory returns home
        // whenever the studio is built. Its scale and rotation are read from the shared state and
        // kept.
        if (a.position) at = *a.position = LayoutPoint(a.reset);
        const float scale = a.scale ? u * *a.scale : u;
        const std::string first = k.nonePicture ? std::string(k.nonePicture) : Numbered(k.picture, 1);
        Sprite* s = nullptr;
        if (k.hueSprite)
            s = part(this->*k.hueSprite, SpriteWithHue::create(first), name, at, scale, k.z);
        else
            s = part(this->*k.sprite, Sprite::create(first), name, at, scale, k.z);
        if (startsHidden) s->setVisible(false);
        // The anchor is also the pivot for rotation: at 0.95 of its height, the forehead ornament
        // swings from near its top.
        if (!(k.anchor == Vec2(0.5f, 0.5f))) s->setAnchorPoint(k.anchor);
        if (k.hueSprite) (this->*k.hueSprite)->setHue(*k.colour);
        if (a.rotation) s->setRotation(*a.rotation);
        // Nothing worn: the first picture stays, shown or hidden as set above. With
        // WhichTiaraSelect at 5, the lines below load makeup_tiara_use_5.png and reveal it.
        if (*k.number <= 0) return;
        s->setTexture(Numbered(k.picture, *k.number));
        if (startsHidden) s->setVisible(true);
    };

    // Order matters from here on, as parts with equal z overlap in the order they are added: the
    // eyeball covers the eye white, both at z 0 behind the body, and the make-up at z 1 goes over
    // the body.
    part(body_sprite, Sprite::create("img_char_body.png"), "body_sprite", Vec2(sx * 384, sy * 512), u, 1);
    part(eye_white_sprite, Sprite::create("makeup_eyewhitepart.png"), "eye_white_sprite", Vec2(sx * 384, sy * 573), u,
         0);
    worn(2, "eyeball_sprite");
    worn(4, "eyeshadow_sprite");
    worn(3, "eyelash_sprite");
    worn(6, "lips_sprite");
    worn(1, "hair_sprite");
    particles(done_particles, "done_particles", "done.plist", LayoutPoint(kCategories[1].burstAt));
    worn(8, "earring_sprite");
    worn(5, "blush_sprite");
    worn(9, "nosering_sprite");
    worn(10, "tikka_sprite");
    worn(7, "tiara_sprite");
    worn(11, "bindi_sprite");
    // Reads the forehead ornament's position, so it must follow worn(10).
    particles(star_particles, "star_particles", "attrection_star.plist", tikka_sprite->getPosition());
    // Parked far outside the window until a burst gives it a place.
    particles(tool_particles, "tool_particles", "toolComplete.plist", Vec2(100000, 100000));
    worn(12, "necklace_sprite");
}
