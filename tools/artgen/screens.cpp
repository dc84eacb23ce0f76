// Screen furniture: backgrounds, buttons, panels, the loading overlay's
// pieces, the photo popup and the slider. Pictures shown inside the squashed
// screen layers are drawn 1.25 times taller (see kStretch) so they look round.
#include <cmath>
#include <functional>

#include "bride.h"
#include "registry.h"
#include "thumbs.h"

namespace artgen {

namespace {

// Registers the fixed-size pictures of the screens: addScreens stores a name, a family, a canvas
// size and a drawing function for each, and nothing is painted until those functions are called
// later, possibly on several threads at once. The functions therefore carry their numbers by value
// or use constants and statics. Drawing is layered from helpers: icons are drawn around the
// origin, roundButton puts one on a jewel disc, and badge and picker fit that disc to a canvas.
// Backgrounds are chosen by number and painted back to front, so the order of calls decides what
// covers what.
constexpr double kPi = 3.14159265358979323846;
const Rgb kRose = hex(0xE8457A), kMagenta = hex(0xB0205E), kCream = hex(0xFFF4E6), kGold = hex(0xF2B632),
          kMaroon = hex(0x7A1635), kWhite{1, 1, 1};

// Runs fn in a space w x (h / stretch) whose y is squashed back to look natural.
void squashed(cairo_t* cr, double stretch, const std::function<void()>& fn) {
    // With a stretch of 1.25, a canvas 140 pixels tall offers fn 112 units of height, and a circle
    // comes out a quarter taller than wide. The save and restore also keep fn's cap, width and
    // colour changes from leaking out.
    cairo_save(cr);
    cairo_scale(cr, 1, stretch);
    fn();
    cairo_restore(cr);
}

void goldRing(cairo_t* cr, double cx, double cy, double r, double w) {
    // The stroke is centred on r, so the ring covers r - w/2 to r + w/2. Callers that need it
    // inside a disc must pass a smaller radius.
    circle(cr, cx, cy, r);
    cairo_pattern_t* g = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    addStop(g, 0, hex(0xFFF0B0));
    addStop(g, 0.45, hex(0xF2B632));
    addStop(g, 1, hex(0xA86A10));
    cairo_set_source(cr, g);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
    // The context holds its own reference to the source, so this gives up just ours.
    cairo_pattern_destroy(g);
}

// Round jewel button with a gold rim; the icon is drawn by fn around (0, 0).
void roundButton(cairo_t* cr, double cx, double cy, double r, Rgb base, const std::function<void(double)>& icon) {
    // The shadow goes 4 units further down and 2 further right than the disc, so a canvas needs
    // that much room beyond r or the shadow is cut.
    circle(cr, cx + 2, cy + 4, r);
    cairo_set_source_rgba(cr, 0.3, 0.05, 0.15, 0.3);
    cairo_fill(cr);
    circle(cr, cx, cy, r);
    // The inner circle is moved up and left of the centre, which puts the bright spot there and
    // lets the colour darken towards the lower right.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.4, r * 0.1, cx, cy, r);
    addStop(p, 0, lighten(base, 0.45));
    addStop(p, 0.6, base);
    addStop(p, 1, darken(base, 0.3));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Puts the rim's outer edge exactly on the disc's edge: for r = 100 the ring has radius 94 and
    // width 12, so it covers 88 to 100.
    goldRing(cr, cx, cy, r - r * 0.06, r * 0.12);
    // The gloss is laid over both disc and rim, but before the icon, which stays unveiled.
    ellipse(cr, cx, cy - r * 0.5, r * 0.6, r * 0.3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
    cairo_fill(cr);
    cairo_save(cr);
    // The icon is given the full radius and the origin at the centre; how much smaller it is drawn
    // is left to the callback.
    cairo_translate(cr, cx, cy);
    icon(r);
    cairo_restore(cr);
}

void pillButton(cairo_t* cr, double x, double y, double w, double h, Rgb base) {
    // A corner radius of half the height makes the ends half circles, so w should be at least h.
    roundRect(cr, x + 2, y + 4, w, h, h / 2);
    cairo_set_source_rgba(cr, 0.3, 0.05, 0.15, 0.3);
    cairo_fill(cr);
    roundRect(cr, x, y, w, h, h / 2);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    addStop(p, 0, lighten(base, 0.35));
    addStop(p, 0.5, base);
    addStop(p, 1, darken(base, 0.25));
    cairo_set_source(cr, p);
    // The path is kept so that the gold rim below strokes the same outline; half the rim's width,
    // 0.04 h, lies outside the pill.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x + w, y + h);
    addStop(g, 0, hex(0xFFF0B0));
    addStop(g, 0.5, hex(0xF2B632));
    addStop(g, 1, hex(0xA86A10));
    cairo_set_source(cr, g);
    cairo_set_line_width(cr, h * 0.08);
    cairo_stroke(cr);
    cairo_pattern_destroy(g);
    // The gloss is inset by 0.2 h at each end and 0.1 h from the top, so it follows the rounded
    // ends instead of crossing them.
    roundRect(cr, x + h * 0.2, y + h * 0.1, w - h * 0.4, h * 0.35, h * 0.17);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_fill(cr);
}

void white(cairo_t* cr) { cairo_set_source_rgba(cr, 1, 1, 1, 1); }

// ---- icons (y down, centred at 0, size s)
void iconPlay(cairo_t* cr, double s) {
    // The tip reaches further right than the back reaches left, because a triangle's weight lies
    // towards its back: the corners average to x = -0.05 s, close to the middle.
    polyPath(cr, {-s * 0.35, -s * 0.5, s * 0.55, 0, -s * 0.35, s * 0.5});
    white(cr);
    cairo_fill(cr);
}
// One icon for both states, so the cone stays in the same place when the sound is switched; what
// changes is the right side, waves or a cross.
void iconSpeaker(cairo_t* cr, double s, bool on) {
    polyPath(cr, {-s * 0.55, -s * 0.2, -s * 0.3, -s * 0.2, 0, -s * 0.5, 0, s * 0.5, -s * 0.3, s * 0.2, -s * 0.55, s * 0.2});
    white(cr);
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, s * 0.12);
    if (on) {
        for (int k = 1; k <= 2; ++k) {
            // Without a new sub-path, cairo_arc would draw a line from the current point to the
            // arc's start.
            cairo_new_sub_path(cr);
            // Two waves of radius 0.27 s and 0.49 s, each swinging 0.8 radians to either side of
            // the cone's axis.
            cairo_arc(cr, s * 0.05, 0, s * 0.22 * k + s * 0.05, -0.8, 0.8);
            cairo_stroke(cr);
        }
    } else {
        // Both strokes of the cross are gathered into one path and stroked together, to the right
        // of the cone, which ends at x 0.
        cairo_move_to(cr, s * 0.18, -s * 0.25);
        cairo_line_to(cr, s * 0.62, s * 0.25);
        cairo_move_to(cr, s * 0.62, -s * 0.25);
        cairo_line_to(cr, s * 0.18, s * 0.25);
        cairo_stroke(cr);
    }
}
void iconGrid(cairo_t* cr, double s) {
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) roundRect(cr, -s * 0.45 + i * s * 0.5, -s * 0.45 + j * s * 0.5, s * 0.4, s * 0.4, s * 0.1);
    // The tiles are 0.4 s wide at steps of 0.5 s, which leaves gaps of 0.1 s and spreads the grid
    // from -0.45 s to 0.45 s. They are collected in one path and filled at once.
    white(cr);
    cairo_fill(cr);
}
void iconHome(cairo_t* cr, double s) {
    // Roof, walls and doorway form a single outline. The door is a notch running up to 0.18 s, so
    // the button's own colour shows through it.
    polyPath(cr, {-s * 0.55, -s * 0.02, 0, -s * 0.52, s * 0.55, -s * 0.02, s * 0.38, -s * 0.02, s * 0.38, s * 0.48, s * 0.1,
                  s * 0.48, s * 0.1, s * 0.18, -s * 0.1, s * 0.18, -s * 0.1, s * 0.48, -s * 0.38, s * 0.48, -s * 0.38, -s * 0.02});
    white(cr);
    cairo_fill(cr);
}
void iconMenu(cairo_t* cr, double s) {
    // The bars are centred at -0.3 s, 0 and 0.3 s; subtracting 0.07 s, half a bar's height, turns
    // each centre into a top edge.
    for (int k = -1; k <= 1; ++k) roundRect(cr, -s * 0.45, k * s * 0.3 - s * 0.07, s * 0.9, s * 0.14, s * 0.07);
    white(cr);
    cairo_fill(cr);
}
void iconCheck(cairo_t* cr, double s) {
    cairo_move_to(cr, -s * 0.45, 0);
    cairo_line_to(cr, -s * 0.12, s * 0.32);
    cairo_line_to(cr, s * 0.48, -s * 0.35);
    cairo_set_line_width(cr, s * 0.18);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Round joins keep the sharp corner of the tick from growing a long spike.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    white(cr);
    cairo_stroke(cr);
}
void iconShare(cairo_t* cr, double s) {
    double pts[3][2] = {{s * 0.35, -s * 0.38}, {-s * 0.35, 0}, {s * 0.35, s * 0.38}};
    cairo_move_to(cr, pts[0][0], pts[0][1]);
    cairo_line_to(cr, pts[1][0], pts[1][1]);
    cairo_line_to(cr, pts[2][0], pts[2][1]);
    cairo_set_line_width(cr, s * 0.1);
    white(cr);
    cairo_stroke(cr);
    // The dots come after the lines and cover their ends; they reuse the white set above.
    for (auto& p : pts) {
        circle(cr, p[0], p[1], s * 0.17);
        cairo_fill(cr);
    }
}
void iconCamera(cairo_t* cr, double s) {
    roundRect(cr, -s * 0.55, -s * 0.3, s * 1.1, s * 0.75, s * 0.14);
    roundRect(cr, -s * 0.2, -s * 0.45, s * 0.4, s * 0.2, s * 0.06);
    white(cr);
    cairo_fill(cr);
    // The lens is painted as a magenta disc with a smaller white one on top, not cut out. The
    // magenta is fixed, so it does not follow the base colour of the button.
    circle(cr, 0, s * 0.08, s * 0.24);
    setRgb(cr, kMagenta);
    cairo_fill(cr);
    circle(cr, 0, s * 0.08, s * 0.14);
    white(cr);
    cairo_fill(cr);
}
void iconPicture(cairo_t* cr, double s) {
    roundRect(cr, -s * 0.55, -s * 0.42, s * 1.1, s * 0.84, s * 0.1);
    // This white serves the frame, the hills and the sun alike; stroking the frame also clears its
    // path, so it is not filled in.
    white(cr);
    cairo_set_line_width(cr, s * 0.1);
    cairo_stroke(cr);
    polyPath(cr, {-s * 0.45, s * 0.32, -s * 0.12, -s * 0.08, s * 0.08, s * 0.14, s * 0.22, 0, s * 0.45, s * 0.32});
    cairo_fill(cr);
    circle(cr, s * 0.25, -s * 0.2, s * 0.1);
    cairo_fill(cr);
}
void iconWand(cairo_t* cr, double s) {
    cairo_move_to(cr, -s * 0.45, s * 0.45);
    cairo_line_to(cr, s * 0.15, -s * 0.15);
    cairo_set_line_width(cr, s * 0.14);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    white(cr);
    cairo_stroke(cr);
    // Painted after the stick so that the star lies over the end of it.
    starPath(cr, s * 0.28, -s * 0.28, s * 0.3, s * 0.12, 5, 180);
    setRgb(cr, hex(0xFFE680));
    cairo_fill(cr);
    sparkle(cr, -s * 0.3, -s * 0.35, s * 0.16);
    sparkle(cr, s * 0.45, s * 0.25, s * 0.13);
}
void iconEye(cairo_t* cr, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -s * 0.6, 0);
    // The curve reaches three quarters of its control height, so the lids rise to 0.315 s; that
    // leaves a white margin above the iris of radius 0.2 s.
    cairo_curve_to(cr, -s * 0.3, -s * 0.42, s * 0.3, -s * 0.42, s * 0.6, 0);
    cairo_curve_to(cr, s * 0.3, s * 0.42, -s * 0.3, s * 0.42, -s * 0.6, 0);
    cairo_close_path(cr);
    white(cr);
    cairo_fill(cr);
    circle(cr, 0, 0, s * 0.2);
    setRgb(cr, kMagenta);
    cairo_fill(cr);
}
void iconClose(cairo_t* cr, double s) {
    cairo_move_to(cr, -s * 0.3, -s * 0.3);
    cairo_line_to(cr, s * 0.3, s * 0.3);
    cairo_move_to(cr, s * 0.3, -s * 0.3);
    cairo_line_to(cr, -s * 0.3, s * 0.3);
    cairo_set_line_width(cr, s * 0.17);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    white(cr);
    cairo_stroke(cr);
}
void chevron(cairo_t* cr, double s) {  // points right
    // The fourth point, at x -0.05 s, notches the back, so it reads as an arrowhead and not as the
    // play triangle.
    polyPath(cr, {-s * 0.25, -s * 0.45, s * 0.35, 0, -s * 0.25, s * 0.45, -s * 0.05, 0});
    white(cr);
    cairo_fill(cr);
}

// A round button picture of w x h (design pixels) with an optional caption.
void badge(cairo_t* cr, int w, int h, Rgb base, const std::function<void(cairo_t*, double)>& icon,
           const std::string& caption = "") {
    squashed(cr, kStretch, [&] {
        // A caption sits over the disc's lower edge, in a plate as tall as a
        // phone's legible capitals need; the disc keeps clear of the top,
        // where the button above ends in its own caption.
        const double sh = h / kStretch, plateH = kLabelCap + 8;
        // Without a caption the disc takes 0.44 of the smaller side: 112 x 140 gives a height of
        // 112, a radius of 49.28 and a shadow ending at 109.3. With one, the diameter is held to
        // the height less half a plate, so the disc ends about the middle of the plate, and a
        // narrow canvas limits it through 0.42 w.
        const double r = caption.empty() ? std::min(w, static_cast<int>(sh)) * 0.44
                                         : std::min(w * 0.42, (sh - plateH * 0.5) / 2);
        const double cy = caption.empty() ? sh / 2 : r + 1;
        // The icon works with 0.95 of the radius it is given, so icon sizes here are shares of the
        // disc, not pixels.
        roundButton(cr, w / 2.0, cy, r, base, [&](double rr) { icon(cr, rr * 0.95); });
        if (!caption.empty()) {
            // The plate grows with the caption but stops 1 unit short of each side of the canvas;
            // a longer caption then has to fit in tw - 4.
            const double tw = std::min(w - 2.0, capsWidth(cr, caption, kLabelCap) + 14);
            roundRect(cr, (w - tw) / 2, sh - plateH - 0.5, tw, plateH, plateH / 2);
            setRgb(cr, kMaroon);
            cairo_fill(cr);
            capsLabel(cr, caption, w / 2.0, sh - plateH / 2 - 0.5, kLabelCap, tw - 4, kCream);
        }
    });
}

// A particle picker button: a small disc at 55 % opacity, the icon opaque.
void picker(cairo_t* cr, int w, int h, Rgb base, const std::function<void(cairo_t*, double)>& icon) {
    squashed(cr, kStretch, [&] {
        // For 116 x 146 the height is 116.8, cut to 116, and the radius becomes 35.96, clearly
        // smaller than a badge's.
        const double sh = h / kStretch, r = std::min(w, static_cast<int>(sh)) * 0.31;
        // Shadow, disc, rim and gloss are first drawn into a group and then painted once at 0.55.
        // Making each of them see-through instead would let the lower ones show through the upper.
        cairo_push_group(cr);
        // An empty icon callback, because the real icon must stay out of the group to be drawn
        // opaque afterwards.
        roundButton(cr, w / 2.0, sh / 2, r, base, [](double) {});
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.55);
        cairo_save(cr);
        cairo_translate(cr, w / 2.0, sh / 2);
        icon(cr, r * 0.95);
        cairo_restore(cr);
    });
}

// ---- backgrounds

void skyGradient(cairo_t* cr, int /*w*/, int h, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    addStop(p, 0, top);
    addStop(p, 1, bottom);
    cairo_set_source(cr, p);
    // Paints over the whole canvas, so it has to be the first call of a background.
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}
void rays(cairo_t* cr, double cx, double cy, int n, double alpha) {
    for (int k = 0; k < n; ++k) {
        // Each wedge fills half of its step, leaving an equal gap: 24 rays stand 15 degrees apart
        // and are 7.5 degrees wide.
        double a0 = k * 2 * kPi / n, a1 = a0 + kPi / n;
        cairo_move_to(cr, cx, cy);
        // 1500 lies beyond the canvas corners from the centres used here, so the outer ends of the
        // rays stay out of sight.
        cairo_line_to(cr, cx + std::cos(a0) * 1500, cy + std::sin(a0) * 1500);
        cairo_line_to(cr, cx + std::cos(a1) * 1500, cy + std::sin(a1) * 1500);
        cairo_close_path(cr);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
}
void mandala(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
    for (int ring = 0; ring < 3; ++ring) {
        // Rings have 100, 72 and 44 percent of the radius, with 12, 16 and 20 petals, each ring
        // turned 7 degrees further. They go from large to small, so the inner ones stay visible.
        double rr = r * (1 - ring * 0.28);
        int n = 12 + ring * 4;
        for (int k = 0; k < n; ++k) petalPath(cr, cx, cy, rr, rr * 0.18, k * 360.0 / n + ring * 7);
        // A ring's petals are filled as one path, so where they overlap the transparency does not
        // build up; it does between rings.
        setRgb(cr, lighten(c, ring * 0.2), alpha);
        cairo_fill(cr);
    }
    circle(cr, cx, cy, r * 0.18);
    setRgb(cr, lighten(c, 0.5), alpha);
    cairo_fill(cr);
}
void garland(cairo_t* cr, double x0, double x1, double y, double sag, Rgb a, Rgb b) {
    for (int k = 0; k <= 24; ++k) {
        // 4 t (1 - t) is 0 at both ends and 1 in the middle, so sag is the depth of the lowest
        // bead: y 20 with sag 70 puts it at y 90.
        double t = k / 24.0, x = x0 + (x1 - x0) * t, yy = y + sag * 4 * t * (1 - t);
        circle(cr, x, yy, 11);
        fillRadial(cr, k % 2 ? a : b, x, yy, 11, 0.3, 0.3);
        // Empties the path so that the next bead starts on its own.
        cairo_new_path(cr);
    }
}
void hangingStrings(cairo_t* cr, int w, Rgb a, Rgb b) {
    for (int k = 0; k < 7; ++k) {
        // Seven strings from x 40 to w - 40. Odd ones carry nine beads and even ones seven, so
        // their last beads hang at y 174 and y 134.
        double x = 40 + k * (w - 80) / 6.0;
        for (int j = 0; j < 7 + (k % 2) * 2; ++j) {
            circle(cr, x, 14 + j * 20, 8);
            fillRadial(cr, j % 2 ? a : b, x, 14 + j * 20, 8, 0.3, 0.3);
            cairo_new_path(cr);
        }
    }
}
void stars(cairo_t* cr, int w, int h, int n, std::uint64_t seed, double maxY) {
    // The seed fixes the picture, and so do the number and order of the draws: an extra rng call
    // shifts the stars that follow.
    Rng rng(seed);
    for (int k = 0; k < n; ++k) {
        // The draws are made in separate initialisers, which C++ evaluates from left to right; as
        // arguments of one call their order would be unspecified. maxY is a share of the height,
        // not a coordinate.
        double x = rng.range(0, w), y = rng.range(0, h * maxY), r = rng.range(1, 3.5);
        if (k % 7 == 0) sparkle(cr, x, y, r * 3, 0.9);
        else {
            circle(cr, x, y, r * 0.6);
            cairo_set_source_rgba(cr, 1, 1, 1, rng.range(0.4, 0.95));
            cairo_fill(cr);
        }
    }
}
void arches(cairo_t* cr, int w, int h, Rgb wall, Rgb trim) {
    for (int k = 0; k < 3; ++k) {
        // For w = 768 the arches are 213.3 wide at steps of 256, which leaves pillars of about 43
        // between them.
        double x = k * w / 3.0 + w / 6.0, aw = w / 3.6, top = h * 0.18;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, x - aw / 2, h);
        cairo_line_to(cr, x - aw / 2, top + aw * 0.6);
        // The two curves meet in a point 0.15 aw above top; at h = 1024 that is y 184.3 - 32 =
        // 152.3.
        cairo_curve_to(cr, x - aw / 2, top + aw * 0.1, x - aw * 0.1, top, x, top - aw * 0.15);
        cairo_curve_to(cr, x + aw * 0.1, top, x + aw / 2, top + aw * 0.1, x + aw / 2, top + aw * 0.6);
        // The sides run down to the canvas' lower edge; callers draw the floor afterwards, which
        // hides the feet.
        cairo_line_to(cr, x + aw / 2, h);
        cairo_close_path(cr);
        setRgb(cr, wall, 0.55);
        cairo_fill_preserve(cr);
        setRgb(cr, trim, 0.8);
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
    }
}
void floor(cairo_t* cr, int w, int h, double y, Rgb c) {
    // Opaque from y down to the bottom edge, so things standing behind the floor come before this
    // call and things lying on it after.
    cairo_rectangle(cr, 0, y, w, h - y);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, h);
    addStop(p, 0, lighten(c, 0.2));
    addStop(p, 1, darken(c, 0.3));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}
void lanterns(cairo_t* cr, int w, std::uint64_t seed) {
    Rng rng(seed);
    for (int k = 0; k < 8; ++k) {
        double x = rng.range(30, w - 30), y = rng.range(40, 300), r = rng.range(14, 26);
        // The glow fades to nothing at three times the lantern's radius, exactly where the circle
        // filled below ends, so no edge shows.
        cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r * 3);
        addStop(g, 0, hex(0xFFD27A), 0.6);
        addStop(g, 1, hex(0xFFD27A), 0);
        cairo_set_source(cr, g);
        circle(cr, x, y, r * 3);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        ellipse(cr, x, y, r * 0.8, r);
        fillRadial(cr, hex(0xFF9A3C), x, y, r, 0.5, 0.2);
        cairo_new_path(cr);
    }
}

void background(cairo_t* cr, int kind) {
    const int w = 768, h = 1024;
    // The kinds are positions in the fullNames list of addScreens. An unknown kind paints nothing
    // and leaves the canvas transparent.
    switch (kind) {
    case 0:  // home: warm rays, mandala, garlands
        skyGradient(cr, w, h, hex(0xFFC2D4), hex(0xE8457A));
        rays(cr, w / 2.0, h * 0.85, 24, 0.08);
        mandala(cr, w / 2.0, h * 0.2, 260, hex(0xFFE0EA), 0.35);
        hangingStrings(cr, w, hex(0xF7A21B), hex(0xE8306A));
        stars(cr, w, h, 40, 3, 1.0);
        break;
    case 1:  // level: starry night
        skyGradient(cr, w, h, hex(0x1E0F4A), hex(0x8A2D7E));
        stars(cr, w, h, 160, 9, 0.9);
        circle(cr, 620, 140, 60);
        fillRadial(cr, hex(0xFFF3C8), 620, 140, 60, 0.4, 0.1);
        cairo_new_path(cr);
        // The crescent is a full moon partly covered by a disc shifted by (24, -14). That disc has
        // a flat colour close to the sky gradient at this height, so it needs changing along with
        // the sky.
        circle(cr, 644, 126, 54);
        setRgb(cr, hex(0x261456));
        cairo_fill(cr);
        for (int k = 0; k < 5; ++k) {
            double x = 80 + k * 160;
            // The centres lie 40 below the canvas, so just the upper parts rise into view like a
            // row of blossoms.
            mandala(cr, x, h + 40, 200, hex(0xB04D9A), 0.25);
        }
        break;
    case 2:  // make-up studio: vanity mirror with lights
    {
        skyGradient(cr, w, h, hex(0xFCE4EC), hex(0xF5B8CB));
        // Stripes of 28 at steps of 56, half painted and half left as they are; fourteen steps
        // make 784, enough to cross the width of 768.
        for (int k = 0; k < 14; ++k) {
            cairo_rectangle(cr, k * 56, 0, 28, h);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
            cairo_fill(cr);
        }
        // A corner radius of 300 on a width of 600 turns the top of the mirror into a half circle
        // centred at (384, 390).
        roundRect(cr, 84, 90, 600, 760, 300);
        setRgb(cr, hex(0xFFF6F8));
        cairo_fill_preserve(cr);
        setRgb(cr, kGold);
        cairo_set_line_width(cr, 16);
        cairo_stroke(cr);
        for (int k = 0; k < 16; ++k) {
            // Sixteen bulbs, 12 degrees apart, run from pi to 2 pi, which is the upper half
            // because y points down. They share the centre of the mirror's top and stand 30
            // outside its edge of radius 300: the first is at (54, 390), the last at (714, 390).
            double a = kPi + k * kPi / 15;
            double x = 384 + std::cos(a) * 330, y = 390 + std::sin(a) * 330;
            circle(cr, x, y, 13);
            fillRadial(cr, hex(0xFFF3C0), x, y, 13, 0.6, 0.1);
            cairo_new_path(cr);
        }
        garland(cr, 0, 768, 20, 70, hex(0xF7A21B), hex(0xFFD23F));
        floor(cr, w, h, 860, hex(0xD9779A));
        break;
    }
    case 3:  // loading: soft rose with a mandala
        skyGradient(cr, w, h, hex(0xFFE3EC), hex(0xF28DB0));
        mandala(cr, w / 2.0, h * 0.45, 360, hex(0xFFFFFF), 0.25);
        stars(cr, w, h, 50, 17, 1.0);
        break;
    case 4:  // capture cover: a bright flash
    {
        skyGradient(cr, w, h, hex(0xFFFFFF), hex(0xFFE6EF));
        cairo_save(cr);
        cairo_translate(cr, w / 2.0, h / 2.0);
        // The scaling enlarges the 60 unit button to a radius of 144, with rim, shadow and icon
        // growing along.
        cairo_scale(cr, 2.4, 2.4);
        roundButton(cr, 0, 0, 60, kRose, [&](double r) { iconCamera(cr, r); });
        cairo_restore(cr);
        break;
    }
    case 5:  // share backdrop: palace arch frame
        skyGradient(cr, w, h, hex(0x7A1635), hex(0xC8173F));
        mandala(cr, w / 2.0, h / 2.0, 520, hex(0xF2B632), 0.2);
        stars(cr, w, h, 80, 23, 1.0);
        text(cr, "Velmora", w / 2.0, 60, 52, hex(0xFFE08A), kMaroon, 6, true);
        break;
    default:
        break;
    }
}

void dressupBackground(cairo_t* cr, int i) {
    const int w = 768, h = 1024;
    // Numbers run from 1 to 9, matching the file names; anything outside 1 to 8 gets the
    // courtyard.
    switch (i) {
    case 1:  // palace hall
        skyGradient(cr, w, h, hex(0xFFF1D6), hex(0xE8C48A));
        arches(cr, w, h, hex(0xFFFFFF), hex(0xD4A23A));
        floor(cr, w, h, 820, hex(0xC9965A));
        break;
    case 2:  // mandap with marigolds
        skyGradient(cr, w, h, hex(0xFFD8E4), hex(0xF06A8E));
        rays(cr, w / 2.0, 300, 20, 0.07);
        // Each garland starts 34 lower and sags 20 less than the one before, so the lowest beads
        // hang at y 140, 154, 168 and 182 and the strands draw together in the middle.
        for (int k = 0; k < 4; ++k) garland(cr, -20, w + 20, 20 + k * 34.0, 120 - k * 20, hex(0xF7A21B), hex(0xFFD23F));
        // One pillar at each side, centred at x 60 and w - 60. They are drawn after the garlands,
        // so they cover their ends, and before the floor, which covers their feet.
        for (int s = 0; s < 2; ++s) {
            double x = s ? w - 60 : 60;
            cairo_rectangle(cr, x - 22, 100, 44, h - 100);
            fillGold(cr, x - 22, 0, x + 22, 0, hex(0xE0A030));
            cairo_new_path(cr);
        }
        floor(cr, w, h, 840, hex(0xB0205E));
        break;
    case 3:  // lotus pond at dusk
        skyGradient(cr, w, h, hex(0xFF9E7A), hex(0x7A3E9D));
        circle(cr, w / 2.0, 560, 140);
        setRgb(cr, hex(0xFFD9A0), 0.8);
        cairo_fill(cr);
        // The water starts at y 640 while the sun reaches down to 700, so this call makes it look
        // half sunk.
        floor(cr, w, h, 640, hex(0x3A6EA5));
        // k % 3 spreads the flowers over three rows at y 700, 790 and 880.
        for (int k = 0; k < 9; ++k) flower(cr, 60 + k * 85, 700 + (k % 3) * 90, 26, 8, hex(0xF6A5C0), hex(0xF7D35C), k * 9.0);
        break;
    case 4:  // night with lanterns
        skyGradient(cr, w, h, hex(0x0F1A4A), hex(0x3B1E6E));
        stars(cr, w, h, 120, 31, 0.8);
        lanterns(cr, w, 41);
        floor(cr, w, h, 860, hex(0x2A1850));
        break;
    case 5:  // rose garden
        skyGradient(cr, w, h, hex(0xBFE8FF), hex(0xE9F7D8));
        floor(cr, w, h, 700, hex(0x6DBB5A));
        for (int k = 0; k < 26; ++k) {
            // A generator of its own for each rose means that one rose's draws do not affect the
            // next, and the count can change without moving the others.
            Rng rng(static_cast<std::uint64_t>(k) + 50);
            double x = rng.range(0, w), y = rng.range(640, 1000);
            rose(cr, x, y, rng.range(14, 26), k % 3 ? hex(0xE8306A) : hex(0xFF9EB5));
        }
        break;
    case 6:  // royal curtains and chandelier
        skyGradient(cr, w, h, hex(0x5A0E22), hex(0x9C1B3A));
        for (int k = 0; k < 12; ++k) {
            cairo_rectangle(cr, k * 64, 0, 32, h);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.12);
            cairo_fill(cr);
        }
        for (int k = 0; k < 9; ++k) {
            // Angles from 0.1 pi to 0.9 pi have a positive sine, which with y down means below the
            // centre: the gems follow the lower half of a flat ellipse, the fifth hanging lowest
            // at y 180.
            double a = kPi * 0.1 + k * kPi * 0.1;
            double x = w / 2.0 + std::cos(a) * 160, y = 120 + std::sin(a) * 60;
            gem(cr, x, y, 9, hex(0xFFF1C0), GemCut::Drop, 180);
        }
        floor(cr, w, h, 860, hex(0x3E0A18));
        break;
    case 7:  // sunset terrace
        skyGradient(cr, w, h, hex(0xFF7E5F), hex(0xFEB47B));
        circle(cr, w / 2.0, 620, 170);
        setRgb(cr, hex(0xFFE29A), 0.85);
        cairo_fill(cr);
        // The hills are drawn over the lower part of the sun, and the terrace floor from y 820
        // then covers their base.
        polyPath(cr, {0, 700, 180, 560, 360, 680, 540, 540, 768, 690, 768, 1024, 0, 1024});
        setRgb(cr, hex(0xA24A6A));
        cairo_fill(cr);
        floor(cr, w, h, 820, hex(0xE3B08A));
        break;
    case 8:  // pastel stage with fairy lights
        skyGradient(cr, w, h, hex(0xE8D9FF), hex(0xFFD9EC));
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k <= 16; ++k) {
                // Seventeen lights, 48 apart, reach from edge to edge. Adding row to the angle
                // shifts the wave a little in each row, so the four do not run in step.
                double x = k * 48.0, y = 60 + row * 70 + 30 * std::sin(k * 0.6 + row);
                circle(cr, x, y, 6);
                fillRadial(cr, hsv(k * 40.0 + row * 20, 0.5, 1), x, y, 6, 0.6, 0.1);
                cairo_new_path(cr);
            }
        floor(cr, w, h, 840, hex(0xC9A4E8));
        break;
    default:  // 9: teal courtyard with lamps
        skyGradient(cr, w, h, hex(0xB2F0E6), hex(0x2BA39A));
        arches(cr, w, h, hex(0xE8FFF8), hex(0xF2B632));
        for (int k = 0; k < 7; ++k) {
            double x = 60 + k * 108;
            ellipse(cr, x, 900, 24, 10);
            setRgb(cr, hex(0xB8742A));
            cairo_fill(cr);
            dropPath(cr, x, 910, 7, 18, 270);
            setRgb(cr, hex(0xFFB020));
            cairo_fill(cr);
        }
        // The floor begins at 940, below the lamps, whose bowls end at y 910, so drawing it last
        // does not hide them.
        floor(cr, w, h, 940, hex(0x1E6F68));
        break;
    }
}

}  // namespace

// Names given here become file names and have to be unique among the other families as well: main
// stops when a name is registered twice.
void addScreens(Registry& r) {
    // The order matters: the position in this list is the kind that background() draws, so an
    // entry moved here gets another picture.
    const char* fullNames[] = {"Bg_Home_Screen.png", "LS_bg.png", "makeup_Bg.png", "loading_bg.png", "Loading_screen.png",
                               "Zaraz.png"};
    for (int k = 0; k < 6; ++k) r.fixed(fullNames[k], "backgrounds", 768, 1024, [k](cairo_t* cr) { background(cr, k); });
    for (int i = 1; i <= 9; ++i)
        r.fixed(numbered("dressup_Bg%d.png", i), "dressup_Bg", 768, 1024, [i](cairo_t* cr) { dressupBackground(cr, i); });

    r.fixed("Splash_Screen.png", "backgrounds", 768, 1024, [](cairo_t* cr) {
        skyGradient(cr, 768, 1024, hex(0xFFD0DD), hex(0xC8173F));
        rays(cr, 384, 460, 28, 0.08);
        mandala(cr, 384, 460, 300, hex(0xFFE8A0), 0.45);
        // A gold heart of size 110 is followed by a rose one of 92 at the same point; what remains
        // uncovered is the gold rim.
        heartPath(cr, 384, 470, 110, false);
        fillGold(cr, 270, 360, 500, 580);
        cairo_new_path(cr);
        heartPath(cr, 384, 470, 92, false);
        setRgb(cr, kRose);
        cairo_fill(cr);
        text(cr, "V", 384, 462, 120, kCream, kMaroon, 6, true);
        text(cr, "Velmora", 384, 720, 104, hex(0xFFE08A), kMaroon, 10, true);
        text(cr, "Bridal Make-up & Dress-up", 384, 800, 34, kCream, kMaroon, 5);
        stars(cr, 768, 1024, 60, 77, 1.0);
    });
    r.fixed("image_Frame.png", "popup", 768, 1024, [](cairo_t* cr) {
        // Two nested outlines under the even-odd rule fill just the band between them, so the
        // middle of the frame stays transparent and the photo can show there.
        cairo_rectangle(cr, 0, 0, 768, 1024);
        roundRect(cr, 34, 34, 700, 956, 30);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        fillGold(cr, 0, 0, 768, 1024, hex(0xE6A52A));
        cairo_new_path(cr);
        // The fill rule is part of the drawing state; it is put back before the flowers and gems,
        // whose shapes may overlap themselves.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        roundRect(cr, 34, 34, 700, 956, 30);
        setRgb(cr, kMaroon);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        for (int k = 0; k < 4; ++k) {
            // k % 2 picks left or right and k / 2 top or bottom, so k = 3 is the lower right
            // corner at (740, 996).
            double x = (k % 2) ? 740 : 28, y = (k / 2) ? 996 : 28;
            flower(cr, x, y, 30, 8, hex(0xE8306A), hex(0xFFE08A), k * 10.0);
        }
        // Eleven gems, 64 apart, leave out the corners where the flowers sit. y 17 and 1007 are
        // the middle of the 34 wide band.
        for (int k = 1; k < 12; ++k) {
            gem(cr, k * 64.0, 17, 6, bride::gemColour(k), GemCut::Round);
            gem(cr, k * 64.0, 1007, 6, bride::gemColour(k + 3), GemCut::Round);
        }
    });

    // Home screen
    r.fixed("Game_Title.png", "buttons", 620, 250, [](cairo_t* cr) {
        squashed(cr, kStretch, [&] {
            text(cr, "Velmora", 310, 92, 118, hex(0xFFD45C), kMaroon, 14, true);
            // The same word again with an outline width of 0, so the letters lie clean over the
            // broad outline of the first pass.
            text(cr, "Velmora", 310, 92, 118, hex(0xFFD45C), {1, 1, 1}, 0, true);
            roundRect(cr, 100, 148, 420, 48, 24);
            setRgb(cr, kMagenta);
            cairo_fill(cr);
            text(cr, "BRIDAL STUDIO", 310, 172, 31, kCream, kMagenta, 0);
            sparkle(cr, 80, 40, 20);
            sparkle(cr, 560, 150, 16);
        });
    });
    // Canvases hug what they show: a picture's box is its control's hit box.
    r.fixed("img_btn_Play.png", "buttons", 280, 140, [](cairo_t* cr) {
        squashed(cr, kStretch, [&] {
            pillButton(cr, 4, 1, 270, 104, kRose);
            cairo_save(cr);
            // The disc has its centre at x 58 and a radius of 31, so it ends at x 89, the number
            // used for placing the word below.
            cairo_translate(cr, 58, 53);
            circle(cr, 0, 0, 31);
            setRgb(cr, kMagenta);
            cairo_fill(cr);
            iconPlay(cr, 37);
            cairo_restore(cr);
            // The word starts a clear gap to the right of the disc.
            const double size = 50, w = textWidth(cr, "PLAY", size);
            // The word is centred at 176 as long as it is no wider than 142; a wider one moves
            // right so that it still starts 16 after the disc's edge at 89.
            text(cr, "PLAY", std::max(176.0, 89 + 16 + w / 2), 53, size, kCream, kMaroon, 6);
        });
    });
    r.fixed("img_btn_Sound_On.png", "buttons", 112, 140, [](cairo_t* cr) {
        badge(cr, 112, 140, kRose, [](cairo_t* c, double s) { iconSpeaker(c, s, true); });
    });
    // Same canvas size as the picture for sound on, so swapping one for the other moves nothing.
    r.fixed("img_btn_Sound_Off.png", "buttons", 112, 140, [](cairo_t* cr) {
        badge(cr, 112, 140, hex(0x9A8A96), [](cairo_t* c, double s) { iconSpeaker(c, s, false); });
    });
    // Wider than its disc: nothing stands beside it, and its two words fit
    // at a phone's legible height little squeezed; 166 keeps the finished
    // look's button (centre x 85) inside the screen.
    r.fixed("img_btn_moreapp.png", "buttons", 166, 136,
            [](cairo_t* cr) { badge(cr, 166, 136, hex(0x7B4BB7), iconGrid, "MORE APPS"); });
    // With no caption the disc may use the full height: 136 / 1.25 = 108.8, cut to 108, gives a
    // radius of 47.5.
    r.fixed("homeBtn.png", "buttons", 110, 136, [](cairo_t* cr) { badge(cr, 110, 136, kRose, iconHome); });
    r.fixed("btn_menu_btn.png", "buttons", 110, 136, [](cairo_t* cr) { badge(cr, 110, 136, kRose, iconMenu); });
    r.fixed("btn_done.png", "buttons", 120, 136,
            [](cairo_t* cr) { badge(cr, 120, 136, hex(0x2BA36A), iconCheck, "DONE"); });
    r.fixed("btn_mainShare.png", "buttons", 120, 136,
            [](cairo_t* cr) { badge(cr, 120, 136, hex(0x2B86C8), iconShare, "SHARE"); });
    r.fixed("btn_Camera.png", "buttons", 120, 136,
            [](cairo_t* cr) { badge(cr, 120, 136, kRose, iconCamera, "PHOTO"); });
    r.fixed("btn_bgchange.png", "buttons", 120, 136,
            [](cairo_t* cr) { badge(cr, 120, 136, hex(0xE8891A), iconPicture, "SCENE"); });
    r.fixed("imgparticles_Btn.png", "buttons", 120, 136,
            [](cairo_t* cr) { badge(cr, 120, 136, hex(0x7B4BB7), iconWand, "MAGIC"); });
    // The toggle sits on the bar's top edge: its disc is drawn at the top of a
    // taller canvas, so it shows whole above the bar; the canvas ends below
    // the colour slider's lowest reach and above the first category button.
    r.fixed("all_btn_hide_Show.png", "buttons", 90, 136, [](cairo_t* cr) {
        // Centre y 32 and radius 30 put the disc between 2 and 62 units, pixels 2.5 to 77.5 of 136
        // at a stretch of 1.25; below its shadow the canvas is empty.
        squashed(cr, kStretch, [&] { roundButton(cr, 44, 32, 30, hex(0x7B4BB7), [&](double s) { iconEye(cr, s * 0.95); }); });
    });
    r.fixed("nextBtn.png", "buttons", 170, 120, [](cairo_t* cr) {
        squashed(cr, kStretch, [&] {
            pillButton(cr, 6, 14, 158, 66, hex(0x2BA36A));
            text(cr, "NEXT", 72, 47, 31, kCream, hex(0x135C38), 4);
            cairo_save(cr);
            cairo_translate(cr, 136, 47);
            chevron(cr, 34);
            cairo_restore(cr);
        });
    });
    // The item panel's close: narrow enough to stay clear of the accessory
    // panel's reset beside it, taller (transparent above and below) for the
    // finger, as far as the next arrow below it allows.
    r.fixed("dresspanel_close_icon.png", "buttons", 58, 104, [](cairo_t* cr) {
        // 15 + 74 + 15 = 104: equal transparent strips above and below the badge. The shift is in
        // picture pixels, since it comes before badge stretches y.
        cairo_translate(cr, 0, 15);
        badge(cr, 58, 74, hex(0xD93A4A), iconClose);
    });
    // The popup's close stands 355 right of the centre: 56 wide keeps it
    // inside the screen; it is taller than it shows, for the finger.
    r.fixed("PA_close.png", "popup", 56, 120, [](cairo_t* cr) {
        // Again equal strips: 16 + 88 + 16 = 120.
        cairo_translate(cr, 0, 16);
        badge(cr, 56, 88, hex(0xD93A4A), iconClose);
    });
    r.fixed("visit_Share_1.png", "popup", 240, 110, [](cairo_t* cr) {
        squashed(cr, kStretch, [&] {
            pillButton(cr, 8, 10, 224, 66, hex(0x2B86C8));
            cairo_save(cr);
            cairo_translate(cr, 52, 43);
            iconShare(cr, 34);
            cairo_restore(cr);
            text(cr, "SHARE", 142, 43, 32, kCream, hex(0x184F80), 4);
        });
    });
    // A flat see-through sheet; the alpha is in the picture itself.
    r.fixed("img_transparent_black.png", "popup", 400, 660, [](cairo_t* cr) {
        cairo_set_source_rgba(cr, 0.08, 0.02, 0.06, 0.7);
        cairo_paint(cr);
    });
    // The page arrows take touches in a transparent margin round the disc:
    // 74 across (as far as the category cards beside the bar's arrows allow),
    // 96 along, where nothing else stands.
    r.fixed("imgpanel_prevNext.png", "buttons", 74, 96, [](cairo_t* cr) {
        cairo_translate(cr, 5, 12);
        // The shift of 5 and 12 puts the disc at x 8 to 64 and y 15.3 to 77.5, leaving margins for
        // its shadow inside the 74 x 96 canvas.
        squashed(cr, 1.11, [&] { roundButton(cr, 31, 31, 28, kRose, [&](double s) { chevron(cr, s * 1.1); }); });
    });
    // The four arrows stand 50 apart across and 41 along: 44 x 56 each
    // keeps them apart from one another and from the colour slider beside them.
    r.fixed("img_extracontrol_Btn.png", "panels", 44, 56, [](cairo_t* cr) {
        cairo_translate(cr, 0, 3);
        // The shadow ends at x 21 + 2 + 19.5 = 42.5, just within the 44 wide canvas, so there is
        // little room for a larger disc.
        squashed(cr, 1.11, [&] { roundButton(cr, 21, 21, 19.5, hex(0x7B4BB7), [&](double s) { chevron(cr, s * 1.1); }); });
    });
    // Entry 0 is a filler, so the button number can index the list directly. Being static, the
    // list outlives this function, whose drawing functions read it later without capturing it.
    static const char* extraWords[] = {"", "BIGGER", "SMALLER", "TURN", "TURN", "RESET"};
    // The buttons take touches in a transparent margin above and below what
    // they show (96 tall), for the finger: 118 is 94 units in the layer.
    constexpr int kExtraH = 118;
    for (int i = 1; i <= 5; ++i)
        // Reset is narrower: the item panel's close button stands beside it.
        r.fixed(numbered("img_extrapanelitem%d.png", i), "img_extrapanelitem", i == 5 ? 72 : 84, kExtraH, [i](cairo_t* cr) {
            // (118 - 96) / 2 = 11 pixels of transparent margin above and below. The 96 here must
            // match the height given to badge.
            cairo_translate(cr, 0, (kExtraH - 96) / 2.0);
            // The width has to repeat the choice made for the canvas above, 72 for reset and 84
            // otherwise, or the disc and its caption leave the middle.
            badge(cr, i == 5 ? 72 : 84, 96, i == 5 ? hex(0xE8891A) : kRose,
                  [i](cairo_t* c, double s) {
                      cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
                      cairo_set_line_width(c, s * 0.16);
                      white(c);
                      // 1 is a plus and 2 a minus: both draw the horizontal bar, and 1 adds the
                      // upright one.
                      if (i <= 2) {
                          cairo_move_to(c, -s * 0.4, 0);
                          cairo_line_to(c, s * 0.4, 0);
                          if (i == 1) {
                              cairo_move_to(c, 0, -s * 0.4);
                              cairo_line_to(c, 0, s * 0.4);
                          }
                          cairo_stroke(c);
                      } else {
                          // 3 turns clockwise; 4 and 5 share the opposite arrow and differ by
                          // caption, colour and width.
                          bool cw = i == 3;
                          cairo_new_sub_path(c);
                          // With y down, growing angles run clockwise on the screen. This arc
                          // sweeps 4 radians, from -2.6 to 1.4; the other branch goes backwards
                          // from -0.5 to 1.7 - 2 pi, about 4.08 radians. Both leave a gap at the
                          // side.
                          if (cw) cairo_arc(c, 0, 0, s * 0.38, -2.6, 1.4);
                          else cairo_arc_negative(c, 0, 0, s * 0.38, -0.5, 1.7);
                          cairo_stroke(c);
                          // The angle at which the arc above ended, so the arrowhead sits on its
                          // end; it has to change with the arc's limits.
                          double a = cw ? 1.4 : 1.7;
                          double x = std::cos(a) * s * 0.38, y = std::sin(a) * s * 0.38;
                          // Mirrors the arrowhead: near the bottom of the circle a clockwise turn
                          // moves left, so the tip lies at x - 0.22 s, and for the other direction
                          // at x + 0.22 s.
                          double d = cw ? 1 : -1;
                          polyPath(c, {x - d * s * 0.22, y - s * 0.05, x + d * s * 0.12, y + s * 0.2, x + d * s * 0.1, y - s * 0.24});
                          cairo_fill(c);
                      }
                  },
                  extraWords[i]);
        });

    // Category buttons of the make-up bar: the item itself and its name.
    static const char* words[] = {"", "HAIR", "EYES", "LASHES", "SHADOW", "BLUSH", "LIPS", "TIARA", "EARRINGS",
                                  "NOSE RING", "TIKKA", "BINDI", "NECKLACE"};
    using namespace bride;
    // c is at once the number in the file name, the index of the caption and the case of the
    // switch below, so the three have to be kept in step.
    for (int c = 1; c <= 12; ++c)
        r.fixed(numbered("makeup_panelitem%d.png", c), "makeup_panelitem", 196, 120, [c](cairo_t* cr) {
            // Windows onto the face (width 2.55 x height fills the card).
            static const Box eyes{kCx - 145, 522, kCx + 145, 636, false};
            // 300 x 118 gives a ratio of 2.54. The boxes are in the bride's space with y up, so
            // the second number is the lower edge.
            static const Box cheeks{kCx - 150, 420, kCx + 150, 538, false};
            static const Box mouth{kCx - 80, 410, kCx + 80, 473, false};
            static const Box nose{kCx - 68, 452, kCx + 124, 527, false};
            static const Box brows{kCx - 115, 590, kCx + 115, 680, false};
            // 0 leaves out shadow, blush, ring and bindi, but for lash and lip it means the
            // default piece, which is always drawn. Inside, nose is the ring's number and hides
            // the box of that name.
            auto face = [](int lash, int shadow, int blushI, int lip, int nose, int bindiI) {
                // Captures by value, because the returned function is used after face's parameters
                // are gone.
                return [=](cairo_t* x) {
                    eyeWhite(x);
                    // The lashes' own button shows eyeball 0 in place of 3. Whites and eyeballs go
                    // before the head, so the face covers what lies outside the eye openings.
                    eyeball(x, lash == 2 ? 0 : 3);
                    head(x);
                    if (shadow) eyeshadow(x, shadow);
                    eyelash(x, lash);
                    lips(x, lip);
                    if (blushI) blush(x, blushI);
                    if (nose) noseRing(x, nose);
                    if (bindiI) bindi(x, bindiI);
                };
            };
            // Three portraits side by side.
            auto hairs = [](cairo_t* x) {
                static const int styles[] = {2, 1, 20};
                for (int k = 0; k < 3; ++k) {
                    cairo_save(x);
                    // Shifts of -500, 0 and 500 keep the three heads apart.
                    cairo_translate(x, (k - 1) * 500.0, 0);
                    eyeWhite(x);
                    eyeball(x, 0);
                    head(x);
                    eyelash(x, 0);
                    lips(x, 0);
                    hair(x, styles[k]);
                    cairo_restore(x);
                }
            };
            // The pair of earrings drawn close together.
            auto earPair = [](cairo_t* x) {
                for (int s = -1; s <= 1; s += 2) {
                    cairo_save(x);
                    // Moves the left half 226 to the right. The clip set next is in the moved
                    // space, so it travels along and still cuts at the face's middle, which leaves
                    // one earring per pass.
                    if (s < 0) cairo_translate(x, 226, 0);
                    cairo_rectangle(x, s < 0 ? kCx - 400 : kCx, 0, 400, 1000);
                    cairo_clip(x);
                    earrings(x, 1);
                    cairo_restore(x);
                }
            };
            // 740 is the outer portraits' shift of 500 plus 240 for half a head with its hair.
            static const Box hairBox{kCx - 740, 330, kCx + 740, 962, false};
            // The cases yield closures of different types; std::function gives them one type to be
            // stored in.
            std::function<void(cairo_t*)> fn;
            // Stays null for pieces shown on their own. The boxes it can point to are static, so
            // the pointer remains valid.
            const Box* box = nullptr;
            bool window = true;
            switch (c) {
            case 1: fn = hairs; box = &hairBox; window = false; break;
            case 2: fn = face(0, 0, 0, 0, 0, 0); box = &eyes; break;
            case 3: fn = face(2, 0, 0, 0, 0, 0); box = &eyes; break;
            case 4: fn = face(0, 5, 0, 0, 0, 0); box = &eyes; break;
            case 5: fn = face(0, 0, 3, 0, 0, 0); box = &cheeks; break;
            case 6: fn = face(0, 0, 0, 1, 0, 0); box = &mouth; break;
            case 7: fn = [](cairo_t* x) { tiara(x, 1); }; window = false; break;
            case 8: fn = earPair; window = false; break;
            case 9: fn = face(0, 0, 0, 0, 1, 0); box = &nose; break;
            case 10: fn = [](cairo_t* x) { tikka(x, 1); }; window = false; break;
            case 11: fn = face(0, 0, 0, 0, 0, 1); box = &brows; break;
            default: fn = [](cairo_t* x) { necklace(x, 1); }; window = false; break;
            }
            // Called within the drawing function, so fn, which lives on the stack, lasts long
            // enough.
            categoryCard(cr, 196, 120, words[c], fn, box, window);
        });

    // Panels
    r.fixed("spaPanel.png", "panels", 768, 360, [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 0, 40);
        // The control points at y 0 pull the edge up to y 10 in the middle, three quarters of the
        // way from 40.
        cairo_curve_to(cr, 200, 0, 568, 0, 768, 40);
        cairo_line_to(cr, 768, 360);
        cairo_line_to(cr, 0, 360);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 360);
        addStop(p, 0, hex(0xE8457A));
        addStop(p, 1, hex(0x8E1848));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        // The top curve is traced again by itself, so the gold runs along the upper edge and not
        // round the sides and bottom.
        cairo_move_to(cr, 0, 40);
        cairo_curve_to(cr, 200, 0, 568, 0, 768, 40);
        strokeGold(cr, 10, kGold);
        cairo_new_path(cr);
        for (int k = 0; k < 24; ++k) {
            double x = 16 + k * 32.5;
            // Follows the top edge with x / 768 standing in for the curve's parameter, 14 below
            // it. In the middle that is 40 - 30 + 14 = 24, and the flower sits 6 lower at 30. If
            // the curve's ends or controls change, this has to follow.
            double y = 40 - 40 * 4 * (x / 768) * (1 - x / 768) * 0.75 + 14;
            flower(cr, x, y + 6, 7, 5, hex(0xFFE08A), kRose, k * 13.0);
        }
    });
    r.fixed("makeup_sidepanel.png", "panels", 154, 730, [](cairo_t* cr) {
        // The shape ends at x 176 on a canvas of 154, so its right-hand corners and rim are cut
        // off and the panel closes with a straight edge.
        roundRect(cr, 6, 4, 170, 722, 40);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 154, 0);
        addStop(p, 0, hex(0xF06A96), 0.92);
        addStop(p, 1, hex(0xB0205E), 0.92);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        strokeGold(cr, 8, kGold);
        cairo_new_path(cr);
    });
    // The same card that the make-up lists without frames draw into their own thumbnails, at the
    // same size, so both kinds of list match.
    r.fixed("makeup_normalobjectpanel.png", "panels", kFrameW, kFrameH, [](cairo_t* cr) { frameCard(cr, kFrameW, kFrameH); });
    // The accessory panel hugs its controls: a bar just around the buttons and
    // their labels, a round end behind the arrows. The bar's top stays under
    // the make-up bride's chin, its lower edge above the category cards, its
    // right end left of an item panel's close button, the round end right of
    // the colour slider.
    r.fixed("img_extraPanel.png", "panels", 660, 196, [](cairo_t* cr) {
        // Traces bar and round end as one path. It is called twice, since the stroke and the fill
        // each need the whole outline.
        auto shape = [cr] {
            roundRect(cr, 158, 38, 448, 110, 34);
            // Keeps the ellipse from being joined to the bar by a line.
            cairo_new_sub_path(cr);
            ellipse(cr, 106, 95, 76, 80);
        };
        // The group gives the replacing fill below a surface of its own, and popping it also
        // brings back the earlier operator and fill rule.
        cairo_push_group(cr);
        shape();
        strokeGold(cr, 8, kGold);
        cairo_new_path(cr);
        shape();
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 15, 0, 175);
        addStop(p, 0, hex(0xFFF1F6), 0.95);
        addStop(p, 1, hex(0xF7B6CC), 0.95);
        cairo_set_source(cr, p);
        // SOURCE replaces what is there instead of blending. The gold inside the shape disappears,
        // including the lines where bar and ellipse cross, and the outer half of the stroke
        // remains as the rim. The 0.95 alpha likewise holds without gold shining through.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
        // A paler pad 18 inside the round end on each side, as the backing for the arrows.
        ellipse(cr, 106, 95, 58, 62);
        setRgb(cr, hex(0xE8A0C0), 0.5);
        cairo_fill(cr);
    });
    auto itemPanel = [&](const char* name, int w, int h) {
        // The size is captured by value because this function is drawn after itemPanel's call has
        // returned; the outer lambda runs at once and may use references.
        r.fixed(name, "panels", w, h, [w, h](cairo_t* cr) {
            roundRect(cr, 6, 6, w - 12, h - 12, 40);
            cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
            addStop(p, 0, hex(0xFFE3EE), 0.97);
            addStop(p, 1, hex(0xF28DB0), 0.97);
            cairo_set_source(cr, p);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(p);
            strokeGold(cr, 9, kGold);
            cairo_new_path(cr);
            roundRect(cr, 18, 18, w - 36, h - 36, 30);
            setRgb(cr, kMagenta, 0.35);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        });
    };
    itemPanel("img_dress_panel.png", 744, 370);
    itemPanel("img_dressupbottom_panel.png", 744, 280);
    // The slider takes touches on its whole picture: the band is drawn in a
    // taller, transparent strip, so the finger has 94 units across it. Its
    // length and the knob's are what leaves the accessory arrows and the
    // show/hide toggle below it clear of everything the knob can reach.
    constexpr int kSliderH = 94;
    r.fixed("hue_slider[1].png", "panels", 430, kSliderH, [](cairo_t* cr) {
        // (94 - 24) / 2 = 35, so the band lies at y 35 to 59 in the middle of the strip.
        roundRect(cr, 2, (kSliderH - 24) / 2.0, 426, 24, 12);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 430, 0);
        // Cairo blends in RGB between stops, which would pass through dull colours over long
        // distances, so the hues are set every 30 degrees. The first and last, 0 and 360, are the
        // same red.
        for (int k = 0; k <= 12; ++k) addStop(p, k / 12.0, hsv(k * 30.0, 0.8, 1.0));
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });
    // The knob is longer along the track than its disc (a transparent margin
    // each side), as long as the show/hide toggle below the slider and the
    // accessory panel's left arrow above it allow.
    r.fixed("slider_btnlight.png", "panels", 58, 40, [](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, -1, 0);
        // Widens the round knob by a quarter. The centre at 24 lands on 24 * 1.25 - 1 = 29, half
        // of the 58 wide canvas, and the ring's outer edge at 18.5 leaves about 6 pixels free on
        // each side.
        cairo_scale(cr, 1.25, 1);
        circle(cr, 24, 20, 17.5);
        fillRadial(cr, {1, 1, 1}, 24, 20, 17.5, 0.5, 0.12);
        cairo_new_path(cr);
        goldRing(cr, 24, 20, 16.5, 4);
        cairo_restore(cr);
    });

    // Loading overlay
    r.fixed("loading_shape.png", "loading", 320, 320, [](cairo_t* cr) {
        for (int k = 0; k < 8; ++k) petalPath(cr, 160, 160, 150, 38, k * 45.0);
        cairo_set_source_rgba(cr, 1, 0.9, 0.5, 0.55);
        cairo_fill(cr);
        // The second ring is turned by 22.5 degrees, half a step, so its shorter petals point
        // between those of the first.
        for (int k = 0; k < 8; ++k) petalPath(cr, 160, 160, 120, 24, k * 45.0 + 22.5);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
        cairo_fill(cr);
    });
    r.fixed("loading_logo.png", "loading", 240, 300, [](cairo_t* cr) {
        squashed(cr, kStretch, [&] {
            roundButton(cr, 120, 120, 100, kRose, [&](double s) {
                // The origin is the button's centre here, and s its radius of 100, so the heart
                // and the letter scale with the button.
                heartPath(cr, 0, 4, s * 0.45, false);
                fillGold(cr, -s * 0.5, -s * 0.5, s * 0.5, s * 0.5);
                cairo_new_path(cr);
                text(cr, "V", 0, -2, s * 0.6, kCream, kMaroon, 4, true);
            });
        });
    });
    r.fixed("loading_label.png", "loading", 170, 56, [](cairo_t* cr) {
        // The canvas is 44.8 units tall inside, so y 22 centres the word.
        squashed(cr, kStretch, [&] { text(cr, "Loading", 85, 22, 34, kCream, kMaroon, 5); });
    });
    r.fixed("loading_dot.png", "loading", 16, 20, [](cairo_t* cr) {
        squashed(cr, kStretch, [&] {
            // 6.5 plus half the line of 1.5 is 7.25, which stays inside the 16 x 16 units.
            circle(cr, 8, 8, 6.5);
            setRgb(cr, kCream);
            cairo_fill_preserve(cr);
            setRgb(cr, kMaroon);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        });
    });
    // The bar and its frame share one canvas, so they line up at one point.
    r.fixed("loading_progressbar_back.png", "loading", 420, 46, [](cairo_t* cr) {
        // The frame spans 3 to 417 across and 3 to 43 down; the coloured bar is drawn 6 further in
        // on each side, so a change here needs the same change there.
        roundRect(cr, 3, 3, 414, 40, 20);
        setRgb(cr, kMaroon, 0.55);
        cairo_fill_preserve(cr);
        strokeGold(cr, 5, kGold);
        cairo_new_path(cr);
    });
    r.fixed("loading_progressbar.png", "loading", 420, 46, [](cairo_t* cr) {
        // Corner radius 14 is the frame's 20 less the inset of 6, so the two outlines run
        // parallel.
        roundRect(cr, 9, 9, 402, 28, 14);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 9, 0, 37);
        addStop(p, 0, hex(0xFFD0E0));
        addStop(p, 0.5, kRose);
        addStop(p, 1, kMagenta);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });

    // Level choices
    for (int i = 1; i <= 2; ++i)
        r.fixed(numbered("img_levelitem%d.png", i), "img_levelitem", 360, 390, [i](cairo_t* cr) {
            squashed(cr, kStretch, [&] {
                // In here the canvas is 390 / 1.25 = 312 units tall, so the card ends at 302 and
                // leaves the same margin of 10 as at the top.
                roundRect(cr, 10, 10, 340, 292, 40);
                cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 312);
                addStop(p, 0, i == 1 ? hex(0xFFB3CB) : hex(0xD9B8FF));
                addStop(p, 1, i == 1 ? kRose : hex(0x7B4BB7));
                cairo_set_source(cr, p);
                cairo_fill_preserve(cr);
                cairo_pattern_destroy(p);
                strokeGold(cr, 10, kGold);
                cairo_new_path(cr);
                roundRect(cr, 40, 236, 280, 50, 25);
                setRgb(cr, kMaroon);
                cairo_fill(cr);
                text(cr, i == 1 ? "MAKE UP" : "DRESS UP", 180, 261, 32, kCream, kMaroon, 0);
            });
            // The figure is drawn outside squashed because drawFitted is given the stretch itself,
            // so its y values are multiplied by hand: 28 becomes 35 and the height of 200 becomes
            // 250. It ends at pixel 285, above the caption plate, which starts at 236 * 1.25 =
            // 295. The dress figure ends at 287.5.
            if (i == 1)
                drawFitted(cr, [](cairo_t* x) { eyeWhite(x); eyeball(x, 0); head(x); eyelash(x, 0); lips(x, 1); hair(x, 1); tiara(x, 1); },
                           60, 28 * kStretch, 240, 200 * kStretch, kStretch, nullptr);
            else
                drawFitted(cr, [](cairo_t* x) { dressFigure(x, 1); }, 60, 24 * kStretch, 240, 206 * kStretch, kStretch,
                           nullptr);
        });

    // Particle picker buttons: the effect's own motif.
    // Shown at 0.7, 90 units apart: a transparent margin round the 116 x 146
    // drawing makes each about 90 units square for the finger.
    constexpr int kPickMx = 6, kPickMy = 10;
    // The canvas comes to 128 x 166, the margins being added on both sides.
    for (int i = 1; i <= 5; ++i)
        r.fixed(numbered("imgparticle_btn%d.png", i), "imgparticle_btn", 116 + 2 * kPickMx, 146 + 2 * kPickMy, [i](cairo_t* cr) {
            // Moves the drawing in by one margin, so picker can work as if its canvas were 116 x
            // 146.
            cairo_translate(cr, kPickMx, kPickMy);
            // Starts at 0 while the buttons start at 1, hence i - 1 below; a sixth button would
            // need a sixth colour.
            static const std::uint32_t cols[] = {0xE8306A, 0x2B86C8, 0xE8891A, 0xD93A4A, 0x7B4BB7};
            // The fan opens over the bride's face: small discs, see-through, with
            // their icons solid so each effect still reads.
            picker(cr, 116, 146, hex(cols[i - 1]), [i](cairo_t* c, double s) {
                switch (i) {
                case 1:
                    for (int k = 0; k < 3; ++k) {
                        petalPath(c, -s * 0.3 + k * s * 0.3, -s * 0.2 + (k % 2) * s * 0.3, s * 0.4, s * 0.2, 60 + k * 50);
                        setRgb(c, hex(0xFFD0DD));
                        cairo_fill(c);
                    }
                    break;
                case 2:
                    for (int k = 0; k < 6; ++k) {
                        cairo_save(c);
                        // Steps of 1.05 radians, about 60 degrees, spread six pieces round the
                        // circle; each has its own turn as well, so they look scattered.
                        cairo_translate(c, std::cos(k * 1.05) * s * 0.4, std::sin(k * 1.05) * s * 0.4);
                        cairo_rotate(c, k * 0.7);
                        cairo_rectangle(c, -s * 0.07, -s * 0.14, s * 0.14, s * 0.28);
                        setRgb(c, hsv(k * 60.0, 0.5, 1));
                        cairo_fill(c);
                        cairo_restore(c);
                    }
                    break;
                case 3:
                    starPath(c, 0, 0, s * 0.55, s * 0.24, 5, 180);
                    setRgb(c, hex(0xFFE680));
                    cairo_fill(c);
                    break;
                case 4:
                    heartPath(c, 0, 0, s * 0.45, false);
                    white(c);
                    cairo_fill(c);
                    break;
                default:
                    cairo_set_line_width(c, s * 0.1);
                    white(c);
                    cairo_new_sub_path(c);
                    for (int k = 0; k < 60; ++k) {
                        // The radius grows with the angle: 60 points reach 14.75 radians, about
                        // 2.3 turns, and go from 0.05 s out to 0.58 s. Steps of 0.25 are short
                        // enough for straight pieces to look curved.
                        double a = k * 0.25, rr = s * 0.05 + k * s * 0.009;
                        if (k == 0) cairo_move_to(c, std::cos(a) * rr, std::sin(a) * rr);
                        else cairo_line_to(c, std::cos(a) * rr, std::sin(a) * rr);
                    }
                    cairo_stroke(c);
                    break;
                }
            });
        });
}

}  // namespace artgen
