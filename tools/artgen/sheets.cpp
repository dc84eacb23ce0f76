// Contact sheets: one PNG grid per family with each picture's name, plus
// mock-ups of the screens that place the pictures the way the game does
// (design position, anchor, scale, the studios' vertical squash), so the art
// can be reviewed at a glance and checked for alignment.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "registry.h"

namespace fs = std::filesystem;

namespace artgen {

namespace {

// A borrowed view of a loaded picture: copies share the surface pointer and must not destroy it. A
// null surface with zero size means the file could not be read.
struct Image {
    cairo_surface_t* s = nullptr;
    int w = 0, h = 0;
};

// Loads each picture from disk once and owns its surface until destruction, so anything holding an
// Image or drawing through this cache must not outlive it.
class Library {
public:
    explicit Library(std::string dir) : dir_(std::move(dir)) {}
    ~Library() {
        // Failed loads sit in the cache with a null surface, because get() already released the
        // error surface; the check skips them.
        for (auto& [k, v] : cache_)
            if (v.s) cairo_surface_destroy(v.s);
    }
    Image get(const std::string& name) {
        auto it = cache_.find(name);
        if (it != cache_.end()) return it->second;
        Image im;
        std::string path = (fs::path(dir_) / name).string();
        // Cairo returns an error surface rather than null when loading fails, so the status has to
        // be tested, not the pointer.
        cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
            im.s = s;
            im.w = cairo_image_surface_get_width(s);
            im.h = cairo_image_surface_get_height(s);
        } else {
            std::fprintf(stderr, "artgen: cannot read %s for the sheets\n", path.c_str());
            // Even an error surface is released here, and the image keeps its null surface as the
            // mark of failure.
            cairo_surface_destroy(s);
        }
        // Failures are cached as well, so a picture used on many screens is reported once instead
        // of at each use.
        cache_[name] = im;
        return im;
    }

private:
    std::string dir_;
    std::map<std::string, Image> cache_;
};

// Paints a light two-tone board behind a picture so that its transparent areas show up. The tiles
// are 10 units wide and the clip trims the last ones: a width of 25 gives three columns, the third
// cut to 5. A zero width or height draws nothing.
void checker(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int j = 0; j * 10 < h; ++j)
        for (int i = 0; i * 10 < w; ++i) {
            double v = ((i + j) % 2) ? 0.86 : 0.94;
            cairo_set_source_rgb(cr, v, v, v);
            cairo_rectangle(cr, x + i * 10, y + j * 10, 10, 10);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

// Returns false when the file cannot be written, and leaves it to the caller whether that matters.
bool savePng(cairo_surface_t* s, const fs::path& p) {
    return cairo_surface_write_to_png(s, p.string().c_str()) == CAIRO_STATUS_SUCCESS;
}

// Draws pictures into a 768 x 1024 screen the way the game places sprites.
class Screen {
public:
    // The dark grey fill stays visible wherever no sprite covers the screen, which exposes gaps in
    // a layout.
    Screen(Library& lib, bool squash) : lib_(lib), c_(768, 1024), squash_(squash) {
        cairo_set_source_rgb(c_.cr, 0.2, 0.2, 0.2);
        cairo_paint(c_.cr);
    }
    // Sprite at design point (x, y), anchor (fx, fy), scale (sx, sy), rotation (clockwise degrees).
    void sprite(const std::string& name, double x, double y, double fx = 0.5, double fy = 0.5, double sx = 1,
                double sy = 1, double rot = 0, bool flip = false, double alpha = 1) {
        Image im = lib_.get(name);
        // An unreadable picture leaves a gap and the rest of the screen is still composed.
        if (!im.s) return;
        cairo_t* cr = c_.cr;
        cairo_save(cr);
        // Cairo's y axis runs down while design coordinates run up, so the axis is turned over:
        // design y 0 becomes the bottom edge and 1024 the top. Later transforms apply in this
        // flipped space, so their order matters.
        cairo_translate(cr, 0, 1024);
        cairo_scale(cr, 1, -1);  // y up
        // Compresses heights to 80% about the middle line, y' = 512 + 0.8 * (y - 512), so y 512
        // stays put and y 1024 lands at 921.6. Being outside the sprite's own transform, it
        // squashes the picture as well as its position.
        if (squash_) {
            cairo_translate(cr, 0, 512);
            cairo_scale(cr, 1, 0.8);
            cairo_translate(cr, 0, -512);
        }
        cairo_translate(cr, x, y);
        // With y pointing up a positive Cairo angle turns counter-clockwise, so the sign is
        // reversed to keep the parameter clockwise.
        cairo_rotate(cr, -rot * 3.14159265358979 / 180.0);
        cairo_scale(cr, sx, sy);
        // The anchor is a fraction of the picture measured from its bottom-left corner. Shifting
        // after the scale and rotation makes both pivot on the anchor, which therefore stays on
        // (x, y).
        cairo_translate(cr, -fx * im.w, -fy * im.h);
        // Turns the picture's own rows back over; without this second flip it would appear upside
        // down in the y-up space.
        cairo_translate(cr, 0, im.h);
        cairo_scale(cr, 1, -1);
        // Mirrors inside the picture's own width, so a flipped sprite fills the same box and its
        // anchor needs no change.
        if (flip) {
            cairo_translate(cr, im.w, 0);
            cairo_scale(cr, -1, 1);
        }
        cairo_set_source_surface(cr, im.s, 0, 0);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    }
    bool save(const fs::path& p) { return savePng(c_.surface, p); }
    // The surface still belongs to this screen, so use it while the screen is alive.
    cairo_surface_t* surface() { return c_.surface; }

private:
    Library& lib_;
    Canvas c_;
    bool squash_;
};

// Equals 114.4. It is added to the y of controls near the top and subtracted near the bottom,
// pushing them outward against the squash: a button at 956 alone would land at 867.2, but at 956 +
// 114.4 it lands at 958.72, close to its design height.
constexpr double kI5 = 44 * 2.6;  // the studios' vertical inset term

// The make-up bride with a set of items (numbers; 0 = not worn).
struct MakeupLook {
    // Hair starts at 1 because it is drawn unconditionally and has no default picture. Field order
    // matters: writeSheets() fills this struct by position, so inserting or moving a field
    // silently changes those looks.
    int hair = 1, eyeball = 0, lash = 0, shadow = 0, blush = 0, lip = 0, tiara = 0, earring = 0, nose = 0, tikka = 0,
        bindi = 0, necklace = 0;
};
// Call order is the stacking order, back to front: the eye whites and eyeballs go under the body
// picture, make-up goes over it, and ornaments follow the hair so that they lie on top. dx moves
// the whole figure sideways.
void makeupBride(Screen& s, const MakeupLook& l, double dx = 0) {
    auto n = [](const char* pat, int i) { return numbered(pat, i); };
    s.sprite("makeup_eyewhitepart.png", 384 + dx, 573);
    // Eyeballs, lashes and lips have a default picture for 0, since the face needs them; other
    // items at 0 are simply skipped.
    s.sprite(l.eyeball ? n("makeup_eyeball_use_%d.png", l.eyeball) : "makeup_eyeball_df.png", 384 + dx, 564);
    s.sprite("img_char_body.png", 384 + dx, 512);
    if (l.shadow) s.sprite(n("makeup_eyeshadow_use_%d.png", l.shadow), 384 + dx, 579);
    s.sprite(l.lash ? n("makeup_eyelash_use_%d.png", l.lash) : "makeup_eyelash_df.png", 384 + dx, 588);
    s.sprite(l.lip ? n("makeup_lip_use_%d.png", l.lip) : "makeup_charlips.png", 384 + dx, 423);
    if (l.blush) s.sprite(n("makeup_blush_use_%d.png", l.blush), 384 + dx, 484);
    // Nose rings use the pattern with an underscore before "use", while the necklaces on the next
    // line use the one without it. The names differ by that single character, so take care when
    // editing either.
    if (l.nose) s.sprite(n("makeup_necklace_use_%d.png", l.nose), 489 + dx, 496);
    if (l.necklace) s.sprite(n("makeup_necklaceuse_%d.png", l.necklace), 384 + dx, 137);
    // Comes after the necklace, so hair falling over the neck covers it.
    s.sprite(n("makeup_hairuse_%d.png", l.hair), 316 + dx, 422.5);
    if (l.earring) s.sprite(n("makeup_earing_use_%d.png", l.earring), 384 + dx, 405);
    // Anchored near its top edge, so pictures of different heights keep their upper end at the
    // same spot and extend downward from it.
    if (l.tikka) s.sprite(n("makeup_tattouse_%d.png", l.tikka), 384 + dx, 880, 0.41, 0.95);
    if (l.tiara) s.sprite(n("makeup_tiara_use_%d.png", l.tiara), 392 + dx, 835);
    if (l.bindi) s.sprite(n("makeup_bindi_use_%d.png", l.bindi), 384 + dx, 655, 0.5, 0.9);
}

// Wraps the make-up look so the same face numbers can be drawn on either bride. The dress starts
// at 1 because dressBride() draws one without checking for 0.
struct DressLook {
    MakeupLook face;
    int dress = 1, dressNecklace = 0, bangles = 0, belt = 0, props = 0;
};
// Redraws the face choices from the dress-up picture set, with its own file patterns and
// positions, then adds the clothing. As in makeupBride(), later calls cover earlier ones, so the z
// groups must keep their order.
void dressBride(Screen& s, const DressLook& l, double dx) {
    auto n = [](const char* pat, int i) { return numbered(pat, i); };
    const MakeupLook& f = l.face;
    // z 0
    s.sprite("dressup_Eye_White_Part.png", 384 + dx, 877);
    s.sprite(f.eyeball ? n("dressupeyeball_use%d.png", f.eyeball) : "dressup_Default_Eye_Ball.png", 381.5 + dx, 876);
    // z 1
    s.sprite("dressup_charBody.png", 384 + dx, 512);
    s.sprite(f.lip ? n("dressup_lipuse%d.png", f.lip) : "dressup_Lips_Default.png", 383 + dx, 830);
    if (f.shadow) s.sprite(n("dressup_eyeshadowuse_%d.png", f.shadow), 384 + dx, 880);
    s.sprite(f.lash ? n("dressup_eyelashuse_%d.png", f.lash) : "dressup_eyelashdf.png", 382 + dx, 882);
    s.sprite("dressup_Eye_Liner.png", 383 + dx, 879);
    if (f.blush) s.sprite(n("dressup_blushuse_%d.png", f.blush), 384 + dx, 850);
    if (f.nose) s.sprite(n("dressup_noseringuse_%d.png", f.nose), 414 + dx, 853);
    // Drawn before the hair and dress, so either can overlap the bangles.
    if (l.bangles) s.sprite(n("dressup_bracelate_use%d.png", l.bangles), 177 + dx, 530);
    // z 2
    s.sprite(n("dressup_hairuse_%d.png", f.hair), 359 + dx, 874);
    if (f.earring) s.sprite(n("dressup_earinguse_%d.png", f.earring), 383 + dx, 827);
    if (f.tikka) s.sprite(n("dressup_tikouse_%d.png", f.tikka), 384 + dx, 975, 0.41, 0.95);
    if (f.tiara) s.sprite(n("dressup_tiarause_%d.png", f.tiara), 394 + dx, 946);
    if (f.bindi) s.sprite(n("dressup_bindiuse_%d.png", f.bindi), 384 + dx, 906, 0.5, 0.9);
    // Follows the hair and head ornaments, so the dress covers any that reach down to it; the belt
    // then goes over the dress.
    s.sprite(n("dressup_dressuse_%d.png", l.dress), 380 + dx, 242.7);
    if (l.belt) s.sprite(n("dressup_waistbeltuse_%d.png", l.belt), 377 + dx, 457);
    // Placed before the thumb picture that follows, so the thumb overlaps the prop as if holding
    // it.
    if (l.props) s.sprite(n("dressup_propsuse_%d.png", l.props), 113 + dx, 485);
    // z 3
    s.sprite("img_charthumb_props_up.png", 125 + dx, 497);
    // The two necklaces are separate choices and may be worn together: this one sits higher, and
    // the dress necklace is drawn over it.
    if (f.necklace) s.sprite(n("dressup_necklaceuse_%d.png", f.necklace), 388 + dx, 742);
    if (l.dressNecklace) s.sprite(n("dressup_necklacedress_use%d.png", l.dressNecklace), 385 + dx, 669);
}

// A grid of zoomed crops of screens: each cell shows the window rectangle
// (x, y from the top, w, h) of one composed screen, with a caption.
void cropSheet(const std::string& title, int count, double x, double y, double w, double h, double zoom, int cols,
               const std::function<void(Screen&, int)>& compose, Library& lib, const fs::path& out) {
    // Each cell adds 6 pixels of margin on either side and 30 below for the caption. A 260 x 210
    // window at zoom 1.5 makes a cell of 402 x 345.
    int cw = static_cast<int>(w * zoom) + 12, ch = static_cast<int>(h * zoom) + 30;
    // Rounds up so a partly filled last row gets space: 40 cells in 8 columns need 5 rows. The
    // column count must be above zero.
    int rows = (count + cols - 1) / cols;
    Canvas c(cols * cw, rows * ch + 40);
    cairo_set_source_rgb(c.cr, 1, 1, 1);
    cairo_paint(c.cr);
    text(c.cr, title, c.w / 2.0, 22, 18, {0.2, 0.2, 0.3}, {1, 1, 1}, 0);
    for (int k = 0; k < count; ++k) {
        // A fresh screen for each cell keeps one look from showing through the next; the pictures
        // themselves come from the shared cache.
        Screen s(lib, true);
        // Cells count from 0 but item numbers from 1, so the callback receives the same number as
        // the caption.
        compose(s, k + 1);
        double cx = (k % cols) * cw + 6, cy = (k / cols) * ch + 40;
        cairo_save(c.cr);
        cairo_rectangle(c.cr, cx, cy, w * zoom, h * zoom);
        // The clip is set before the move and zoom, in sheet pixels. Without it the full 768 x
        // 1024 screen would spill over neighbouring cells.
        cairo_clip(c.cr);
        cairo_translate(c.cr, cx, cy);
        cairo_scale(c.cr, zoom, zoom);
        // The negative offset brings the window's corner to the cell's corner. The window is
        // measured on the finished screen, after the squash, not in design coordinates.
        cairo_set_source_surface(c.cr, s.surface(), -x, -y);
        cairo_paint(c.cr);
        cairo_restore(c.cr);
        text(c.cr, std::to_string(k + 1), cx + w * zoom / 2, cy + h * zoom + 18, 13, {0.1, 0.1, 0.1}, {1, 1, 1}, 0);
    }
    savePng(c.surface, out);
}

// The category must be 1 to 12: it indexes the thumbnail table directly and also picks the page of
// the bottom panel.
void makeupScreen(Library& lib, const MakeupLook& l, int category, const fs::path& out) {
    Screen s(lib, true);
    // The 1.3 stretch offsets the squash: 1.3 * 0.8 = 1.04, so the background ends slightly taller
    // than its own picture height.
    s.sprite("makeup_Bg.png", 384, 512, 0.5, 0.5, 1, 1.3);
    s.sprite("btn_menu_btn.png", 85, 956 + kI5);
    makeupBride(s, l);
    s.sprite("hue_slider[1].png", 65, 599, 0.5, 0.5, 1, 1, 90);
    s.sprite("slider_btnlight.png", 65, 599 + 180, 0.5, 0.5, 1, 1, 90);
    s.sprite("makeup_sidepanel.png", 691, 620);
    // Ordered by category number, so entry 0 belongs to category 1. Categories 9 and 12 differ
    // only by an underscore in their patterns.
    static const char* thumbs[] = {"makeup_hair_thumb%d.png",  "makeup_eyeball_thumb%d.png", "makeup_eyelash_thumb%d.png",
                                   "makeup_eyeshadow_thumb%d.png", "makeup_blushthumb%d.png", "makeup_lipthumb%d.png",
                                   "makeup_tiarathumb%d.png",  "makeup_earingthumb%d.png",  "makeup_necklacethumb%d.png",
                                   "makeup_tattothumb%d.png",  "makeup_bindithumb%d.png",   "makeup_necklace_thumb%d.png"};
    bool frames = category != 9 && category != 12;
    for (int i = 1; i <= 4; ++i) {
        // Four slots stepping down 130 units from the top: 805, 675, 545 and 415.
        double y = 620 + 250 - 65 - 130 * (i - 1);
        if (frames) s.sprite("makeup_normalobjectpanel.png", 705, y);
        double k = category == 11 ? 0.8 : 1.0;
        s.sprite(numbered(thumbs[category - 1], i), 703, y, 0.5, 0.5, k, k);
    }
    // One arrow picture serves both ends, turned on its side. The upper copy is also mirrored to
    // point the other way and drawn at about 59% opacity. They sit 314 units below and above the
    // side panel's centre at 620.
    s.sprite("imgpanel_prevNext.png", 710, 306, 0.5, 0.5, 1, 1, 90);
    s.sprite("imgpanel_prevNext.png", 710, 934, 0.5, 0.5, 1, 1, 90, true, 150 / 255.0);
    s.sprite("spaPanel.png", 384, 129 + 5 - kI5);
    // The bottom panel shows two categories per page, and integer division finds the page:
    // category 8 gives page 3, which holds items 7 and 8.
    int page = (category - 1) / 2;
    // Positions are listed per item and indexed by item number minus one. Item 8, for example,
    // goes to x 552 and y 226 - 114.4 = 111.6.
    static const double bx[12] = {245, 532, 240, 532, 240, 572, 285, 552, 517, 255, 255, 517};
    static const double by[12] = {178, 186, 225, 191, 207, 222, 191, 226, 187, 187, 187, 187};
    for (int c = page * 2 + 1; c <= page * 2 + 2; ++c)
        s.sprite(numbered("makeup_panelitem%d.png", c), bx[c - 1], by[c - 1] - kI5);
    s.sprite("imgpanel_prevNext.png", 712, 172 + 5 - kI5);
    // The back arrow is dimmed on the first page, where there is nothing before it.
    s.sprite("imgpanel_prevNext.png", 56, 172 + 5 - kI5, 0.5, 0.5, 1, 1, 0, true, page == 0 ? 150 / 255.0 : 1);
    s.save(out);
}

// Composes either the editing view or the finished view. While editing, panel 0 shows the five
// category items, 1 the dresses, and 2 to 5 one of the smaller item families; the finished view
// ignores it.
void dressScreen(Library& lib, const DressLook& l, bool finished, int bg, int panel, const fs::path& out) {
    Screen s(lib, true);
    // While editing, the bride stands 70 units right of centre, away from the slider and buttons
    // on the left.
    double dx = finished ? 0 : 70;
    s.sprite(numbered("dressup_Bg%d.png", bg), 384, 512, 0.5, 0.5, 1, 1.3);
    if (!finished) {
        s.sprite("btn_menu_btn.png", 85, 956 + kI5);
        s.sprite("btn_done.png", 690, 956 + kI5);
    }
    dressBride(s, l, dx);
    if (!finished) {
        s.sprite("all_btn_hide_Show.png", 80, 310 + 5 - kI5, 0.5, 0.5, 1.05, 1);
        if (panel == 0) {
            s.sprite("spaPanel.png", 384, 175 - 50 - kI5);
            for (int i = 1; i <= 5; ++i)
                s.sprite(numbered("dressup_bottomitem%d.png", i), 95 + 145 * (i - 1), 202 + 22 - 50 - kI5, 0.5, 0.5, 1.05, 1);
        } else if (panel == 1) {
            // A shared shift of -108 moves the panel, arrows, close icon and thumbnails together,
            // keeping their spacing: the panel centre becomes 295 - 108 = 187.
            double y = -20 - 88;
            s.sprite("img_dress_panel.png", 384, 295 + y);
            s.sprite("imgpanel_prevNext.png", 693, 276 + y);
            s.sprite("imgpanel_prevNext.png", 72, 276 + y, 0.5, 0.5, 1, 1, 0, true, 150 / 255.0);
            s.sprite("dresspanel_close_icon.png", 693, 437 + y);
            for (int i = 1; i <= 4; ++i) s.sprite(numbered("dressup_paneldress%d.png", i), 107 + 80 + 170 * (i - 1), 295 + y);
        } else {
            double y = -60 - 88;
            s.sprite("img_dressupbottom_panel.png", 384, 245 + y);
            s.sprite("imgpanel_prevNext.png", 693, 233 + y);
            s.sprite("imgpanel_prevNext.png", 72, 233 + y, 0.5, 0.5, 1, 1, 0, true, 150 / 255.0);
            s.sprite("dresspanel_close_icon.png", 693, 334 + y);
            // Indexed by the panel number itself. The first two entries only fill the places of
            // panels 0 and 1, which the branches above handle, so panel 3 picks the waist belts.
            static const char* fam[] = {"", "", "dressup_panelbracelate%d.png", "dressup_panelwaistbelt%d.png",
                                        "dressup_panelnecklace%d.png", "dressup_panelbukay%d.png"};
            for (int i = 1; i <= 4; ++i) s.sprite(numbered(fam[panel], i), 107 + 55 + 130 * (i - 1), 245 + y);
        }
        s.sprite("hue_slider[1].png", 65, 630 - kI5, 0.5, 0.5, 1, 1, 90);
        s.sprite("slider_btnlight.png", 65, 630 - kI5 + 100, 0.5, 0.5, 1, 1, 90);
    } else {
        s.sprite("homeBtn.png", 85, 956 + kI5);
        s.sprite("btn_mainShare.png", 85, 817 + kI5);
        s.sprite("img_btn_moreapp.png", 85, 674 + kI5);
        s.sprite("btn_Camera.png", 690, 956 + kI5);
        s.sprite("btn_bgchange.png", 690, 817 + kI5);
        s.sprite("imgparticles_Btn.png", 690, 674 + kI5);
        // Laid out from right to left: the first button is at x 582 and the fifth at 222.
        for (int i = 1; i <= 5; ++i)
            s.sprite(numbered("imgparticle_btn%d.png", i), 582 - 90 * (i - 1), 672 + kI5, 0.5, 0.5, 0.7, 0.7);
    }
    s.save(out);
}

// Composes the screens that do not depend on a look. Each block has its own Screen, so its canvas
// is released before the next begins.
void frontScreens(Library& lib, const fs::path& dir) {
    {
        // The one screen here drawn without the squash, so its background needs no 1.3 stretch.
        Screen s(lib, false);
        s.sprite("Splash_Screen.png", 384, 512);
        s.save(dir / "screen_splash.png");
    }
    {
        Screen s(lib, true);
        s.sprite("Bg_Home_Screen.png", 384, 512, 0.5, 0.5, 1, 1.3);
        s.sprite("HS_Character.png", 583, 114);
        s.sprite("img_btn_Play.png", 312, 471 - kI5);
        s.sprite("img_btn_Sound_On.png", 125, 330 - kI5);
        s.sprite("img_btn_moreapp.png", 125, 620 - kI5);
        s.sprite("Game_Title.png", 392, 834 + kI5);
        s.save(dir / "screen_home.png");
    }
    {
        Screen s(lib, true);
        s.sprite("LS_bg.png", 384, 512, 0.5, 0.5, 1, 1.3);
        s.sprite("LS_character.png", 202, 473);
        s.sprite("homeBtn.png", 75, 948 + kI5);
        s.sprite("img_levelitem1.png", 523, 724 + 0.2 * 44);
        s.sprite("img_levelitem2.png", 523, 301);
        s.save(dir / "screen_level.png");
    }
    {
        Screen s(lib, true);
        s.sprite("loading_bg.png", 384, 512, 0.5, 0.5, 1, 1.3);
        s.sprite("loading_shape.png", 385, 563, 0.5, 0.5, 1, 1, 45);
        s.sprite("loading_logo.png", 384, 560);
        s.sprite("loading_label.png", 354, 422);
        for (int i = 0; i < 3; ++i) s.sprite("loading_dot.png", 439 + 20 * i, 416);
        s.sprite("loading_progressbar_back.png", 385, 371);
        s.sprite("loading_progressbar.png", 385, 371, 0.5, 0.5, 1, 1, 0, false, 1);
        s.save(dir / "screen_loading.png");
    }
}

}  // namespace

// Groups the registered pictures by family, writes a grid for each, then composes the mock-ups and
// close-ups. The PNGs are read back from resDir, so they must have been written first. One Library
// serves the whole run, so a picture in both a grid and a mock-up is decoded once.
int writeSheets(const Registry& reg, const std::string& resDir, const std::string& outDir) {
    fs::create_directories(outDir);
    Library lib(resDir);
    std::map<std::string, std::vector<std::string>> families;
    // The map sorts families by name, so this list separately keeps the order in which they first
    // appear in the registry.
    std::vector<std::string> order;
    for (const auto& p : reg.pictures) {
        if (!families.count(p.family)) order.push_back(p.family);
        families[p.family].push_back(p.name);
    }
    int written = 0;
    for (const auto& fam : order) {
        const auto& names = families[fam];
        // Starting from 1 keeps the division below valid even if no picture in the family could be
        // read.
        int maxW = 1, maxH = 1;
        for (auto& n : names) {
            Image im = lib.get(n);
            maxW = std::max(maxW, im.w);
            maxH = std::max(maxH, im.h);
        }
        // One scale for the whole family preserves relative sizes, and the cap at 1 means small
        // art is never enlarged. A largest picture of 768 x 1024 gives 220 / 1024, so it is drawn
        // at 165 x 220.
        double scale = std::min(1.0, 220.0 / std::max(maxW, maxH));
        // The 150 minimum leaves room for captions under narrow pictures. A 165 x 220 picture
        // gives a cell of 181 x 260.
        int cellW = std::max(150, static_cast<int>(maxW * scale) + 16), cellH = static_cast<int>(maxH * scale) + 40;
        // As many columns as fit in 1800 pixels, but no more than there are pictures and at least
        // one. Cells 181 wide allow 9.
        int cols = std::max(1, std::min(static_cast<int>(names.size()), 1800 / cellW));
        int rows = static_cast<int>((names.size() + cols - 1) / cols);
        Canvas c(cols * cellW, rows * cellH + 40);
        cairo_set_source_rgb(c.cr, 1, 1, 1);
        cairo_paint(c.cr);
        text(c.cr, fam + "  (" + std::to_string(names.size()) + ", canvas " + std::to_string(maxW) + "x" +
                       std::to_string(maxH) + ")",
             c.w / 2.0, 20, 18, {0.2, 0.2, 0.3}, {1, 1, 1}, 0);
        for (std::size_t k = 0; k < names.size(); ++k) {
            int cx = static_cast<int>(k % cols) * cellW, cy = static_cast<int>(k / cols) * cellH + 40;
            Image im = lib.get(names[k]);
            double w = im.w * scale, h = im.h * scale;
            double x = cx + (cellW - w) / 2, y = cy + 4;
            // An unreadable picture has zero size, so no board is drawn and its cell shows just
            // the name.
            checker(c.cr, x, y, w, h);
            if (im.s) {
                cairo_save(c.cr);
                cairo_translate(c.cr, x, y);
                cairo_scale(c.cr, scale, scale);
                cairo_set_source_surface(c.cr, im.s, 0, 0);
                cairo_paint(c.cr);
                cairo_restore(c.cr);
            }
            text(c.cr, names[k], cx + cellW / 2.0, cy + h + 20, 10, {0.1, 0.1, 0.1}, {1, 1, 1}, 0);
        }
        // Brackets and spaces become underscores in the file name only; the sheet's title keeps
        // the family name as registered.
        std::string file = fam;
        for (char& ch : file)
            if (ch == '[' || ch == ']' || ch == ' ') ch = '_';
        if (savePng(c.surface, fs::path(outDir) / ("sheet_" + file + ".png"))) ++written;
    }

    fs::path dir(outDir);
    frontScreens(lib, dir);
    MakeupLook plain;
    makeupScreen(lib, plain, 1, dir / "screen_makeup_start.png");
    // Values follow MakeupLook's field order: hair 3, eyeball 4, lash 2, shadow 5, blush 3, lip 2,
    // tiara 3, earring 1, nose 1, tikka 2, bindi 1, necklace 1.
    MakeupLook full{3, 4, 2, 5, 3, 2, 3, 1, 1, 2, 1, 1};
    makeupScreen(lib, full, 8, dir / "screen_makeup_dressed.png");
    MakeupLook full2{7, 9, 6, 8, 7, 9, 6, 7, 6, 8, 5, 4};
    makeupScreen(lib, full2, 12, dir / "screen_makeup_dressed2.png");
    DressLook d;
    dressScreen(lib, d, false, 2, 0, dir / "screen_dressup_start.png");
    // After the face come dress 5, dress necklace 3, bangles 2, belt 4 and props 1.
    DressLook d2{full, 5, 3, 2, 4, 1};
    dressScreen(lib, d2, false, 2, 1, dir / "screen_dressup_dresspanel.png");
    DressLook d3{full2, 12, 7, 6, 9, 6};
    dressScreen(lib, d3, true, 5, 0, dir / "screen_dressup_finished.png");
    DressLook d4{full2, 18, 11, 8, 13, 12};
    dressScreen(lib, d4, false, 7, 3, dir / "screen_dressup_commonpanel.png");
    // Close-ups of items on the face, one cell per number.
    auto bg = [](Screen& s) { s.sprite("makeup_Bg.png", 384, 512, 0.5, 0.5, 1, 1.3); };
    cropSheet("nose rings on the make-up bride", 40, 300, 400, 260, 210, 1.5, 8,
              [&](Screen& s, int i) {
                  bg(s);
                  MakeupLook m;
                  // Varies the hair beside each ring while staying within 1 to 20: cell 19 gets
                  // hair 20 and cell 20 wraps to hair 1.
                  m.hair = i % 20 + 1;
                  m.nose = i;
                  makeupBride(s, m);
              },
              lib, dir / "closeup_makeup_nosering.png");
    cropSheet("hair on the make-up bride", 20, 84, 40, 600, 760, 0.5, 10,
              [&](Screen& s, int i) {
                  bg(s);
                  MakeupLook m;
                  m.hair = i;
                  makeupBride(s, m);
              },
              lib, dir / "closeup_makeup_hair.png");
    cropSheet("hair on the dress-up bride", 20, 214, 60, 340, 520, 0.7, 10,
              [&](Screen& s, int i) {
                  s.sprite("dressup_Bg2.png", 384, 512, 0.5, 0.5, 1, 1.3);
                  DressLook d;
                  d.face.hair = i;
                  d.face.nose = i;
                  d.dress = i;
                  dressBride(s, d, 0);
              },
              lib, dir / "closeup_dressup_hair.png");
    cropSheet("necklaces on the make-up bride", 20, 184, 560, 400, 300, 0.6, 10,
              [&](Screen& s, int i) {
                  bg(s);
                  MakeupLook m;
                  m.necklace = i;
                  makeupBride(s, m);
              },
              lib, dir / "closeup_makeup_necklace.png");
    cropSheet("necklaces and necklace sets on the dress-up bride", 40, 314, 150, 280, 260, 0.8, 10,
              [&](Screen& s, int i) {
                  s.sprite("dressup_Bg2.png", 384, 512, 0.5, 0.5, 1, 1.3);
                  DressLook d;
                  // Two families share this sheet: cells 1 to 20 show dress necklaces 1 to 20, and
                  // cells 21 to 40 show the face look's necklaces 1 to 20.
                  if (i <= 20) d.dressNecklace = i;
                  else d.face.necklace = i - 20;
                  // Cycles the dress through 1 to 25 to show the necklaces against different
                  // necklines: cell 24 wears dress 25 and cell 25 dress 1.
                  d.dress = i % 25 + 1;
                  dressBride(s, d, 0);
              },
              lib, dir / "closeup_dressup_necklace.png");
    std::printf("artgen: wrote %d contact sheets and screen mock-ups into %s\n", written, outDir.c_str());
    return 0;
}

}  // namespace artgen
