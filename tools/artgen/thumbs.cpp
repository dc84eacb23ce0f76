/*
 * Draws the cards and thumbnails of the item lists and the category buttons with cairo. Each
 * function works inside its own save and restore, so the caller's transform, clip and source come
 * back unchanged. frameCard lays a base that noneThumb or thumbContent can be drawn over, and
 * onCard gives those two a wider margin. Where text is drawn, the space is scaled vertically by
 * kStretch, so heights there are first divided by it.
 */
#include "thumbs.h"

#include <algorithm>

#include "registry.h"

namespace artgen {

void frameCard(cairo_t* cr, int w, int h, Rgb tint) {
    cairo_save(cr);
    double r = w * 0.16;
    roundRect(cr, 3, 3, w - 6, h - 6, r);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    addStop(p, 0, lighten(tint, 0.5));
    addStop(p, 1, tint);
    cairo_set_source(cr, p);
    // The path is kept for the rim's stroke. That line is 4 wide and reaches 2 outside the path,
    // which the inset of 3 keeps within the picture.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, h);
    addStop(g, 0, hex(0xFFE8A0));
    addStop(g, 0.5, hex(0xE0A030));
    addStop(g, 1, hex(0xB87818));
    cairo_set_source(cr, g);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_pattern_destroy(g);
    roundRect(cr, 8, 8, w - 16, h - 16, r * 0.7);
    cairo_set_source_rgba(cr, 0.9, 0.5, 0.65, 0.35);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void noneThumb(cairo_t* cr, int w, int h, bool onCard, double shown) {
    // The word at the labels' height, drawn in a space squashed back like the
    // list's layer (1.25 px of picture make a screen unit), the sign in what
    // is left above.
    const double sh = h / kStretch, cap = kLabelCap / shown, m = onCard ? 10 : 5;
    const double wordY = sh - m / kStretch - cap / 2 - 3;
    // The smaller of the free width and the height above the word sets the diameter. Taking off 5,
    // where the plate rises 3.5 above the capitals, leaves a gap of at least 1.5.
    const double r = std::min(w - 2 * m, wordY - cap / 2 - 5 - m / kStretch) * 0.5;
    cairo_save(cr);
    cairo_scale(cr, 1, kStretch);
    noneSign(cr, w / 2.0, m / kStretch + r, r);
    const double plateW = std::min(capsWidth(cr, "NONE", cap) + 12, w - 2 * m + 6);
    roundRect(cr, (w - plateW) / 2, wordY - cap / 2 - 3.5, plateW, cap + 7, (cap + 7) / 2);
    setRgb(cr, {1, 1, 1}, 0.9);
    cairo_fill(cr);
    capsLabel(cr, "NONE", w / 2.0, wordY, cap, plateW - 6, hex(0xD93A4A));
    cairo_restore(cr);
}

void thumbContent(cairo_t* cr, int w, int h, const std::function<void(cairo_t*)>& fn, const Box* src, bool onCard) {
    double m = onCard ? 12 : 5;
    cairo_save(cr);
    // Cuts off whatever fn draws past the margin: a 96 by 84 thumbnail off a card keeps 86 by 74.
    cairo_rectangle(cr, m, m, w - 2 * m, h - 2 * m);
    cairo_clip(cr);
    drawFitted(cr, fn, m, m, w - 2 * m, h - 2 * m, 1.25, src);
    cairo_restore(cr);
}

// ---- category buttons: a card with the item drawn and its name
void categoryCard(cairo_t* cr, int w, int h, const std::string& word, const std::function<void(cairo_t*)>& item,
                  const Box* src, bool window) {
    cairo_save(cr);
    cairo_scale(cr, 1, kStretch);
    {
        double sh = h / kStretch;
        roundRect(cr, 4, 4, w - 8, sh - 8, 20);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, sh);
        addStop(p, 0, hex(0xFFF6F9));
        addStop(p, 1, hex(0xF7C6D4));
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        cairo_set_line_width(cr, 4);
        setRgb(cr, hex(0xF2B632));
        cairo_stroke(cr);
        roundRect(cr, 8, sh - kLabelCap - 16, w - 16, kLabelCap + 10, (kLabelCap + 10) / 2);
        setRgb(cr, hex(0xB0205E));
        cairo_fill(cr);
        capsLabel(cr, word, w / 2.0, sh - kLabelCap / 2 - 11, kLabelCap, w - 24, hex(0xFFF4E6));
    }
    cairo_restore(cr);
    // The stretch is undone by now, so heights counted in sh units are multiplied by kStretch
    // again.
    double sh = h / kStretch;
    // the picture area: between the card's rim and the name plate
    double ax = 9, ay = 9 * kStretch, aw = w - 18, ah = (sh - kLabelCap - 23) * kStretch;
    cairo_save(cr);
    roundRect(cr, ax, ay, aw, ah, 14);
    cairo_clip(cr);
    if (window) {
        drawFitted(cr, item, ax, ay, aw, ah, kStretch, src);
    } else {
        double m = std::min(aw, ah) * 0.12;
        // Top and bottom get 0.6 of the side margin each, which keeps the item's box centred: a
        // shorter side of 100 gives 12 at the sides and 7.2 above and below.
        drawFitted(cr, item, ax + m, ay + m * 0.6, aw - 2 * m, ah - 1.2 * m, kStretch, src);
    }
    cairo_restore(cr);
}

}  // namespace artgen
