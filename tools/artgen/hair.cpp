// The twenty hairstyles in face space (see bride.h). Each is put together
// from a few shapes: a cap over the skull, locks (a width profile swept along
// a curve, waved or straight), braids, buns, ringlets and curls. The face and
// the neck are then cut free, and the pieces that lie over the forehead or the
// temples (fringes, tendrils, flowers) go on top. The viewer's right side is
// kept within x kCx + 232: the picture is centred left of the face, so ink
// further right would widen the whole family's canvas.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bride.h"

namespace artgen::bride {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double C = kCx;

struct V {
    double x, y;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
V operator*(V a, double k) { return {a.x * k, a.y * k}; }

struct Curve {
    V a, b, c, d;
    V at(double t) const {
        double u = 1 - t;
        return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
    }
    V dir(double t) const {
        double u = 1 - t;
        V v = (b - a) * (3 * u * u) + (c - b) * (6 * u * t) + (d - c) * (3 * t * t);
        double l = std::hypot(v.x, v.y);
        return l > 1e-9 ? v * (1 / l) : V{0, -1};
    }
    double length() const {
        double l = 0;
        V p = a;
        for (int k = 1; k <= 32; ++k) {
            V q = at(k / 32.0);
            l += std::hypot(q.x - p.x, q.y - p.y);
            p = q;
        }
        return l;
    }
};

// ---------------------------------------------------------------- colours

struct HairLook {
    Rgb base, flower;
};
HairLook hairLook(int i) {
    // Clear browns, auburns and plums: dark enough to read as hair, saturated
    // enough for the hue slider to move them visibly.
    static const std::uint32_t cols[] = {0x5A2A16, 0x8C3A1C, 0x3A1A2E, 0xA0522D, 0x6E2C3C, 0x7A4A1E, 0x2A1E40,
                                         0x94381E, 0x4E2A18, 0xB0642A, 0x60203A, 0x3E2A1A, 0x8A2E2E, 0x704020,
                                         0x48204A, 0x9A5A30, 0x562010, 0x7C3016, 0x38243C, 0xA84828};
    static const std::uint32_t fl[] = {0xFFFFFF, 0xE8306A, 0xF7C948, 0xF28AB0, 0xFFFFFF, 0xD94C3A};
    HairLook h;
    h.base = hex(cols[(i - 1 + 20) % 20]);
    h.flower = hex(fl[((i - 1) / 5 + i) % 6]);
    return h;
}

// Vertical gradient over the current path (kept).
void hairFill(cairo_t* cr, Rgb base, double yTop, double yBottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, yTop, 0, yBottom);
    addStop(p, 0, lighten(base, 0.2));
    addStop(p, 0.35, base);
    addStop(p, 1, darken(base, 0.35));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// ---------------------------------------------------------------- locks

struct Lock {
    Curve spine;
    double w0 = 60, w1 = 40;                // width at the root and towards the end
    double tip = 0.2;                       // share of the length over which the end rounds off
    double wave = 0, waves = 0, phase = 0;  // side-to-side wave: amplitude, half waves, phase
};

double halfWidth(const Lock& l, double t) {
    double w = 0.5 * (l.w0 + (l.w1 - l.w0) * t);
    if (t < 0.08) w *= 0.6 + 0.4 * std::sqrt(t / 0.08);  // a rounded root
    if (l.tip > 0 && t > 1 - l.tip) {
        double u = (t - (1 - l.tip)) / l.tip;
        w *= std::sqrt(std::max(0.0, 1 - u * u));
    }
    return w;
}
// The root stays put; the wave grows over the first third.
double waveAt(const Lock& l, double t) { return l.wave * std::sin(l.waves * kPi * t + l.phase) * std::min(1.0, t * 3); }

// Point at length fraction t and across-fraction s in [-1, 1].
V lockPoint(const Lock& l, double t, double s) {
    V p = l.spine.at(t), d = l.spine.dir(t);
    V n{-d.y, d.x};
    return p + n * (waveAt(l, t) + s * halfWidth(l, t));
}

void lockPath(cairo_t* cr, const Lock& l) {
    const int n = 90;
    cairo_new_sub_path(cr);
    for (int k = 0; k <= n; ++k) {
        V p = lockPoint(l, static_cast<double>(k) / n, 1);
        if (k == 0) cairo_move_to(cr, p.x, p.y);
        else cairo_line_to(cr, p.x, p.y);
    }
    for (int k = n; k >= 0; --k) {
        V p = lockPoint(l, static_cast<double>(k) / n, -1);
        cairo_line_to(cr, p.x, p.y);
    }
    cairo_close_path(cr);
}

void strandLine(cairo_t* cr, const Lock& l, double s, double t0, double t1) {
    const int n = 48;
    for (int k = 0; k <= n; ++k) {
        V p = lockPoint(l, t0 + (t1 - t0) * k / n, s);
        if (k == 0) cairo_move_to(cr, p.x, p.y);
        else cairo_line_to(cr, p.x, p.y);
    }
}

// Every piece shares one vertical gradient, so pieces that overlap blend.
constexpr double kShadeTop = 910, kShadeBottom = 60;

// A lock filled with the hair gradient, shaded along one edge and lit by a
// few strands that follow its sweep.
void drawLock(cairo_t* cr, Rgb base, const Lock& l, int strands = 5) {
    lockPath(cr, l);
    hairFill(cr, base, kShadeTop, kShadeBottom);
    cairo_save(cr);
    cairo_clip(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    strandLine(cr, l, -0.92, 0, 1);
    cairo_set_line_width(cr, std::max(3.0, l.w0 * 0.2));
    setRgb(cr, darken(base, 0.45), 0.35);
    cairo_stroke(cr);
    for (int k = 0; k < strands; ++k) {
        double s = -0.65 + 1.3 * (k + 0.5) / strands;
        strandLine(cr, l, s, 0.03 + 0.05 * (k % 3), 0.97 - 0.06 * (k % 2));
        cairo_set_line_width(cr, k % 2 ? 1.6 : 2.2);
        setRgb(cr, lighten(base, 0.38), k % 2 ? 0.22 : 0.32);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
}

// A ringlet: a narrow lock that twists (a quick wave) with a light crest at
// each turn.
void ringlet(cairo_t* cr, Rgb base, V top, V bottom, double w, double lean) {
    Lock l;
    l.spine = {top, top + V{lean * 0.5, (bottom.y - top.y) * 0.33}, bottom + V{lean, (top.y - bottom.y) * 0.33}, bottom};
    l.w0 = w;
    l.w1 = w * 0.8;
    l.tip = 0.18;
    l.wave = w * 0.22;
    l.waves = 7;
    drawLock(cr, base, l, 2);
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 1; k < 7; ++k) {
        double t = (k + 0.25) / 7.5;
        V a = lockPoint(l, t, -0.75), b = lockPoint(l, t + 0.05, 0.75);
        cairo_move_to(cr, a.x, a.y);
        cairo_curve_to(cr, a.x, a.y + 6, b.x, b.y + 6, b.x, b.y);
        cairo_set_line_width(cr, 2.2);
        setRgb(cr, lighten(base, 0.42), 0.45);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// ---------------------------------------------------------------- cap

// The hair over the skull: a dome up to `top`, half width w; each side comes
// down to `low` (420 covers the ear, 590 is tucked above it).
void capPath(cairo_t* cr, double top, double w, double lowL, double lowR) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, C - w * 0.86, lowL);
    cairo_curve_to(cr, C - w * 0.98, lowL + (640 - lowL) * 0.35, C - w * 1.02, lowL + (640 - lowL) * 0.7, C - w, 640);
    cairo_curve_to(cr, C - w, 640 + (top - 640) * 0.62, C - w * 0.58, top, C, top);
    cairo_curve_to(cr, C + w * 0.58, top, C + w, 640 + (top - 640) * 0.62, C + w, 640);
    cairo_curve_to(cr, C + w * 1.02, lowR + (640 - lowR) * 0.7, C + w * 0.98, lowR + (640 - lowR) * 0.35, C + w * 0.86,
                   lowR);
    // back up to the inside of the face, so nothing shows under the jaw
    cairo_line_to(cr, C + 136, std::max(lowR, 480.0));
    cairo_line_to(cr, C - 136, std::max(lowL, 480.0));
    cairo_close_path(cr);
}

void cap(cairo_t* cr, Rgb base, double top, double w, double lowL = 420, double lowR = 420) {
    capPath(cr, top, w, lowL, lowR);
    hairFill(cr, base, kShadeTop, kShadeBottom);
    cairo_save(cr);
    cairo_clip(cr);
    // shine across the crown
    cairo_new_sub_path(cr);
    cairo_arc(cr, C, top - 190, w * 0.78, 35 * kPi / 180, 145 * kPi / 180);
    cairo_set_line_width(cr, 16);
    setRgb(cr, lighten(base, 0.35), 0.2);
    cairo_stroke(cr);
    // strands sweeping from the parting over the dome
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int s = -1; s <= 1; s += 2)
        for (int j = 0; j < 4; ++j) {
            double low = s < 0 ? lowL : lowR;
            cairo_move_to(cr, C + 6, 742 + j * 4);
            cairo_curve_to(cr, C + s * w * (0.3 + 0.05 * j), 742 + (top - 742) * (0.55 - 0.08 * j),
                           C + s * w * (0.84 + 0.03 * j), 742 + (top - 742) * 0.2, C + s * w * (0.95 - 0.02 * j),
                           std::max(low + 20, 620 - j * 40.0));
            cairo_set_line_width(cr, j % 2 ? 1.6 : 2.4);
            setRgb(cr, lighten(base, 0.38), j % 2 ? 0.22 : 0.32);
            cairo_stroke(cr);
        }
    cairo_restore(cr);
    cairo_new_path(cr);
    // parting
    cairo_move_to(cr, C + 6, 740);
    cairo_curve_to(cr, C + 5, 760 + (top - 740) * 0.3, C + 2, top - 30, C, top - 4);
    cairo_set_line_width(cr, 3);
    setRgb(cr, darken(base, 0.45), 0.8);
    cairo_stroke(cr);
}

// Cuts the face (below the hairline) and the neck out of the hair drawn so far.
void clearFace(cairo_t* cr) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_save(cr);
    facePath(cr);
    cairo_clip(cr);
    hairlineUnder(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_rectangle(cr, C - 60, 300, 120, 140);
    cairo_fill(cr);
    cairo_restore(cr);
}

// ---------------------------------------------------------------- braids, buns, flowers

// Lobes laid from the end upwards so each one overlaps the one below; a
// fishtail has more, narrower lobes at a steeper angle.
void braid(cairo_t* cr, Rgb base, const Curve& k, double w0, double w1, int segs, bool fishtail) {
    double segLen = k.length() / segs;
    cairo_save(cr);
    for (int j = segs - 1; j >= 0; --j) {
        double t = (j + 0.5) / segs;
        V q = k.at(t), d = k.dir(t);
        V n{-d.y, d.x};
        double ang = std::atan2(d.y, d.x);
        double w = w0 + (w1 - w0) * t;
        double tilt = fishtail ? 0.8 : 0.55;
        for (int m = 0; m < 2; ++m) {
            int side = ((j + m) % 2) ? 1 : -1;
            V c = q + n * (side * w * (fishtail ? 0.2 : 0.22));
            cairo_save(cr);
            cairo_translate(cr, c.x, c.y);
            cairo_rotate(cr, ang - side * tilt);
            double rx = segLen * (fishtail ? 1.05 : 0.82), ry = w * (fishtail ? 0.22 : 0.3);
            ellipse(cr, 0, 0, rx, ry);
            fillLinear(cr, 0, -ry, 0, ry,
                       {{0, darken(base, 0.35)}, {0.45, lighten(base, 0.3)}, {1, darken(base, 0.4)}});
            cairo_set_line_width(cr, 1.3);
            setRgb(cr, darken(base, 0.55), 0.55);
            cairo_stroke(cr);
            // a strand along the lobe
            cairo_move_to(cr, -rx * 0.6, -ry * 0.15);
            cairo_curve_to(cr, -rx * 0.2, ry * 0.25, rx * 0.2, ry * 0.25, rx * 0.6, -ry * 0.05);
            cairo_set_line_width(cr, 1.5);
            setRgb(cr, lighten(base, 0.45), 0.35);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
    }
    // a gold cuff and a short tuft at the end
    V e = k.at(1.0), d = k.dir(1.0);
    double ang = std::atan2(d.y, d.x);
    cairo_translate(cr, e.x, e.y);
    cairo_rotate(cr, ang - kPi / 2);
    Lock tuft;
    tuft.spine = {{0, 0}, {0, 8}, {0, 16}, {0, 26}};
    tuft.w0 = w1 * 0.6;
    tuft.w1 = w1 * 0.75;
    tuft.tip = 0.6;
    drawLock(cr, base, tuft, 2);
    roundRect(cr, -w1 * 0.34, -5, w1 * 0.68, 10, 3);
    fillGold(cr, 0, -5, 0, 5);
    cairo_new_path(cr);
    cairo_restore(cr);
}

void braidFlowers(cairo_t* cr, const Curve& k, double w0, double w1, int count, Rgb c) {
    for (int j = 0; j < count; ++j) {
        double t = (j + 0.5) / count;
        V q = k.at(t), d = k.dir(t);
        V n{-d.y, d.x};
        double w = w0 + (w1 - w0) * t;
        for (int side = -1; side <= 1; side += 2) {
            V p = q + n * (side * w * 0.45);
            flower(cr, p.x, p.y, 7, 5, c, hex(0xF7D35C), j * 23.0 + side * 10);
        }
    }
}

// A bun of twisted hair: a shadowed core with coils wound round it, each coil
// a crescent lobe shaded from its inner to its outer edge, with strands along
// it, so the bun reads as wound hair (not a disc) in dark colours too.
void bun(cairo_t* cr, Rgb base, V c, double r) {
    ellipse(cr, c.x + r * 0.06, c.y - r * 0.1, r * 1.04, r * 1.0);
    setRgb(cr, darken(base, 0.7), 0.45);
    cairo_fill(cr);
    circle(cr, c.x, c.y, r * 0.97);
    cairo_pattern_t* core = cairo_pattern_create_radial(c.x, c.y, r * 0.1, c.x, c.y, r);
    addStop(core, 0, darken(base, 0.55));
    addStop(core, 1, darken(base, 0.25));
    cairo_set_source(cr, core);
    cairo_fill(cr);
    cairo_pattern_destroy(core);
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    constexpr int kCoils = 9;
    for (int k = 0; k < kCoils; ++k) {
        const double t = static_cast<double>(k) / kCoils;
        const double a = 2.2 + k * 2.35;  // each coil a little more than a third of a turn on
        const double d = r * (0.5 - 0.28 * t);
        const double rx = r * (0.62 - 0.3 * t), ry = r * (0.3 - 0.1 * t);
        cairo_save(cr);
        cairo_translate(cr, c.x + std::cos(a) * d, c.y + std::sin(a) * d);
        cairo_rotate(cr, a + kPi / 2);
        ellipse(cr, 0, 0, rx, ry);
        fillLinear(cr, 0, ry, 0, -ry, {{0, darken(base, 0.45)}, {0.55, lighten(base, 0.3)}, {1, darken(base, 0.3)}});
        cairo_set_line_width(cr, 1.4);
        setRgb(cr, darken(base, 0.6), 0.6);
        cairo_stroke(cr);
        for (int j = -1; j <= 1; ++j) {
            cairo_move_to(cr, -rx * 0.7, ry * 0.2 * j);
            cairo_curve_to(cr, -rx * 0.25, ry * (0.2 * j - 0.35), rx * 0.25, ry * (0.2 * j - 0.35), rx * 0.7, ry * 0.2 * j);
            cairo_set_line_width(cr, j == 0 ? 1.8 : 1.1);
            setRgb(cr, lighten(base, 0.5), j == 0 ? 0.4 : 0.25);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }
    cairo_restore(cr);
    // a soft shine on the upper side, where the light falls
    ellipse(cr, c.x - r * 0.2, c.y + r * 0.42, r * 0.42, r * 0.16);
    setRgb(cr, lighten(base, 0.7), 0.18);
    cairo_fill(cr);
}

void flowerRing(cairo_t* cr, V c, double r, int n, double size, Rgb col, double a0 = 0, double a1 = 360) {
    for (int k = 0; k < n; ++k) {
        double a = (a0 + (a1 - a0) * (n == 1 ? 0.5 : static_cast<double>(k) / (a1 - a0 >= 360 ? n : n - 1))) * kPi / 180;
        flower(cr, c.x + std::cos(a) * r, c.y + std::sin(a) * r, size, 5, col, hex(0xF7D35C), k * 17.0);
    }
}

const Rgb kJasmine = hex(0xFFF6E8);

// Strings of jasmine buds hanging from `from`, `n` strings spaced dx apart.
void jasmineStrings(cairo_t* cr, V from, int n, double dx, int buds, double step, Rgb col) {
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < buds; ++j) {
            double x = from.x + k * dx + std::sin(j * 0.7 + k) * 2, y = from.y - j * step;
            ellipse(cr, x, y, 4.2, 6);
            fillRadial(cr, col, x, y + 1, 6, 0.5, 0.25);
            cairo_new_path(cr);
        }
}

void roseCluster(cairo_t* cr, V c, double r, Rgb col, int n) {
    leaf(cr, c.x - r * 0.9, c.y - r * 0.3, r * 1.3, 200, hex(0x3F9B45));
    leaf(cr, c.x + r * 0.9, c.y - r * 0.4, r * 1.2, -20, hex(0x3F9B45));
    for (int k = 0; k < n; ++k) {
        double a = (90 + k * 360.0 / n) * kPi / 180;
        double d = n == 1 ? 0 : r * 0.75;
        rose(cr, c.x + std::cos(a) * d, c.y + std::sin(a) * d, r * (n == 1 ? 1.0 : 0.7), k % 2 ? lighten(col, 0.2) : col);
    }
}

void hairPin(cairo_t* cr, V at, double dirDeg, double len, Rgb stone) {
    double a = dirDeg * kPi / 180;
    V e = at + V{std::cos(a) * len, std::sin(a) * len};
    cairo_move_to(cr, at.x, at.y);
    cairo_line_to(cr, e.x, e.y);
    strokeGold(cr, 2.6);
    cairo_new_path(cr);
    pearl(cr, e.x, e.y, 4.5);
    gem(cr, e.x, e.y, 2.2, stone, GemCut::Round, 0, false);
}

// A thin wavy strand over the temple.
Lock tendril(V from, V to, double lean, double w, double phase) {
    Lock l;
    l.spine = {from, from + V{lean, (to.y - from.y) * 0.33}, to + V{lean * 0.5, (from.y - to.y) * 0.3}, to};
    l.w0 = w;
    l.w1 = w * 0.5;
    l.tip = 0.35;
    l.wave = 5;
    l.waves = 4;
    l.phase = phase;
    return l;
}

Lock mk(V a, V b, V c, V d, double w0, double w1, double tip = 0.25, double wave = 0, double waves = 0,
        double phase = 0) {
    Lock l;
    l.spine = {a, b, c, d};
    l.w0 = w0;
    l.w1 = w1;
    l.tip = tip;
    l.wave = wave;
    l.waves = waves;
    l.phase = phase;
    return l;
}

// Mirror about the face's centre line.
V mx(V p) { return {2 * C - p.x, p.y}; }
Lock mirrored(Lock l) {
    l.spine = {mx(l.spine.a), mx(l.spine.b), mx(l.spine.c), mx(l.spine.d)};
    l.phase += kPi;
    return l;
}

// Short side mass from the temple to the jaw (the root of a braid or curls).
Lock sideMass(int side, double w) {
    if (side < 0) return mk({C - 150, 700}, {C - 215, 630}, {C - 222, 520}, {C - 190, 440}, w, w * 0.8, 0.3);
    return mirrored(mk({C - 150, 700}, {C - 205, 630}, {C - 208, 520}, {C - 182, 440}, w * 0.9, w * 0.72, 0.3));
}

// A cloud of curls: circles along the outline, each with a curl mark.
void curlCloud(cairo_t* cr, Rgb base) {
    struct Puff {
        double x, y, r;
    };
    std::vector<Puff> puffs;
    for (int k = 0; k <= 14; ++k) {  // over the head, viewer's left to right
        double a = (200 - k * 220.0 / 14) * kPi / 180;
        puffs.push_back({C + 5 + std::cos(a) * 182, 640 + std::sin(a) * 222, 50 - std::fabs(k - 7) * 0.8});
    }
    for (int k = 0; k < 5; ++k) puffs.push_back({C - 196 - (k % 2) * 16, 520 - k * 52.0, 50 - k * 2.5});
    for (int k = 0; k < 4; ++k) puffs.push_back({C + 178 + (k % 2) * 8, 520 - k * 50.0, 44 - k * 2.5});
    // the mass between them, then the puffs
    capPath(cr, 860, 190, 420, 420);
    hairFill(cr, base, kShadeTop, kShadeBottom);
    cairo_new_path(cr);
    for (const Puff& p : puffs) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, p.x, p.y, p.r, 0, 2 * kPi);
    }
    hairFill(cr, base, kShadeTop, kShadeBottom);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (std::size_t k = 0; k < puffs.size(); ++k) {
        const Puff& p = puffs[k];
        cairo_new_sub_path(cr);
        cairo_arc(cr, p.x, p.y, p.r * 0.55, k * 0.8, k * 0.8 + 4.2);
        cairo_set_line_width(cr, 2.6);
        setRgb(cr, lighten(base, 0.4), 0.4);
        cairo_stroke(cr);
        cairo_new_sub_path(cr);
        cairo_arc(cr, p.x, p.y, p.r * 0.92, k * 0.8 + 3.6, k * 0.8 + 5.4);
        cairo_set_line_width(cr, 3);
        setRgb(cr, darken(base, 0.45), 0.35);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

}  // namespace

void hair(cairo_t* cr, int i) {
    HairLook h = hairLook(i);
    Rgb b = h.base, fl = h.flower;
    int style = (i - 1) % 20;

    // --- behind the face: everything here is cut off the face and the neck
    cairo_push_group(cr);
    // Falls go first and the cap over their roots; braids, curls and side
    // masses that lie in front of the cap come after it.
    switch (style) {
    case 0: {  // thick side braid over the viewer's left shoulder, with a gajra
        drawLock(cr, b, mk({C + 150, 700}, {C + 214, 610}, {C + 200, 430}, {C + 188, 290}, 92, 70, 0.35, 6, 3));
        cap(cr, b, 878, 190);
        drawLock(cr, b, sideMass(-1, 96));
        Curve k{{C - 184, 520}, {C - 240, 420}, {C - 212, 260}, {C - 232, 90}};
        braid(cr, b, k, 76, 50, 10, false);
        braidFlowers(cr, k, 76, 50, 5, fl);
        break;
    }
    case 1:  // long loose waves with a lot of volume
        drawLock(cr, b, mk({C - 150, 700}, {C - 280, 600}, {C - 245, 320}, {C - 262, 100}, 136, 96, 0.22, 14, 5));
        drawLock(cr, b, mk({C + 150, 700}, {C + 196, 600}, {C + 178, 330}, {C + 174, 150}, 104, 80, 0.25, 9, 4.5, 0.6));
        cap(cr, b, 898, 202);
        break;
    case 2:  // low chignon at the nape on the viewer's left, ears showing:
             // the side is swept back from the temple into the bun
        drawLock(cr, b, mk({C - 146, 660}, {C - 192, 628}, {C - 214, 580}, {C - 204, 528}, 58, 44, 0.15), 4);
        cap(cr, b, 862, 180, 590, 590);
        bun(cr, b, {C - 204, 512}, 60);
        flowerRing(cr, {C - 204, 512}, 58, 12, 9, fl, 30, 330);
        jasmineStrings(cr, {C - 240, 462}, 3, 14, 6, 22, kJasmine);
        break;
    case 3:  // ringlets down both sides, hanging from under the cap
        for (int k = 3; k >= 0; --k)
            ringlet(cr, b, {C - 150 - k * 26.0, 640 - k * 10.0}, {C - 178 - k * 28.0, 250 - (k % 2) * 40.0}, 42,
                    -10 + k * 4);
        for (int k = 2; k >= 0; --k)
            ringlet(cr, b, {C + 150 + k * 22.0, 640 - k * 10.0}, {C + 168 + k * 18.0, 270 - (k % 2) * 30.0}, 38,
                    8 - k * 3);
        cap(cr, b, 888, 196, 520, 520);
        break;
    case 4:  // sleek and straight, blunt ends (fringe below)
        drawLock(cr, b, mk({C - 150, 700}, {C - 222, 560}, {C - 222, 320}, {C - 226, 80}, 90, 84, 0.05), 7);
        drawLock(cr, b, mk({C + 150, 700}, {C + 205, 560}, {C + 192, 320}, {C + 192, 120}, 84, 76, 0.05), 7);
        cap(cr, b, 868, 182);
        break;
    case 5:  // top knot with a ring of flowers
        bun(cr, b, {C, 866}, 46);
        cap(cr, b, 846, 176, 590, 590);
        flowerRing(cr, {C, 866}, 42, 7, 9, fl, 195, 345);
        break;
    case 6: {  // two braids, one over each shoulder
        cap(cr, b, 872, 186);
        drawLock(cr, b, sideMass(-1, 90));
        drawLock(cr, b, sideMass(1, 84));
        Curve l{{C - 180, 520}, {C - 226, 410}, {C - 205, 260}, {C - 215, 110}};
        Curve r{{C + 172, 520}, {C + 192, 410}, {C + 174, 260}, {C + 178, 120}};
        braid(cr, b, l, 64, 44, 9, false);
        braid(cr, b, r, 60, 42, 9, false);
        flowerRing(cr, l.a + V{-4, -8}, 0, 1, 12, fl);
        flowerRing(cr, r.a + V{2, -8}, 0, 1, 12, fl);
        break;
    }
    case 7:  // full shoulder-length flip
        drawLock(cr, b, mk({C - 150, 700}, {C - 268, 620}, {C - 252, 420}, {C - 292, 330}, 136, 72, 0.35));
        drawLock(cr, b, mk({C + 150, 700}, {C + 210, 620}, {C + 188, 440}, {C + 200, 360}, 100, 56, 0.35));
        cap(cr, b, 902, 205);
        break;
    case 8:  // half up: a crown puff over long waves
        drawLock(cr, b, mk({C - 150, 700}, {C - 250, 540}, {C - 232, 300}, {C - 240, 130}, 116, 80, 0.22, 10, 4));
        drawLock(cr, b, mk({C + 150, 700}, {C + 198, 540}, {C + 180, 300}, {C + 182, 150}, 94, 70, 0.22, 7, 4, 1));
        cap(cr, b, 910, 192);
        break;
    case 9:  // side ponytail over the viewer's right shoulder
        cap(cr, b, 872, 182, 590, 420);
        drawLock(cr, b, mk({C + 168, 540}, {C + 212, 450}, {C + 172, 300}, {C + 194, 120}, 92, 54, 0.35, 9, 3));
        break;
    case 10: {  // fishtail braid over the viewer's right shoulder
        drawLock(cr, b, mk({C - 150, 700}, {C - 222, 560}, {C - 225, 380}, {C - 215, 250}, 96, 70, 0.3, 5, 3));
        cap(cr, b, 874, 186);
        drawLock(cr, b, sideMass(1, 90));
        Curve k{{C + 172, 520}, {C + 192, 410}, {C + 170, 260}, {C + 176, 90}};
        braid(cr, b, k, 68, 44, 16, true);
        break;
    }
    case 11:  // a cloud of curls
        curlCloud(cr, b);
        break;
    case 12:  // loose low bun at the viewer's right with pins
        cap(cr, b, 866, 180, 590, 590);
        bun(cr, b, {C + 192, 560}, 40);
        bun(cr, b, {C + 180, 500}, 48);
        bun(cr, b, {C + 190, 452}, 36);
        break;
    case 13:  // very long, sleek, centre parted
        drawLock(cr, b, mk({C - 140, 720}, {C - 196, 540}, {C - 194, 300}, {C - 196, 40}, 80, 68, 0.05), 6);
        drawLock(cr, b, mk({C + 140, 720}, {C + 196, 540}, {C + 194, 300}, {C + 196, 40}, 80, 68, 0.05), 6);
        cap(cr, b, 858, 172);
        break;
    case 14: {  // crown braid like a halo, long hair behind
        drawLock(cr, b, mk({C - 150, 700}, {C - 232, 540}, {C - 225, 320}, {C - 230, 150}, 100, 76, 0.22, 6, 3));
        drawLock(cr, b, mk({C + 150, 700}, {C + 204, 540}, {C + 190, 320}, {C + 190, 170}, 86, 66, 0.22, 6, 3, 1));
        cap(cr, b, 882, 188);
        Curve k{{C - 182, 600}, {C - 196, 880}, {C + 196, 880}, {C + 182, 600}};
        braid(cr, b, k, 40, 40, 17, false);
        break;
    }
    case 15:  // everything swept to the viewer's left, the right side tucked
        drawLock(cr, b, mk({C - 140, 720}, {C - 300, 600}, {C - 240, 300}, {C - 275, 90}, 150, 92, 0.2, 16, 4));
        drawLock(cr, b, mk({C + 172, 620}, {C + 198, 560}, {C + 196, 480}, {C + 188, 420}, 40, 30, 0.4));
        cap(cr, b, 892, 200, 420, 590);
        break;
    case 16:  // two low buns with flowers, ears showing
        cap(cr, b, 862, 178, 590, 590);
        bun(cr, b, {C - 200, 566}, 50);
        bun(cr, b, {C + 188, 566}, 44);
        flowerRing(cr, {C - 200, 566}, 48, 9, 8, fl);
        flowerRing(cr, {C + 188, 566}, 42, 8, 7.5, fl);
        break;
    case 17:  // layered and feathered, ends flicked out
        drawLock(cr, b, mk({C - 150, 700}, {C - 256, 620}, {C - 245, 470}, {C - 290, 400}, 96, 40, 0.45));
        drawLock(cr, b, mk({C + 150, 700}, {C + 214, 620}, {C + 196, 470}, {C + 212, 400}, 88, 36, 0.45));
        cap(cr, b, 896, 198);
        drawLock(cr, b, mk({C - 165, 620}, {C - 236, 520}, {C - 226, 360}, {C - 264, 290}, 92, 40, 0.45));
        drawLock(cr, b, mk({C - 150, 540}, {C - 206, 440}, {C - 206, 300}, {C - 234, 200}, 82, 32, 0.5));
        drawLock(cr, b, mk({C + 165, 620}, {C + 206, 520}, {C + 192, 360}, {C + 205, 290}, 84, 36, 0.45));
        drawLock(cr, b, mk({C + 150, 540}, {C + 188, 440}, {C + 182, 300}, {C + 196, 200}, 74, 30, 0.5));
        break;
    case 18:  // high ponytail falling behind the viewer's right side
        drawLock(cr, b, mk({C + 46, 866}, {C + 170, 900}, {C + 200, 760}, {C + 182, 420}, 80, 46, 0.35, 9, 3));
        cap(cr, b, 878, 182, 590, 420);
        break;
    default:  // 19: a big juda at the back with a long veni of jasmine
        bun(cr, b, {C - 112, 840}, 70);
        cap(cr, b, 862, 180, 590, 590);
        flowerRing(cr, {C - 112, 840}, 66, 9, 9, fl, 100, 260);
        jasmineStrings(cr, {C - 196, 800}, 3, 13, 18, 23, kJasmine);
        break;
    }
    clearFace(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);

    // --- over the forehead and the temples
    switch (style) {
    case 1:
        for (int k = 0; k < 3; ++k) rose(cr, C - 168 + k * 8, 656 - k * 34, 15, fl);
        break;
    case 3:
        flower(cr, C - 160, 700, 18, 6, fl, hex(0xF7D35C));
        break;
    case 4:  // side-swept fringe from the parting to the viewer's right temple
        drawLock(cr, b, mk({C + 2, 748}, {C + 72, 758}, {C + 140, 712}, {C + 166, 626}, 56, 22, 0.35), 4);
        break;
    case 5:
    case 12:
        for (int s = -1; s <= 1; s += 2)
            drawLock(cr, b, tendril({C + s * 146, 650}, {C + s * 168, 440}, s * 14, 16, s > 0 ? 0.5 : 0), 2);
        if (style == 12)
            for (int k = 0; k < 3; ++k) hairPin(cr, {C + 180, 520 - k * 24.0}, 150 - k * 25.0, 34, gemColour(i + k));
        break;
    case 7:
        roseCluster(cr, {C + 168, 690}, 16, fl, 1);
        break;
    case 8:  // a jewelled pin holding the puff
        for (int s = -1; s <= 1; s += 2) hairPin(cr, {C + s * 150, 770}, s > 0 ? 40 : 140, 22, gemColour(i));
        break;
    case 9:
        roseCluster(cr, {C + 174, 540}, 17, fl, 1);
        break;
    case 10:
        roseCluster(cr, {C + 176, 506}, 14, fl, 3);
        break;
    case 13:
        flower(cr, C - 166, 600, 15, 6, fl, hex(0xF7D35C));
        flower(cr, C - 176, 574, 11, 6, fl, hex(0xF7D35C), 20);
        break;
    case 15:  // fringe swept to the viewer's left, flowers over the tucked side
        drawLock(cr, b, mk({C + 8, 748}, {C - 62, 762}, {C - 140, 716}, {C - 168, 628}, 62, 24, 0.35), 4);
        roseCluster(cr, {C + 176, 622}, 14, fl, 3);
        break;
    case 17:
        for (int s = -1; s <= 1; s += 2)
            drawLock(cr, b, tendril({C + s * 140, 690}, {C + s * 160, 560}, s * 10, 18, 0), 2);
        break;
    case 18:
        cairo_save(cr);
        cairo_translate(cr, C + 50, 870);
        cairo_rotate(cr, 0.35);
        roundRect(cr, -14, -8, 28, 16, 5);
        fillGold(cr, 0, -8, 0, 8);
        cairo_new_path(cr);
        cairo_restore(cr);
        gem(cr, C + 50, 870, 4, gemColour(i), GemCut::Round, 0, false);
        break;
    default:
        break;
    }
}

void hairDressup(cairo_t* cr, int i) {
    // The full-length figure shows what the close-up leaves out of frame: the
    // falls go on below the shoulders. Above the line the style is as drawn;
    // below it the same hair is stretched downwards, so every lock, braid and
    // ringlet continues without a seam and ends in its own tip.
    constexpr double kLine = 300, kLonger = 2.2;
    cairo_push_group(cr);
    hair(cr, i);
    cairo_pattern_t* drawn = cairo_pop_group(cr);
    cairo_save(cr);
    cairo_rectangle(cr, -3000, kLine, 6000, 3000);
    cairo_clip(cr);
    cairo_set_source(cr, drawn);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_rectangle(cr, -3000, kLine - 3000, 6000, 3000);
    cairo_clip(cr);
    cairo_translate(cr, 0, kLine);
    cairo_scale(cr, 1, kLonger);
    cairo_translate(cr, 0, -kLine);
    cairo_set_source(cr, drawn);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(drawn);
}

}  // namespace artgen::bride
