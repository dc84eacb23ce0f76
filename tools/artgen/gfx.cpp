/*
 * Builds ornaments, lettering and labels out of cairo paths and gradients, and measures and fits
 * whole drawings. The path functions append outlines to the context's current path and the fill
 * functions paint that path, so an outline left over from one ornament would be painted again with
 * the next. Several fills keep the path so that a stroke can follow, and the ornaments that use
 * them clear it themselves. Text needs the fonts that initFont loads into globals, so it must
 * succeed first; text and capsLabel also report to the list set by recordLabels. The measuring
 * code runs a drawing callback on a scratch surface to find its ink, and drawFitted uses that box
 * to place the real drawing.
 */
#include "gfx.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace artgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
double rad(double deg) { return deg * kPi / 180.0; }
double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// The cairo faces refer to the FreeType faces without owning them, so the FreeType faces and the
// library must live as long as cairo may use them.
FT_Library gFt = nullptr;
FT_Face gSansFace = nullptr;
FT_Face gSerifFace = nullptr;
FT_Face gCondensedFace = nullptr;
cairo_font_face_t* gSans = nullptr;
cairo_font_face_t* gSerif = nullptr;
cairo_font_face_t* gCondensed = nullptr;
cairo_font_options_t* gFontOptions = nullptr;
// Each thread has its own target, so pictures drawn on different threads do not mix their records.
// Null means that nothing is recorded.
thread_local std::vector<LabelRecord>* gLabels = nullptr;

// The drawn capital height in device pixels, measured along the user y axis.
double deviceHeight(cairo_t* cr, double userCap) {
    // Transforming a distance ignores translation, and taking the length of the result keeps the
    // height right under rotation. With y scaled by 1.25, a capital of 22 units gives 27.5 pixels.
    double dx = 0, dy = userCap;
    cairo_user_to_device_distance(cr, &dx, &dy);
    return std::hypot(dx, dy);
}
}  // namespace

// The list is borrowed, not owned: it must stay alive until this thread passes null or another
// list.
void recordLabels(std::vector<LabelRecord>* out) { gLabels = out; }

Rgb hsv(double h, double s, double v) {
    // fmod keeps the sign of its input, so negative hues need one more turn. A hue of -30 becomes
    // 330; with s and v at 1, c is 1, x is 0.5 and the result is (1, 0, 0.5).
    h = std::fmod(h, 360.0);
    if (h < 0) h += 360.0;
    double c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0, 2.0) - 1)), m = v - c;
    double r = 0, g = 0, b = 0;
    if (h < 60) { r = c; g = x; }
    else if (h < 120) { r = x; g = c; }
    else if (h < 180) { g = c; b = x; }
    else if (h < 240) { g = x; b = c; }
    else if (h < 300) { r = x; b = c; }
    else { r = c; b = x; }
    return {r + m, g + m, b + m};
}
// t is not limited here, so values outside 0 to 1 run past the two colours. setRgb and addStop
// clamp the channels later, when the colour reaches cairo.
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb lighten(Rgb c, double t) { return mix(c, {1, 1, 1}, t); }
Rgb darken(Rgb c, double t) { return mix(c, {0, 0, 0}, t); }
// Reads 0xRRGGBB and ignores the bits above: 0xD93A4A has red 217, which gives 217 / 255 = 0.851.
Rgb hex(std::uint32_t v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }

void setRgb(cairo_t* cr, Rgb c, double a) { cairo_set_source_rgba(cr, clamp01(c.r), clamp01(c.g), clamp01(c.b), a); }
void addStop(cairo_pattern_t* p, double off, Rgb c, double a) {
    cairo_pattern_add_color_stop_rgba(p, off, clamp01(c.r), clamp01(c.g), clamp01(c.b), a);
}

// With keep the path survives for a further fill or stroke, and the caller must clear it before
// starting an unrelated shape.
void fillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops,
                bool keep) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    for (const Stop& s : stops) addStop(p, s.offset, s.colour, s.alpha);
    cairo_set_source(cr, p);
    if (keep) cairo_fill_preserve(cr);
    else cairo_fill(cr);
    // cairo_set_source took its own reference, so this drops only the local one and the context
    // can still use the pattern.
    cairo_pattern_destroy(p);
}

std::uint64_t Rng::next() {
    // The state advances by a fixed odd step and relies on unsigned wrap-around at 64 bits. One
    // seed always gives one sequence, so an extra call shifts every later value and changes the
    // details drawn from it.
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The largest
// result is (2^53 - 1) / 2^53, so 1 is never returned.
double Rng::uni() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
double Rng::range(double a, double b) { return a + (b - a) * uni(); }

// Draws a unit circle in a scaled space. The path outlives cairo_restore, but the scale does not,
// so a later stroke has an even width all round. Both radii must be non-zero, because cairo
// rejects a matrix that cannot be inverted.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    cairo_restore(cr);
}
void circle(cairo_t* cr, double cx, double cy, double r) {
    // Without a new sub-path, cairo_arc would draw a line from the current point to the start of
    // the circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_close_path(cr);
}
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side, so that opposite corners cannot overlap: a 100
    // by 20 box with r = 30 uses 10 and gets fully round ends. The straight sides need no calls,
    // since cairo_arc joins each corner to the previous one.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}
void starPath(cairo_t* cr, double cx, double cy, double rOut, double rIn, int n, double rotDeg) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 2 * n; ++i) {
        // Outer and inner corners alternate every 180 / n degrees; five points give ten corners 36
        // degrees apart. The extra 90 puts the first point on the positive y axis, which is up in
        // a y-up space and down in a y-down one.
        double a = rad(rotDeg + 90.0 + i * 180.0 / n);
        double r = (i % 2 == 0) ? rOut : rIn;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}
void heartPath(cairo_t* cr, double cx, double cy, double s, bool yUp) {
    // The path starts at the bottom tip, 0.9 s below the centre, and meets again at the notch,
    // 0.45 s above it. The sign d keeps the heart upright in either kind of space.
    double d = yUp ? 1.0 : -1.0;  // d: direction of "up" in user space
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - d * s * 0.9);
    cairo_curve_to(cr, cx - s * 1.3, cy - d * s * 0.1, cx - s * 0.9, cy + d * s * 0.95, cx, cy + d * s * 0.45);
    cairo_curve_to(cr, cx + s * 0.9, cy + d * s * 0.95, cx + s * 1.3, cy - d * s * 0.1, cx, cy - d * s * 0.9);
    cairo_close_path(cr);
}
void dropPath(cairo_t* cr, double cx, double cy, double r, double len, double dirDeg) {
    double a = rad(dirDeg);
    // (ux, uy) points at the tip and (px, py) is that direction turned by 90 degrees. The outline
    // runs from the tip to the p side, round the back and up the other side, so the half circle
    // must start at the angle of p to pass behind the centre.
    double ux = std::cos(a), uy = std::sin(a), px = -uy, py = ux;
    double tx = cx + ux * len, ty = cy + uy * len;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, tx, ty);
    cairo_curve_to(cr, cx + ux * len * 0.45 + px * r * 1.05, cy + uy * len * 0.45 + py * r * 1.05, cx + px * r,
                   cy + py * r, cx + px * r, cy + py * r);
    cairo_arc(cr, cx, cy, r, std::atan2(py, px), std::atan2(py, px) + kPi);
    cairo_curve_to(cr, cx - px * r, cy - py * r, cx + ux * len * 0.45 - px * r * 1.05,
                   cy + uy * len * 0.45 - py * r * 1.05, tx, ty);
    cairo_close_path(cr);
}
void petalPath(cairo_t* cr, double cx, double cy, double len, double w, double dirDeg) {
    // w only places the control points, and the curve stays inside them: the petal reaches about
    // 0.64 w to each side of its axis. The second curve mirrors the first back to the base.
    double a = rad(dirDeg);
    double ux = std::cos(a), uy = std::sin(a), px = -uy, py = ux;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy);
    cairo_curve_to(cr, cx + ux * len * 0.3 + px * w, cy + uy * len * 0.3 + py * w, cx + ux * len * 0.9 + px * w * 0.7,
                   cy + uy * len * 0.9 + py * w * 0.7, cx + ux * len, cy + uy * len);
    cairo_curve_to(cr, cx + ux * len * 0.9 - px * w * 0.7, cy + uy * len * 0.9 - py * w * 0.7,
                   cx + ux * len * 0.3 - px * w, cy + uy * len * 0.3 - py * w, cx, cy);
    cairo_close_path(cr);
}
void polyPath(cairo_t* cr, const std::vector<double>& xy, bool close) {
    cairo_new_sub_path(cr);
    // The list holds x, y pairs. Testing i + 1 skips an unpaired last value and also avoids
    // unsigned wrap-around on an empty list.
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
        if (i == 0) cairo_move_to(cr, xy[i], xy[i + 1]);
        else cairo_line_to(cr, xy[i], xy[i + 1]);
    }
    if (close) cairo_close_path(cr);
}

void fillShaded(cairo_t* cr, Rgb base, double y0, double y1, double light, double dark, double alpha) {
    // Both ends share one x, so the shade varies only with y. The light end is at y0, whichever
    // way y grows.
    fillLinear(cr, 0, y0, 0, y1,
               {{0, lighten(base, light), alpha}, {0.5, base, alpha}, {1, darken(base, dark), alpha}});
}
void fillRadial(cairo_t* cr, Rgb base, double cx, double cy, double r, double light, double dark, double alpha) {
    // The small inner circle sits 0.3 r towards smaller x and y, which puts the highlight at the
    // upper left in a y-down space. The path is kept, so bead, flower and rose clear it
    // afterwards.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.05, cx, cy, r);
    addStop(p, 0, lighten(base, light), alpha);
    addStop(p, 0.6, base, alpha);
    addStop(p, 1, darken(base, dark), alpha);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

Rgb goldBase() { return {0.96, 0.72, 0.16}; }
void fillGold(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb t) {
    // The second light band at 0.5, between two darker stops, makes the metal look polished rather
    // than evenly shaded. lighten moves each channel part of the way to 1: at 0.55 the base gold's
    // blue goes from 0.16 to 0.622.
    fillLinear(cr, x0, y0, x1, y1,
               {{0.0, lighten(t, 0.55)}, {0.3, t}, {0.5, lighten(t, 0.35)}, {0.72, darken(t, 0.12)},
                {1.0, darken(t, 0.38)}});
}
void strokeGold(cairo_t* cr, double width, Rgb t) {
    // Two strokes on one path make a rounded wire: at width 10 a light core of 4.5 leaves 2.75 of
    // the darker gold on each side. The path is kept, and the context is left with the narrower
    // width and the lighter colour.
    cairo_set_line_width(cr, width);
    setRgb(cr, darken(t, 0.12));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, width * 0.45);
    setRgb(cr, lighten(t, 0.45));
    cairo_stroke_preserve(cr);
}

void gem(cairo_t* cr, double cx, double cy, double r, Rgb c, GemCut cut, double rotDeg, bool goldSetting) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rad(rotDeg));
    // Every cut takes the factor k, so the setting and the stone come from the same outline at two
    // sizes. Shapes are centred on the origin in y-down coordinates; the drop has its tip at r and
    // its round end at about -0.97 r.
    auto shape = [&](double k) {
        switch (cut) {
        case GemCut::Round: circle(cr, 0, 0, r * k); break;
        case GemCut::Oval: ellipse(cr, 0, 0, r * 0.75 * k, r * k); break;
        case GemCut::Drop: dropPath(cr, 0, -r * 0.25 * k, r * 0.72 * k, r * 1.25 * k, 90); break;
        case GemCut::Square: polyPath(cr, {0, -r * k, r * k, 0, 0, r * k, -r * k, 0}); break;
        case GemCut::Heart: heartPath(cr, 0, 0, r * 0.85 * k, false); break;
        case GemCut::Marquise:
            cairo_new_sub_path(cr);
            cairo_move_to(cr, 0, -r * k);
            cairo_curve_to(cr, r * 0.7 * k, -r * 0.4 * k, r * 0.7 * k, r * 0.4 * k, 0, r * k);
            cairo_curve_to(cr, -r * 0.7 * k, r * 0.4 * k, -r * 0.7 * k, -r * 0.4 * k, 0, -r * k);
            cairo_close_path(cr);
            break;
        }
    };
    if (goldSetting) {
        shape(1.22);
        fillGold(cr, -r, -r, r, r);
        // fillGold keeps its path. Without this the setting's outline would join the stone's, and
        // the stone's colour would cover the gold rim.
        cairo_new_path(cr);
    }
    shape(1.0);
    cairo_pattern_t* p = cairo_pattern_create_radial(-r * 0.3, -r * 0.35, r * 0.05, 0, 0, r * 1.1);
    addStop(p, 0, lighten(c, 0.7));
    addStop(p, 0.35, lighten(c, 0.15));
    addStop(p, 0.8, c);
    addStop(p, 1, darken(c, 0.45));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // facet glint
    ellipse(cr, -r * 0.3, -r * 0.35, r * 0.28, r * 0.18);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
    cairo_fill(cr);
    cairo_restore(cr);
}
void pearl(cairo_t* cr, double cx, double cy, double r) {
    circle(cr, cx, cy, r);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.35, r * 0.05, cx, cy, r);
    addStop(p, 0, {1, 1, 1});
    addStop(p, 0.5, {0.96, 0.93, 0.88});
    addStop(p, 1, {0.78, 0.72, 0.70});
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}
void bead(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    circle(cr, cx, cy, r);
    fillRadial(cr, c, cx, cy, r, 0.55, 0.35);
    cairo_new_path(cr);
}
void beadChain(cairo_t* cr, double ax, double ay, double cx, double cy, double bx, double by, double r, int count,
               Rgb c, bool pearls) {
    for (int i = 0; i < count; ++i) {
        // Both ends get a bead: with five, t is 0, 0.25, 0.5, 0.75 and 1. A single bead goes to
        // the middle, which also avoids dividing zero by zero. Steps are equal in t, not in
        // distance, so spacing varies along an uneven curve.
        double t = count == 1 ? 0.5 : static_cast<double>(i) / (count - 1);
        double x = (1 - t) * (1 - t) * ax + 2 * (1 - t) * t * cx + t * t * bx;
        double y = (1 - t) * (1 - t) * ay + 2 * (1 - t) * t * cy + t * t * by;
        if (pearls) pearl(cr, x, y, r);
        else bead(cr, x, y, r, c);
    }
}
void sparkle(cairo_t* cr, double cx, double cy, double r, double alpha) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - r);
    // Both control points of each side coincide near the centre, which pulls the sides inwards and
    // leaves four thin points.
    cairo_curve_to(cr, cx + r * 0.12, cy - r * 0.12, cx + r * 0.12, cy - r * 0.12, cx + r, cy);
    cairo_curve_to(cr, cx + r * 0.12, cy + r * 0.12, cx + r * 0.12, cy + r * 0.12, cx, cy + r);
    cairo_curve_to(cr, cx - r * 0.12, cy + r * 0.12, cx - r * 0.12, cy + r * 0.12, cx - r, cy);
    cairo_curve_to(cr, cx - r * 0.12, cy - r * 0.12, cx - r * 0.12, cy - r * 0.12, cx, cy - r);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
}
void flower(cairo_t* cr, double cx, double cy, double r, int petals, Rgb pc, Rgb cc, double rotDeg) {
    for (int i = 0; i < petals; ++i) {
        // Petals are painted one after another, so each overlaps the one before and the last also
        // lies over the first. The gradient is centred on the flower, not the petal, so all petals
        // darken towards the middle alike.
        double a = rotDeg + i * 360.0 / petals;
        petalPath(cr, cx, cy, r, r * 0.42, a);
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
        addStop(p, 0, darken(pc, 0.15));
        addStop(p, 0.5, pc);
        addStop(p, 1, lighten(pc, 0.3));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    circle(cr, cx, cy, r * 0.28);
    fillRadial(cr, cc, cx, cy, r * 0.28, 0.5, 0.3);
    cairo_new_path(cr);
}
void rose(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    circle(cr, cx, cy, r);
    fillRadial(cr, c, cx, cy, r, 0.25, 0.35);
    cairo_new_path(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 0; k < 3; ++k) {
        // The rings have radii of 0.78, 0.54 and 0.30 r. Each is an open arc of 250 degrees,
        // starting 70 degrees further round and shifted to alternate sides, so the gaps do not
        // line up and the lines read as folded petals.
        double rr = r * (0.78 - k * 0.24);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + (k % 2 ? 1 : -1) * r * 0.06, cy, rr, rad(200 + k * 70), rad(200 + k * 70 + 250));
        cairo_set_line_width(cr, r * 0.11);
        setRgb(cr, darken(c, 0.35), 0.8);
        cairo_stroke(cr);
    }
    circle(cr, cx, cy, r * 0.14);
    setRgb(cr, darken(c, 0.4));
    cairo_fill(cr);
}
void leaf(cairo_t* cr, double cx, double cy, double len, double dirDeg, Rgb c) {
    petalPath(cr, cx, cy, len, len * 0.32, dirDeg);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, len);
    addStop(p, 0, darken(c, 0.2));
    addStop(p, 1, lighten(c, 0.15));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

bool initFont(std::string& error) {
    if (gFt) return true;
    if (FT_Init_FreeType(&gFt) != 0) {
        error = "cannot start FreeType";
        return false;
    }
    // Every face or nothing: a stand-in font would change every picture with text.
    const char* sans = ARTGEN_FONT_SANS;
    const char* serif = ARTGEN_FONT_SERIF;
    const char* condensed = ARTGEN_FONT_CONDENSED;
    if (FT_New_Face(gFt, sans, 0, &gSansFace) != 0) {
        error = std::string("cannot open font ") + sans + " (Debian package fonts-dejavu-core)";
        return false;
    }
    if (FT_New_Face(gFt, serif, 0, &gSerifFace) != 0) {
        error = std::string("cannot open font ") + serif + " (Debian package fonts-dejavu-extra)";
        return false;
    }
    if (FT_New_Face(gFt, condensed, 0, &gCondensedFace) != 0) {
        error = std::string("cannot open font ") + condensed + " (Debian package fonts-dejavu-extra)";
        return false;
    }
    // Without hinting, glyph outlines and metrics grow in proportion to the size. capsLabel and
    // capsWidth depend on this when they measure at size 100 and scale the result.
    gSans = cairo_ft_font_face_create_for_ft_face(gSansFace, FT_LOAD_NO_HINTING);
    gCondensed = cairo_ft_font_face_create_for_ft_face(gCondensedFace, FT_LOAD_NO_HINTING);
    gSerif = cairo_ft_font_face_create_for_ft_face(gSerifFace, FT_LOAD_NO_HINTING);
    gFontOptions = cairo_font_options_create();
    cairo_font_options_set_antialias(gFontOptions, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(gFontOptions, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(gFontOptions, CAIRO_HINT_METRICS_OFF);
    return true;
}
void shutdownFont() {
    // cairo may keep the faces in its caches until exit; the process ends next.
}

static void useFace(cairo_t* cr, cairo_font_face_t* face, double size) {
    cairo_set_font_face(cr, face);  // initFont succeeded before any drawing
    cairo_set_font_options(cr, gFontOptions);
    cairo_set_font_size(cr, size);
}
static void useFont(cairo_t* cr, double size, bool serif) {
    cairo_set_font_face(cr, serif ? gSerif : gSans);
    cairo_set_font_options(cr, gFontOptions);
    cairo_set_font_size(cr, size);
}
// Returns the advance, which includes the space around the glyphs, so it can differ from the ink
// width that text centres by.
double textWidth(cairo_t* cr, const std::string& s, double size, bool serif) {
    cairo_save(cr);
    useFont(cr, size, serif);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_restore(cr);
    return e.x_advance;
}
void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, Rgb fill, Rgb outline,
          double outlineW, bool serif, double fillAlpha) {
    cairo_save(cr);
    useFont(cr, size, serif);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    // Centres the ink box, not the advance or the baseline. With a bearing of 2 and a width of 40,
    // cx = 100 gives x = 78 and ink from 80 to 120. A word with a descender therefore has its
    // baseline higher than one without.
    double x = cx - (e.x_bearing + e.width / 2), y = cy - (e.y_bearing + e.height / 2);
    if (gLabels) {
        cairo_text_extents_t hx;
        // The height of H stands for the capital height whatever the string holds, so records of
        // different words can be compared.
        cairo_text_extents(cr, "H", &hx);
        gLabels->push_back({s, deviceHeight(cr, hx.height), 1.0});
    }
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, s.c_str());
    // The outline goes first, and the fill then covers its inner half: about outlineW / 2 shows
    // outside the letters. With a fillAlpha below 1, the inner half shows through.
    if (outlineW > 0) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, outlineW);
        setRgb(cr, outline);
        cairo_stroke_preserve(cr);
    }
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y + e.y_bearing, 0, y + e.y_bearing + e.height);
    addStop(p, 0, lighten(fill, 0.25), fillAlpha);
    addStop(p, 1, darken(fill, 0.08), fillAlpha);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

double capsLabel(cairo_t* cr, const std::string& s, double cx, double cy, double cap, double maxW, Rgb fill) {
    cairo_save(cr);
    useFace(cr, gCondensed, 100);
    cairo_text_extents_t h;
    cairo_text_extents(cr, "H", &h);
    // Measures H at size 100 to turn a capital height into a font size. If H were 73 units high
    // there, a cap of 22 would need size 2200 / 73 = 30.1.
    double size = cap * 100 / h.height;
    useFace(cr, gCondensed, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    const double edge = std::max(0.6, cap * 0.06);
    // The edge stroke adds half its width at either end, so the whole edge counts towards the fit.
    double squeeze = std::min(1.0, maxW / (e.width + edge));
    if (squeeze < kMinSqueeze) {  // too long even squeezed: smaller, never narrower
        // Takes up in size what the squeeze may not. If the label needs 250 units and maxW is 100,
        // squeeze is 0.4; 0.4 / 0.54 is 0.74, so a cap of 22 drops to 16.3. Both values must be
        // scaled before squeeze is reset, and the extents read again because the centring below
        // uses them.
        size *= squeeze / kMinSqueeze;
        cap *= squeeze / kMinSqueeze;
        squeeze = kMinSqueeze;
        useFace(cr, gCondensed, size);
        cairo_text_extents(cr, s.c_str(), &e);
    }
    if (gLabels) gLabels->push_back({s, deviceHeight(cr, cap), squeeze});
    cairo_translate(cr, cx, cy);
    // Scaling before the stroke narrows the edge together with the letters, as the fit above
    // assumes. Only x is scaled, so the recorded height still holds.
    cairo_scale(cr, squeeze, 1);
    cairo_move_to(cr, -(e.x_bearing + e.width / 2), -(e.y_bearing + e.height / 2));
    cairo_text_path(cr, s.c_str());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, edge);
    setRgb(cr, fill);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    return cap;
}

double capsWidth(cairo_t* cr, const std::string& s, double cap) {
    cairo_save(cr);
    useFace(cr, gCondensed, 100);
    cairo_text_extents_t h, e;
    cairo_text_extents(cr, "H", &h);
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_restore(cr);
    // Scales the width in proportion to the height: 300 wide with an H of 75 gives 88 at a cap of
    // 22. The edge that capsLabel adds is not included.
    return e.width * cap / h.height;
}

void noneSign(cairo_t* cr, double cx, double cy, double r) {
    cairo_save(cr);
    circle(cr, cx, cy, r);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_fill(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r * 0.86, 0, 2 * kPi);
    cairo_set_line_width(cr, r * 0.2);
    setRgb(cr, hex(0xD93A4A));
    cairo_stroke(cr);
    // Ends the slash on the middle line of the ring. The ring covers 0.76 r to 0.96 r, and the
    // round caps reach exactly 0.96 r, so they stay hidden within it.
    double d = r * 0.86 * std::cos(kPi / 4);
    cairo_move_to(cr, cx - d, cy - d);
    cairo_line_to(cr, cx + d, cy + d);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

namespace {
// Bounding box (device pixels) of the ink fn draws through `toDev`, searched
// in the device window [x0, x1) x [y0, y1) at 1/k resolution.
bool inkBox(const std::function<void(cairo_t*)>& fn, const cairo_matrix_t& toDev, double x0, double y0, double x1,
            double y1, double k, double& bx0, double& by0, double& bx1, double& by1) {
    int w = static_cast<int>(std::ceil((x1 - x0) / k)), h = static_cast<int>(std::ceil((y1 - y0) / k));
    if (w <= 0 || h <= 0) return false;
    // Only alpha is stored, so ink of every colour counts, white included. The surface starts out
    // transparent, and any non-zero byte is ink.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_matrix_t m;
    // Maps a device point to ((x - x0) / k, (y - y0) / k), applied after toDev. With x0 = -600 and
    // k = 4, device x = -200 falls in column 100, and the way back below gives -600 + 100 * 4 =
    // -200. A callback that sets its own matrix, as yUpSpace does, would discard this mapping.
    cairo_matrix_init_scale(&m, 1.0 / k, 1.0 / k);
    cairo_matrix_translate(&m, -x0, -y0);
    cairo_matrix_t full;
    cairo_matrix_multiply(&full, &toDev, &m);
    cairo_set_matrix(cr, &full);
    fn(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
        // Rows may be padded, so they are stepped by the stride and not by the width.
        const unsigned char* row = d + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < w; ++x)
            if (row[x]) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    }
    cairo_surface_destroy(s);
    if (maxX < 0) return false;
    bx0 = x0 + minX * k;
    by0 = y0 + minY * k;
    // The box ends after the last inked pixel, hence the + 1; its width is then the full number of
    // pixels covered.
    bx1 = x0 + (maxX + 1) * k;
    by1 = y0 + (maxY + 1) * k;
    return true;
}
}  // namespace

// Searches the window at quarter resolution first, with a sixteenth of the pixels, then measures
// only the area found at full resolution. fn runs twice and must draw the same both times. Ink
// outside the window is not searched for, and if nothing is found the box stays empty.
Box measureInk(const std::function<void(cairo_t*)>& fn, const cairo_matrix_t& toDev, double x0, double y0, double x1,
               double y1) {
    Box b;
    double a0, b0, a1, b1;
    if (!inkBox(fn, toDev, x0, y0, x1, y1, 4, a0, b0, a1, b1)) return b;
    double c0, d0, c1, d1;
    // The margin of 8 pixels, two coarse cells, takes in faint edges that the first pass may have
    // missed.
    if (!inkBox(fn, toDev, a0 - 8, b0 - 8, a1 + 8, b1 + 8, 1, c0, d0, c1, d1)) return b;
    b.empty = false;
    b.x0 = c0;
    b.y0 = d0;
    b.x1 = c1;
    b.y1 = d1;
    return b;
}

Box measureYUp(const std::function<void(cairo_t*)>& fn) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, 1, 0, 0, -1, 0, 0);
    // The matrix negates y, so this window covers y from -600 to 1600 in the drawing's own units,
    // and x from -600 to 1400.
    Box d = measureInk(fn, m, -600, -1600, 1400, 600);
    Box b;
    if (d.empty) return b;
    b.empty = false;
    b.x0 = d.x0;
    b.x1 = d.x1;
    // Negating y swaps the ends: a drawing from 10 to 50 is measured as -50 to -10, and its lower
    // edge comes from d.y1.
    b.y0 = -d.y1;
    b.y1 = -d.y0;
    return b;
}
void drawFitted(cairo_t* cr, const std::function<void(cairo_t*)>& fn, double x, double y, double w, double h,
                double stretch, const Box* src) {
    Box b = src ? *src : measureYUp(fn);
    // An empty or flat box would mean dividing by zero below, so nothing is drawn.
    if (b.empty || b.w() <= 0 || b.h() <= 0) return;
    // The tighter direction decides. A 100 by 100 source in a 200 by 300 box with stretch 1.25
    // gets min(2, 2.4) = 2: it is drawn 200 by 250 and centred, with 25 units free above and
    // below.
    double s = std::min(w / b.w(), h / (b.h() * stretch));
    cairo_save(cr);
    // cairo applies the last transform first: the source centre moves to the origin, is scaled and
    // turned from y-up to y-down, and then goes to the centre of the box.
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_scale(cr, s, -s * stretch);
    cairo_translate(cr, -(b.x0 + b.x1) / 2, -(b.y0 + b.y1) / 2);
    fn(cr);
    cairo_restore(cr);
}

Canvas::Canvas(int width, int height) : w(width), h(height) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
}
// Releases what the constructor created, which is why copying is deleted: two copies would release
// the same surface twice.
Canvas::~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// cairo delivers the PNG in pieces, in order, so each call must append to the vector passed as the
// closure.
static cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int len) {
    auto* v = static_cast<std::vector<std::uint8_t>*>(closure);
    v->insert(v->end(), data, data + len);
    return CAIRO_STATUS_SUCCESS;
}
std::vector<std::uint8_t> pngBytes(cairo_surface_t* s) {
    std::vector<std::uint8_t> out;
    cairo_surface_flush(s);
    cairo_surface_write_to_png_stream(s, appendBytes, &out);
    return out;
}

void yUpSpace(cairo_t* cr, double x0, double y0, int h, double stretch) {
    cairo_matrix_t m;
    // Replaces the whole matrix, so earlier transforms are lost; call it before any others. With h
    // = 500, y0 = 100 and stretch 1.25, y = 100 lands on 500, the bottom edge, and y = 500 on 0,
    // the top.
    cairo_matrix_init(&m, 1, 0, 0, -stretch, -x0, h + y0 * stretch);
    cairo_set_matrix(cr, &m);
}

}  // namespace artgen
