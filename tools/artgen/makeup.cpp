// The make-up studio's bride (a close-up, face around y 560) and her items,
// each picture cut to land on her where the studio places it; and the item
// list's thumbnails, which show each item (the last one of a list is "none").
#include <algorithm>
#include <functional>

#include "bride.h"
#include "registry.h"
#include "thumbs.h"

namespace artgen {

using namespace bride;

namespace {

// Uses the group as the contact-sheet family too and leaves the stretch at its default. Calls that
// share a group must repeat the same position and anchor, because main takes them from the group's
// first picture.
void place(Registry& r, const std::string& name, const std::string& group, double x, double y,
           std::function<void(cairo_t*)> fn, double fx = 0.5, double fy = 0.5) {
    Placement p;
    p.x = x;
    p.y = y;
    p.fx = fx;
    p.fy = fy;
    p.group = group;
    r.anchored(name, group, p, std::move(fn));
}

// A small portrait with the default look, one piece replaced by `extra`.
// The category bar's top edge lies at y 240 of this space: a necklace that
// would hang lower is drawn a little shorter (at most by a fifth, so gems stay
// round) and lifted towards the neck until its lowest point clears the bar.
void necklaceAboveBar(cairo_t* cr, int i) {
    constexpr double kLowest = 275, kTop = 352;
    // Measures the untouched necklace first; with y up, b.y0 is its lowest point. Necklaces that
    // end at 275 or higher are drawn unchanged.
    const Box b = measureYUp([i](cairo_t* c) { necklace(c, i); });
    cairo_save(cr);
    if (!b.empty && b.y0 < kLowest) {
        // Shrinks towards y 352 first and lifts by whatever is still lacking. A lowest point of
        // 262 gives k = 77 / 90, about 0.86, and no lift. A lowest point of 252 would need 0.77,
        // is held at 0.8, reaches 272 and is lifted by 3.
        const double k = std::max(0.8, (kTop - kLowest) / (kTop - b.y0));
        const double lift = std::max(0.0, kLowest - (kTop - (kTop - b.y0) * k));
        // Cairo applies the last call first: the necklace moves so that y 352 is at 0, is scaled
        // there, then moves back up with the lift added.
        cairo_translate(cr, 0, lift + kTop);
        cairo_scale(cr, 1, k);
        cairo_translate(cr, 0, -kTop);
    }
    necklace(cr, i);
    cairo_restore(cr);
}

// Paints from back to front, so the order of the calls decides what covers what. `extra` goes over
// lashes and lips, or between head and lashes when extraOverLashes is false, as eyeshadow needs.
// It may be null. A hairI of 0 leaves the hair out, while 0 for the other pieces draws the default
// one.
void portrait(cairo_t* cr, int eyeballI, int lashI, int lipI, int hairI, const std::function<void(cairo_t*)>& extra,
              bool extraOverLashes = true) {
    eyeWhite(cr);
    eyeball(cr, eyeballI);
    head(cr);
    if (!extraOverLashes && extra) extra(cr);
    eyelash(cr, lashI);
    lips(cr, lipI);
    if (extraOverLashes && extra) extra(cr);
    if (hairI > 0) hair(cr, hairI);
}

// Crops in screen space, y up: one eye (124 by 102), the face (350 by 320) and the head with hair
// (480 by 632). The last member marks the box as not empty.
const Box kEyeBox{kCx - kEyeDx - 62, kEyeY - 46, kCx - kEyeDx + 62, kEyeY + 56, false};
const Box kFaceBox{kCx - 175, 380, kCx + 175, 700, false};
const Box kHeadBox{kCx - 240, 330, kCx + 240, 962, false};

}  // namespace

void addMakeup(Registry& r) {
    place(r, "img_char_body.png", "makeup_body", 384, 512, makeupBody);
    place(r, "makeup_eyewhitepart.png", "makeup_eyewhite", 384, 573, eyeWhite);
    place(r, "makeup_eyeball_df.png", "makeup_eyeball", 384, 564, [](cairo_t* cr) { eyeball(cr, 0); });
    place(r, "makeup_eyelash_df.png", "makeup_eyelash", 384, 588, [](cairo_t* cr) { eyelash(cr, 0); });
    place(r, "makeup_charlips.png", "makeup_lip", 384, 423, [](cairo_t* cr) { lips(cr, 0); });
    for (int i = 1; i <= 20; ++i) {
        place(r, numbered("makeup_eyeball_use_%d.png", i), "makeup_eyeball", 384, 564, [i](cairo_t* cr) { eyeball(cr, i); });
        place(r, numbered("makeup_eyelash_use_%d.png", i), "makeup_eyelash", 384, 588, [i](cairo_t* cr) { eyelash(cr, i); });
        place(r, numbered("makeup_eyeshadow_use_%d.png", i), "makeup_eyeshadow", 384, 579,
              [i](cairo_t* cr) { eyeshadow(cr, i); });
        place(r, numbered("makeup_lip_use_%d.png", i), "makeup_lip", 384, 423, [i](cairo_t* cr) { lips(cr, i); });
        place(r, numbered("makeup_hairuse_%d.png", i), "makeup_hairuse", 316, 422.5, [i](cairo_t* cr) { hair(cr, i); });
        place(r, numbered("makeup_earing_use_%d.png", i), "makeup_earing", 384, 405, [i](cairo_t* cr) { earrings(cr, i); });
        place(r, numbered("makeup_blush_use_%d.png", i), "makeup_blush", 384, 484, [i](cairo_t* cr) { blush(cr, i); });
        place(r, numbered("makeup_tattouse_%d.png", i), "makeup_tattouse", 384, 880, [i](cairo_t* cr) { tikka(cr, i); },
              0.41, 0.95);
        place(r, numbered("makeup_tiara_use_%d.png", i), "makeup_tiara", 392, 835, [i](cairo_t* cr) { tiara(cr, i); });
        place(r, numbered("makeup_bindi_use_%d.png", i), "makeup_bindi", 384, 655, [i](cairo_t* cr) { bindi(cr, i); }, 0.5,
              0.9);
        place(r, numbered("makeup_necklaceuse_%d.png", i), "makeup_necklaceuse", 384, 137,
              [i](cairo_t* cr) { necklaceAboveBar(cr, i); });
    }
    for (int i = 1; i <= 40; ++i)
        place(r, numbered("makeup_necklace_use_%d.png", i), "makeup_nosering", 489, 496, [i](cairo_t* cr) { noseRing(cr, i); });

    // Thumbnails (framed lists: the picture sits in "makeup_normalobjectpanel.png").
    // shown: the scale the list shows a category's thumbnails at.
    auto framed = [&](const char* pattern, const std::string& fam, std::function<void(cairo_t*, int)> fn, const Box* box,
                      double shown = 1.0) {
        for (int i = 1; i <= 21; ++i) {
            Box b = box ? *box : Box{};
            r.fixed(numbered(pattern, i), fam, kThumbW, kThumbH, [=](cairo_t* cr) {
                if (i == 21) return noneThumb(cr, kThumbW, kThumbH, false, shown);
                thumbContent(cr, kThumbW, kThumbH, [&](cairo_t* c) { fn(c, i); }, box ? &b : nullptr, false);
            });
        }
    };
    framed("makeup_hair_thumb%d.png", "makeup_hair_thumb",
           [](cairo_t* cr, int i) { portrait(cr, 0, 0, 0, i, nullptr); }, &kHeadBox);
    framed("makeup_eyeball_thumb%d.png", "makeup_eyeball_thumb",
           [](cairo_t* cr, int i) { portrait(cr, i, 0, 0, 0, nullptr); }, &kEyeBox);
    framed("makeup_eyelash_thumb%d.png", "makeup_eyelash_thumb",
           [](cairo_t* cr, int i) { portrait(cr, 0, i, 0, 0, nullptr); }, &kEyeBox);
    framed("makeup_eyeshadow_thumb%d.png", "makeup_eyeshadow_thumb",
           [](cairo_t* cr, int i) { portrait(cr, 0, 0, 0, 0, [i](cairo_t* c) { eyeshadow(c, i); }, false); }, &kEyeBox);
    framed("makeup_blushthumb%d.png", "makeup_blushthumb",
           [](cairo_t* cr, int i) { portrait(cr, 0, 0, 0, 0, [i](cairo_t* c) { blush(c, i); }); }, &kFaceBox);
    framed("makeup_lipthumb%d.png", "makeup_lipthumb", [](cairo_t* cr, int i) { lips(cr, i); }, nullptr);
    framed("makeup_earingthumb%d.png", "makeup_earingthumb",
           [](cairo_t* cr, int i) {
               cairo_save(cr);
               cairo_rectangle(cr, kCx + 100, 300, 120, 260);
               cairo_clip(cr);
               earrings(cr, i);
               cairo_restore(cr);
           },
           nullptr);
    framed("makeup_tattothumb%d.png", "makeup_tattothumb", [](cairo_t* cr, int i) { tikka(cr, i); }, nullptr);
    framed("makeup_tiarathumb%d.png", "makeup_tiarathumb", [](cairo_t* cr, int i) { tiara(cr, i); }, nullptr);
    framed("makeup_bindithumb%d.png", "makeup_bindithumb", [](cairo_t* cr, int i) { bindi(cr, i); }, nullptr, 0.8);

    // Lists without frames carry their own card.
    auto carded = [&](const char* pattern, const std::string& fam, int n, std::function<void(cairo_t*, int)> fn) {
        for (int i = 1; i <= n; ++i) {
            r.fixed(numbered(pattern, i), fam, kFrameW, kFrameH, [=](cairo_t* cr) {
                frameCard(cr, kFrameW, kFrameH);
                if (i == n) return noneThumb(cr, kFrameW, kFrameH, true);
                thumbContent(cr, kFrameW, kFrameH, [&](cairo_t* c) { fn(c, i); }, nullptr, true);
            });
        }
    };
    carded("makeup_necklace_thumb%d.png", "makeup_necklace_thumb", 21, [](cairo_t* cr, int i) { necklace(cr, i); });
    // Nose rings: a nath's chain is cut short so the ring itself fills the card.
    carded("makeup_necklacethumb%d.png", "makeup_necklacethumb", 41, [](cairo_t* cr, int i) {
        cairo_save(cr);
        cairo_rectangle(cr, kCx - 60, 400, 165, 150);
        cairo_clip(cr);
        noseRing(cr, i);
        cairo_restore(cr);
    });
}

}  // namespace artgen
