// The dress-up studio's full-length bride, her dresses and accessories, and
// the brides of the home and level screens. Drawn in the dress-up screen
// space (character layer coordinates with the squash undone, y up); the face
// pieces are the make-up ones through a transform (eyes at y 804, scale 0.308).
#include <cmath>
#include <functional>

#include "bride.h"
#include "registry.h"
#include "thumbs.h"

namespace artgen {

using namespace bride;

namespace {

constexpr double kPi = 3.14159265358979323846;
// The figure's upright axis. Paths are written as offsets to both sides of it, which keeps the two
// halves symmetric.
constexpr double C = 384;
constexpr double kFace = 0.308;  // make-up face to dress-up face

// Runs a face-space drawing on the full-length figure.
void onFace(cairo_t* cr, const std::function<void(cairo_t*)>& fn) {
    cairo_save(cr);
    // Cairo applies the last transform to the points first: the eye centre moves to the origin, is
    // scaled, then moves to (384, 804). Face height 441, the lips, lands at 804 - 122 * 0.308 =
    // 766.4. Line widths shrink by the same factor.
    cairo_translate(cr, C, 804);
    cairo_scale(cr, kFace, kFace);
    cairo_translate(cr, -kCx, -kEyeY);
    fn(cr);
    cairo_restore(cr);
}

struct Pt {
    double x, y;
};
// Arm joints; one hand holds the prop (bouquet or bag), the other hangs.
struct Arm {
    Pt shoulder, elbow, wrist, hand;
};
// The constants below fill this by position, so the order of the members matters: left arm, right
// arm, flag.
struct Pose {
    Arm left, right;     // viewer's left and right
    bool holdsLeft = true;
    const Arm& holding() const { return holdsLeft ? left : right; }
    // +1 when the holding hand is the viewer's left (the prop is drawn for it), -1 mirrored.
    double side() const { return holdsLeft ? 1 : -1; }
};
// The dress-up studio: the viewer's left arm reaches out with the prop.
const Pose kStudio{{{322, 690}, {270, 596}, {182, 528}, {130, 502}}, {{446, 690}, {484, 596}, {497, 510}, {499, 484}}, true};
// The home screen: the viewer's left arm hangs (clear of the play button),
// the right hand holds the bouquet at the hip.
const Pose kHome{{{322, 690}, {284, 596}, {271, 510}, {269, 484}}, {{446, 690}, {484, 594}, {540, 500}, {550, 480}}, false};

// Mirrors the drawing about the holding hand when the prop is in the right hand.
void propSpace(cairo_t* cr, const Pose& pose) {
    // An x becomes h.x + side * (x - h.x), heights stay. With the home hand at 550, a point drawn
    // at 540 lands at 560; with side +1 nothing moves. The transform stays on the context, so the
    // caller must save and restore around it.
    const Pt h = pose.holding().hand;
    cairo_translate(cr, h.x, 0);
    cairo_scale(cr, pose.side(), 1);
    cairo_translate(cr, -h.x, 0);
}

// A tapered segment from a to b with round ends that bulge outwards (the
// arcs turn through the segment's own direction, so joints overlap instead
// of leaving holes); a sleeve ends flat at b.
void limb(cairo_t* cr, Pt a, Pt b, double wa, double wb, bool roundEnd = true) {
    // Widths are full widths, halved at each use. The two points must differ, since their distance
    // is a divisor. The function just builds the path; the caller fills or strokes it.
    double dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
    // The unit normal, the direction from a to b turned a quarter to the left.
    double px = -dy / l, py = dx / l;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, a.x + px * wa / 2, a.y + py * wa / 2);
    cairo_line_to(cr, b.x + px * wb / 2, b.y + py * wb / 2);
    // The arc runs half a turn clockwise from the normal. For a segment pointing right it goes
    // from 90 degrees through 0 to -90, so it bulges away from a.
    if (roundEnd) cairo_arc_negative(cr, b.x, b.y, wb / 2, std::atan2(py, px), std::atan2(py, px) - kPi);
    else cairo_line_to(cr, b.x - px * wb / 2, b.y - py * wb / 2);
    cairo_line_to(cr, a.x - px * wa / 2, a.y - py * wa / 2);
    // The same half turn from the opposite normal, which bulges backwards past a and closes the
    // outline.
    cairo_arc_negative(cr, a.x, a.y, wa / 2, std::atan2(-py, -px), std::atan2(-py, -px) - kPi);
    cairo_close_path(cr);
}

void skinFill(cairo_t* cr, double x0, double x1) {
    fillLinear(cr, x0, 0, x1, 0, {{0, skinShadow()}, {0.45, lighten(skin(), 0.1)}, {1, skinShadow()}}, false);
}

// An arm segment, shaded across its width so that joints match.
void segment(cairo_t* cr, Pt a, Pt b, double wa, double wb) {
    limb(cr, a, b, wa, wb);
    double dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
    // The gradient reaches 0.55 of the larger width to each side, just past the edge: 14.85 for a
    // width of 27, whose edge is at 13.5. The darkest tone therefore falls on the rim.
    double px = -dy / l, py = dx / l, w = std::max(wa, wb) * 0.55;
    double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    // The axis runs along the normal through the middle of the segment, so the shading turns with
    // the arm instead of staying level.
    cairo_pattern_t* p = cairo_pattern_create_linear(mx + px * w, my + py * w, mx - px * w, my - py * w);
    addStop(p, 0, skinShadow());
    addStop(p, 0.42, lighten(skin(), 0.1));
    addStop(p, 1, skinShadow());
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Neck and torso, one closed sub-path.
void torsoPath(cairo_t* cr) {
    // Goes down the left side, across the waist and up the right with mirrored numbers. The lower
    // edge at 460 lies below the skirt's top at 470, so no gap opens between body and dress.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, C - 17, 752);
    cairo_line_to(cr, C - 18, 718);
    cairo_curve_to(cr, C - 30, 708, C - 58, 706, C - 66, 694);
    cairo_curve_to(cr, C - 70, 670, C - 60, 640, C - 56, 620);
    cairo_curve_to(cr, C - 48, 560, C - 38, 500, C - 40, 460);
    cairo_line_to(cr, C + 40, 460);
    cairo_curve_to(cr, C + 38, 500, C + 48, 560, C + 56, 620);
    cairo_curve_to(cr, C + 60, 640, C + 70, 670, C + 66, 694);
    cairo_curve_to(cr, C + 58, 706, C + 30, 708, C + 18, 718);
    cairo_line_to(cr, C + 17, 752);
    cairo_close_path(cr);
}

// Everything of the body below the head: the hair hangs behind it.
void bodySilhouette(cairo_t* cr, const Pose& pose) {
    // Adds to the current path without painting it. The arm widths follow those in body(), so a
    // change there must be made here too, or the hair is cut along another outline than the one
    // drawn.
    for (const Arm* a : {&pose.left, &pose.right}) {
        limb(cr, a->shoulder, a->elbow, 27, 21);
        limb(cr, a->elbow, a->wrist, 21, 15);
        limb(cr, a->wrist, a->hand, 15, 16);
    }
    torsoPath(cr);
}

// A relaxed hand at the end of the forearm: a palm shaded like the forearm
// (the same gradient across the same direction, so no seam shows where they
// meet), four fingers curled in towards the body (round the stems when a
// prop is held) and, on a hand that holds nothing, a thumb (the holding
// hand's thumb is a picture of its own, over the prop).
void relaxedHand(cairo_t* cr, const Arm& a, bool withThumb) {
    const double dl = std::hypot(a.hand.x - a.wrist.x, a.hand.y - a.wrist.y);
    const Pt d{(a.hand.x - a.wrist.x) / dl, (a.hand.y - a.wrist.y) / dl};
    const Pt across{-d.y, d.x};  // segment()'s shading direction
    Pt n = across;
    if (n.x * (C - a.hand.x) - n.y * 50 < 0) n = {-n.x, -n.y};  // towards the body and down
    auto at = [&](double along, double off) { return Pt{a.hand.x + d.x * along + n.x * off, a.hand.y + d.y * along + n.y * off}; };
    auto armShade = [&](Pt c, double w) {
        fillLinear(cr, c.x + across.x * w, c.y + across.y * w, c.x - across.x * w, c.y - across.y * w,
                   {{0, skinShadow()}, {0.42, lighten(skin(), 0.1)}, {1, skinShadow()}}, false);
    };
    const Rgb line = darken(skinShadow(), 0.12);
    // Fingers, the far one first: each a capsule from the knuckles, bending
    // towards the palm side; the holding hand's wrap round the stems.
    const bool holds = !withThumb;
    static const double lens[] = {10.5, 13, 12.5, 10};
    for (int k = 3; k >= 0; --k) {
        const double s = -6.3 + k * 4.1, len = lens[k];
        const Pt p0 = at(6, s);
        const Pt p1 = holds ? at(6 + len * 0.95, s + 0.8) : at(6 + len * 0.8, s + 0.6);
        const Pt p2 = holds ? at(5 + len * 0.75, s + len * 0.62) : at(6 + len * 1.05, s + len * 0.28);
        for (int pass = 0; pass < 2; ++pass) {
            cairo_move_to(cr, p0.x, p0.y);
            cairo_curve_to(cr, p1.x, p1.y, p1.x, p1.y, p2.x, p2.y);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_width(cr, pass == 0 ? 4.9 : 3.6);
            setRgb(cr, pass == 0 ? line : mix(skin(), skinShadow(), 0.12 + 0.1 * k), pass == 0 ? 0.85 : 1.0);
            cairo_stroke(cr);
        }
        // a light nail at the tip
        ellipse(cr, p2.x - n.x * 0.6, p2.y - n.y * 0.6, 1.1, 1.1);
        setRgb(cr, lighten(skin(), 0.45), 0.8);
        cairo_fill(cr);
    }
    // Palm: from inside the forearm to the knuckles, widening a little.
    const Pt w0 = at(-10, 0), k0 = at(7, 0.6);
    limb(cr, w0, k0, 14.5, 17);
    armShade(at(0, 0), 9.5);
    // knuckle creases where the fingers leave the palm
    for (int k = 0; k < 3; ++k) {
        const Pt q0 = at(6.2, -4.2 + k * 4.1), q1 = at(8, -4.2 + k * 4.1);
        cairo_move_to(cr, q0.x, q0.y);
        cairo_line_to(cr, q1.x, q1.y);
    }
    cairo_set_line_width(cr, 0.8);
    setRgb(cr, skinShadow(), 0.6);
    cairo_stroke(cr);
    if (withThumb) {
        const Pt t0 = at(-4, -6.5), t1 = at(6.5, -9.5);
        limb(cr, t0, t1, 6.6, 4.8);
        cairo_save(cr);
        cairo_set_line_width(cr, 0.9);
        setRgb(cr, line, 0.8);
        cairo_stroke_preserve(cr);
        cairo_restore(cr);
        armShade(at(0, -8), 5);
    }
}

// Painted from back to front: arms with their hands, then the torso over the shoulders, then the
// head over the neck.
void body(cairo_t* cr, const Pose& pose = kStudio) {
    // arms
    for (int k = 0; k < 2; ++k) {
        const Arm& a = k ? pose.right : pose.left;
        segment(cr, a.shoulder, a.elbow, 27, 21);
        segment(cr, a.elbow, a.wrist, 21, 15);
        segment(cr, a.wrist, a.hand, 15, 15);
        // Compares addresses, not values: a and holding() refer to members of the same pose. If a
        // became a copy, both hands would get a thumb.
        relaxedHand(cr, a, &a != &pose.holding());
    }
    torsoPath(cr);
    skinFill(cr, C - 70, C + 70);
    // A shadow on the neck. The chin, at 370 in face space, lands at 744.6, so the head drawn next
    // covers the upper part of the ellipse and the lower part shows beneath it.
    ellipse(cr, C, 746, 20, 8);
    setRgb(cr, skinShadow(), 0.6);
    cairo_fill(cr);
    onFace(cr, head);
}

// The hair on the full-length figure, cut free of the neck, the shoulders and
// the arms it falls behind.
void hairOnFigure(cairo_t* cr, int i, const Pose& pose = kStudio) {
    // The hair is drawn in a group of its own, because DEST_OUT erases whatever is already there;
    // straight on the context it would cut into the figure painted before.
    cairo_push_group(cr);
    onFace(cr, [i](cairo_t* c) { hairDressup(c, i); });
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    bodySilhouette(cr, pose);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    // Popping the group also brings back the operator and fill rule from before the push, so the
    // paint below lays the hair over the picture normally.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// ---------------------------------------------------------------- dress

struct DressLook {
    Rgb main, trim;
    int skirt;    // 0 A-line, 1 ball gown, 2 tiered, 3 panelled, 4 mermaid flare
    int pattern;  // 0 dots, 1 flowers, 2 stripes, 3 stars, 4 plain with a wide border
    bool longSleeve;
};
// Numbers start at 1; 0 would give a negative index into the colours. Number 21 takes the last but
// four colour, an A-line skirt, the plain pattern with the wide border, and long sleeves as a
// multiple of 3.
DressLook dressLook(int i) {
    static const std::uint32_t cols[] = {0xC8102E, 0xE0407A, 0x7A1FA0, 0x0E7C6B, 0xE86A10, 0x1F4FB8, 0xA3123A,
                                         0xD63384, 0x0F8A3C, 0xB8006E, 0xF0A020, 0x5B2C9F, 0xD2202E, 0x0A8FA8,
                                         0xE75480, 0x8B1A1A, 0x2E7D32, 0xC2185B, 0x3949AB, 0xFF6F3C, 0x9C27B0,
                                         0x00897B, 0xE53950, 0x6A1B9A, 0xF4511E};
    DressLook d;
    d.main = hex(cols[(i - 1) % 25]);
    d.trim = goldBase();
    d.skirt = (i - 1) % 5;
    // The first term moves the pattern on by one with each round of five skirts: dresses 1, 6 and
    // 11 are all A-line but carry patterns 0, 1 and 2. Over 25 numbers each pairing of skirt and
    // pattern comes up once.
    d.pattern = ((i - 1) / 5 + (i - 1) * 2) % 5;
    d.longSleeve = (i % 3) == 0;
    return d;
}

// Half width of the skirt at height y (waist 470 down to -120).
double skirtHalf(int type, double y) {
    // Heights above 470 would make t negative, which the power in case 3 cannot take. The callers
    // here stay at or below the waist.
    double t = (470 - y) / 590.0;  // 0 at the waist, 1 at the hem
    switch (type) {
    case 0: return 42 + 230 * t;
    case 1: return 42 + 300 * std::sqrt(std::max(0.0, t)) * (0.7 + 0.3 * t);
    case 2: return 42 + 260 * t + 14 * std::sin(t * 3 * kPi);
    case 3: return 42 + 250 * std::pow(t, 0.8);
    // The two pieces meet at t = 0.6, where both give 94, so the outline has a bend but no step.
    // From there it flares to 294 at the hem.
    default: return t < 0.6 ? 46 + 80 * t : 94 + (t - 0.6) * 500;
    }
}

// One closed outline: down the right side in 40 steps, along the hem to the left, and up the left
// side. It samples skirtHalf, so whatever else is measured with that function fits the drawn edge.
void skirtPath(cairo_t* cr, int type) {
    cairo_new_sub_path(cr);
    for (int k = 0; k <= 40; ++k) {
        double y = 470 - k * 590.0 / 40;
        double x = C + skirtHalf(type, y);
        if (k == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    // hem wave
    double w = skirtHalf(type, -120);
    for (int k = 0; k <= 16; ++k) {
        double x = C + w - k * 2 * w / 16;
        // The sine takes the values 0, 1, 0, -1 in turn, so the hem goes through -120, -128, -120
        // and -112. It is 0 at both ends, where the hem meets the sides.
        cairo_line_to(cr, x, -120 - 8 * std::sin(k * kPi / 2));
    }
    for (int k = 40; k >= 0; --k) {
        double y = 470 - k * 590.0 / 40;
        cairo_line_to(cr, C - skirtHalf(type, y), y);
    }
    cairo_close_path(cr);
}

// Paints skirt, waistband, sleeves, bodice and drape in that order, each over the edges of the one
// before. The pose moves the sleeves, so it must be the pose the body was drawn in.
void dress(cairo_t* cr, int i, const Pose& pose = kStudio) {
    DressLook d = dressLook(i);
    Rgb m = d.main, dark = darken(m, 0.35), gold = d.trim;
    // skirt
    skirtPath(cr, d.skirt);
    cairo_pattern_t* p = cairo_pattern_create_linear(C - 300, 0, C + 300, 0);
    addStop(p, 0, dark);
    addStop(p, 0.35, m);
    addStop(p, 0.5, lighten(m, 0.15));
    addStop(p, 0.65, m);
    addStop(p, 1, dark);
    cairo_set_source(cr, p);
    // The path is kept because the same outline becomes the clip below.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    // From here to the matching restore everything is cut to the skirt, so folds, patterns and
    // borders may run past its edges.
    cairo_save(cr);
    cairo_clip(cr);
    // folds
    for (int k = -4; k <= 4; ++k) {
        cairo_move_to(cr, C + k * 8, 470);
        // The folds start 8 apart at the waist and end 62 apart below the hem, which makes them
        // fan out. For negative odd k the remainder is -1, still true, so dark and light alternate
        // across the middle.
        cairo_curve_to(cr, C + k * 20, 300, C + k * 45, 100, C + k * 62, -140);
        cairo_set_line_width(cr, 6);
        setRgb(cr, k % 2 ? dark : lighten(m, 0.2), 0.25);
        cairo_stroke(cr);
    }
    // pattern
    Rng rng(static_cast<std::uint64_t>(i) * 77 + 5);
    if (d.skirt == 2) {  // tier seams with gold lace
        for (int k = 1; k <= 3; ++k) {
            // Seams at 320, 170 and 20, each sagging a little in the middle and as wide as the
            // skirt is at that height.
            double y = 470 - k * 150;
            double w = skirtHalf(2, y);
            cairo_move_to(cr, C - w, y);
            cairo_curve_to(cr, C - w / 2, y - 14, C + w / 2, y - 14, C + w, y);
            strokeGold(cr, 6, gold);
            cairo_new_path(cr);
        }
    }
    if (d.skirt == 3) {  // panels in the trim colour
        for (int k = -3; k <= 3; k += 2) {
            cairo_move_to(cr, C + k * 6, 470);
            cairo_line_to(cr, C + k * 70, -140);
            cairo_set_line_width(cr, 24);
            setRgb(cr, lighten(m, 0.35), 0.45);
            cairo_stroke(cr);
            // The path is built a second time because cairo_stroke used it up; the thin gold line
            // then runs down the middle of the 24 wide panel.
            cairo_move_to(cr, C + k * 6, 470);
            cairo_line_to(cr, C + k * 70, -140);
            strokeGold(cr, 3, gold);
            cairo_new_path(cr);
        }
    }
    for (int k = 0; k < 90; ++k) {
        double y = rng.range(-110, 440), w = skirtHalf(d.skirt, y);
        // The x is drawn within the skirt's half width at this height, so each motif is centred on
        // the cloth.
        double x = C + rng.range(-w, w);
        switch (d.pattern) {
        case 0:
            circle(cr, x, y, 3.2);
            setRgb(cr, lighten(gold, 0.2), 0.95);
            cairo_fill(cr);
            break;
        case 1:
            // Odd k alone, so 45 flowers in place of 90; they are larger than the dots and would
            // crowd.
            if (k % 2) flower(cr, x, y, 7, 5, lighten(gold, 0.1), lighten(m, 0.4), k * 11.0);
            break;
        case 2:
            break;
        case 3:
            starPath(cr, x, y, 5, 2, 5, 0);
            setRgb(cr, lighten(gold, 0.3), 0.95);
            cairo_fill(cr);
            break;
        default:
            if (k % 3 == 0) {
                circle(cr, x, y, 2);
                setRgb(cr, lighten(gold, 0.3), 0.8);
                cairo_fill(cr);
            }
            break;
        }
    }
    // Stripes are drawn once here and not in the scatter loop: 13 lines, 6 apart at the waist and
    // 52 apart at the lower end.
    if (d.pattern == 2) {
        for (int k = -6; k <= 6; ++k) {
            cairo_move_to(cr, C + k * 6, 470);
            cairo_line_to(cr, C + k * 52, -140);
            cairo_set_line_width(cr, 3);
            setRgb(cr, lighten(gold, 0.1), 0.85);
            cairo_stroke(cr);
        }
    }
    // hem border
    double bw = d.pattern == 4 ? 90 : 46;
    for (int band = 0; band < 2; ++band) {
        // A thick band at the hem and a thin one above it. With the usual width of 46 they cover
        // -140 to -117 and -105.5 to -95.5; with 90 the thick one reaches -95 and the thin one
        // starts at -72.5.
        double y0 = -120 + band * (bw * 0.75);
        double w0 = skirtHalf(d.skirt, y0 + 10);
        cairo_rectangle(cr, C - w0 - 20, y0 - 20, 2 * w0 + 40, band ? 10 : bw * 0.5);
        fillGold(cr, 0, y0 + 30, 0, y0 - 20, gold);
        cairo_new_path(cr);
    }
    for (int k = -12; k <= 12; ++k) {
        double y = -120 + bw * 0.32, x = C + k * 24;
        // Leaves out stones beyond the cloth. On an A-line skirt with the narrow border the half
        // width here is about 266, so k = 11 at 264 stays and k = 12 at 288 goes.
        if (std::fabs(x - C) > skirtHalf(d.skirt, y)) continue;
        gem(cr, x, y, 4, gemColour(i + k), GemCut::Round, 0, false);
    }
    // Ends the clip to the skirt; the waistband, sleeves and bodice lie outside it.
    cairo_restore(cr);
    // waistband
    cairo_rectangle(cr, C - 44, 462, 88, 14);
    fillGold(cr, 0, 476, 0, 462, gold);
    cairo_new_path(cr);
    // sleeves
    for (int s = -1; s <= 1; s += 2) {
        Pt sh = s < 0 ? pose.left.shoulder : pose.right.shoulder, el = s < 0 ? pose.left.elbow : pose.right.elbow;
        // A short sleeve ends 45 percent of the way to the elbow: in the studio pose the left one
        // goes from (322, 690) to (298.6, 647.7).
        Pt end = d.longSleeve ? el : Pt{sh.x + (el.x - sh.x) * 0.45, sh.y + (el.y - sh.y) * 0.45};
        limb(cr, sh, end, 33, d.longSleeve ? 25 : 30, false);
        fillShaded(cr, m, 700, 590, 0.2, 0.3);
        cairo_new_path(cr);
        double dx = end.x - sh.x, dy = end.y - sh.y, l = std::hypot(dx, dy);
        // The normal at the sleeve's end, scaled to 13, gives a trim line of 26 straight across
        // the flat cuff whatever way the arm points.
        double px = -dy / l * 13, py = dx / l * 13;
        cairo_move_to(cr, end.x + px, end.y + py);
        cairo_line_to(cr, end.x - px, end.y - py);
        strokeGold(cr, 5, gold);
        cairo_new_path(cr);
    }
    // bodice
    cairo_new_sub_path(cr);
    cairo_move_to(cr, C - 40, 468);
    cairo_curve_to(cr, C - 40, 520, C - 50, 580, C - 58, 630);
    cairo_curve_to(cr, C - 64, 660, C - 70, 690, C - 62, 706);
    cairo_curve_to(cr, C - 46, 708, C - 30, 704, C - 20, 690);
    cairo_curve_to(cr, C - 10, 676, C - 4, 668, C, 662);
    cairo_curve_to(cr, C + 4, 668, C + 10, 676, C + 20, 690);
    cairo_curve_to(cr, C + 30, 704, C + 46, 708, C + 62, 706);
    cairo_curve_to(cr, C + 70, 690, C + 64, 660, C + 58, 630);
    cairo_curve_to(cr, C + 50, 580, C + 40, 520, C + 40, 468);
    cairo_close_path(cr);
    cairo_pattern_t* b = cairo_pattern_create_linear(C - 60, 0, C + 60, 0);
    addStop(b, 0, dark);
    addStop(b, 0.5, lighten(m, 0.12));
    addStop(b, 1, dark);
    cairo_set_source(cr, b);
    cairo_fill(cr);
    cairo_pattern_destroy(b);
    // neckline trim and a centre line of gems
    cairo_move_to(cr, C - 62, 706);
    cairo_curve_to(cr, C - 46, 708, C - 30, 704, C - 20, 690);
    cairo_curve_to(cr, C - 10, 676, C - 4, 668, C, 662);
    cairo_curve_to(cr, C + 4, 668, C + 10, 676, C + 20, 690);
    cairo_curve_to(cr, C + 30, 704, C + 46, 708, C + 62, 706);
    strokeGold(cr, 5, gold);
    cairo_new_path(cr);
    for (int k = 0; k < 5; ++k) gem(cr, C, 640 - k * 34, 3.5, gemColour(i + 2), GemCut::Round);
    // a sheer drape from the right shoulder falling behind the right arm
    if (i % 2 == 0) {
        // Every second dress has the drape. It is painted at 0.55 opacity after the bodice, so
        // what lies under it shows through.
        cairo_new_sub_path(cr);
        cairo_move_to(cr, C + 52, 708);
        cairo_curve_to(cr, C + 120, 690, C + 150, 560, C + 170, 300);
        cairo_line_to(cr, C + 230, 240);
        cairo_curve_to(cr, C + 200, 420, C + 160, 640, C + 70, 700);
        cairo_close_path(cr);
        setRgb(cr, lighten(m, 0.25), 0.55);
        cairo_fill_preserve(cr);
        strokeGold(cr, 3, gold);
        cairo_new_path(cr);
    }
}

// ---------------------------------------------------------------- accessories

// A necklace line round the neck: from behind the neck's left side over the
// collarbone down to its lowest point (depth below the neck base) and up to
// the right side. t runs 0..1 along it.
struct NeckLine {
    // The lowest point is at 714 - depth, so a depth of 62 hangs down to 652. The spread sets how
    // far the line bows out to the sides.
    double depth, spread;
    Pt at(double t) const {
        // Splits t into a side and a distance u from the bottom: t = 0 is the left of the neck at
        // (368, 738), 0.5 the bottom, 1 the right. Both halves give the same point at the bottom,
        // so the line has no gap.
        const double side = t < 0.5 ? -1 : 1, u = t < 0.5 ? 1 - 2 * t : 2 * t - 1;  // 1 at the neck, 0 at the bottom
        // cubic from the bottom (u = 0) to the neck side (u = 1)
        const Pt p0{C, 714 - depth}, p1{C + side * spread * 0.9, 714 - depth}, p2{C + side * spread, 712},
            p3{C + side * 16, 738};
        // Weights of a cubic Bezier curve. Its first two points share a height, so the curve
        // leaves the bottom level and the halves join without a corner.
        const double a = 1 - u;
        return {a * a * a * p0.x + 3 * a * a * u * p1.x + 3 * a * u * u * p2.x + u * u * u * p3.x,
                a * a * a * p0.y + 3 * a * a * u * p1.y + 3 * a * u * u * p2.y + u * u * u * p3.y};
    }
    void chain(cairo_t* cr, double width, Rgb gold) const {
        // Samples the curve at 61 points, and the round joins set below hide the corners between
        // them.
        for (int k = 0; k <= 60; ++k) {
            const Pt q = at(k / 60.0);
            if (k == 0) cairo_move_to(cr, q.x, q.y);
            else cairo_line_to(cr, q.x, q.y);
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, width + 1.2);
        setRgb(cr, darken(gold, 0.45));
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, width);
        setRgb(cr, lighten(gold, 0.1));
        cairo_stroke(cr);
    }
};

void pendantDrop(cairo_t* cr, Pt p, double r, Rgb g) {
    // All sizes come from r, so the pendant scales as a whole. The stone is about half as big as
    // the drop, which leaves gold showing round it.
    dropPath(cr, p.x, p.y, r, r * 2.2, 270);
    fillGold(cr, p.x - r, p.y + r, p.x + r, p.y - r * 2.2);
    cairo_new_path(cr);
    gem(cr, p.x, p.y - r * 0.2, r * 0.55, g, GemCut::Drop, 0, false);
}

// Five designs, each round the neck on a visible chain; the colours change
// with the number, so every one of the twenty is its own.
void dressNecklace(cairo_t* cr, int i) {
    // Numbers start at 1. Number 7 gives style 1, the collar, in the colours of gems 8 and 11.
    const int style = (i - 1) % 5;
    Rgb g = gemColour(i + 1), g2 = gemColour(i + 4), gold = goldBase();
    switch (style) {
    case 0: {  // rani haar: three strands, beads and pearls, a drop pendant
        for (int s = 0; s < 3; ++s) {
            // The strands have depths 62, 88 and 114, so their lowest points are at 652, 626 and
            // 600. The pendant below is placed at 600 to hang from the longest.
            NeckLine l{62.0 + s * 26, 30.0 + s * 6};
            l.chain(cr, 1.4, gold);
            // Starts and stops short of 0 and 40, so no bead sits at the very ends by the neck. At
            // k = 20 one lies exactly at the bottom.
            for (int k = 2; k <= 38; k += 2) {
                const Pt q = l.at(k / 40.0);
                if (s == 1) bead(cr, q.x, q.y, 2.4, g);
                else pearl(cr, q.x, q.y, 2.2);
            }
        }
        pendantDrop(cr, {C, 600}, 10, g2);
        break;
    }
    case 1: {  // kundan collar: a short row of set stones with drops under it
        NeckLine l{40, 30};
        l.chain(cr, 1.8, gold);
        for (int k = 4; k <= 36; k += 2) {
            const Pt q = l.at(k / 40.0);
            // k is even here, so the test against 4 changes the colour from one stone to the next.
            gem(cr, q.x, q.y, 4, k % 4 ? g : g2, GemCut::Oval, 0, true);
            gem(cr, q.x, q.y - 9, 2.4, g, GemCut::Drop, 0, false);
        }
        pendantDrop(cr, {C, 662}, 8, g2);
        break;
    }
    case 2: {  // coin chain: gold coins hanging from a long chain
        // The chain's lowest point is 714 - 96 = 618, and the stone at 610 hangs just under it. A
        // new depth needs a new height for the stone.
        NeckLine l{96, 34};
        l.chain(cr, 1.6, gold);
        for (int k = 3; k <= 37; k += 3) {
            const Pt q = l.at(k / 40.0);
            // The centre lies 5 below the chain and the radius is 4.6, so a coin hangs from the
            // chain instead of lying across it.
            circle(cr, q.x, q.y - 5, 4.6);
            fillGold(cr, q.x - 5, q.y, q.x + 5, q.y - 10);
            cairo_new_path(cr);
        }
        gem(cr, C, 610, 6.5, g, GemCut::Round);
        break;
    }
    case 3: {  // flowers on a chain, a heart locket
        NeckLine l{104, 36};
        l.chain(cr, 1.5, gold);
        for (int k = 4; k <= 36; k += 4) {
            const Pt q = l.at(k / 40.0);
            flower(cr, q.x, q.y, 5.5, 5, lighten(g, 0.2), g2, k * 20.0);
        }
        // The chain ends at 610, so the locket centred at 594 hangs below it.
        heartPath(cr, C, 594, 13, true);
        fillGold(cr, C - 14, 606, C + 14, 578);
        cairo_new_path(cr);
        gem(cr, C, 594, 6.5, g, GemCut::Heart, 180, false);
        break;
    }
    default: {  // black beads and gold on a fine chain, one big stone
        NeckLine l{118, 38};
        l.chain(cr, 1.2, gold);
        for (int k = 1; k <= 39; ++k) {
            const Pt q = l.at(k / 40.0);
            // One gold bead after each four dark ones; the gold ones are slightly larger.
            if (k % 5 == 0) bead(cr, q.x, q.y, 2.2, gold);
            else bead(cr, q.x, q.y, 1.7, hex(0x1A1420));
        }
        gem(cr, C, 582, 9, g, GemCut::Marquise, 90, true);
        break;
    }
    }
}

void waistBelt(cairo_t* cr, int i) {
    // Style and way together tell 20 belts apart: number 7 has style 2 and way 1, a pearl fringe
    // in rose gold. Number 21 would repeat number 1.
    int style = (i - 1) % 4;
    Rgb g = gemColour(i + 2), g2 = gemColour(i + 5), gold = goldBase();
    // Each design comes in five ways: as drawn, rose gold, a wide band with two
    // rows of stones, a chain of beads, and chains hanging at the hips.
    const int way = ((i - 1) / 4) % 5;
    if (way == 1) gold = hex(0xE0907C);
    const double wide = way == 2 ? 6 : 0;
    // The belt sags like a band round a body: 463 in the middle, 468 at 46 to either side. All
    // parts of the belt take their height from here, so they follow the same curve.
    auto bandY = [](double x) { double d = (x - C) / 46.0; return 468 - 5 * (1 - d * d); };
    if (way == 3) {
        // Beads of radius 2.4 stand 4 apart, so they overlap slightly and read as a closed chain.
        for (int k = 0; k <= 24; ++k) {
            const double x = C - 48 + k * 4;
            bead(cr, x, bandY(x), 2.4, gold);
        }
    }
    if (way == 4)
        for (int side = -1; side <= 1; side += 2)
            for (int c = 0; c < 3; ++c) {
                // Three chains at each hip, at 34, 40 and 46 from the middle with lengths 34, 26
                // and 18, so they get shorter towards the outside.
                const double x = C + side * (34 + c * 6), len = 34 - c * 8;
                for (int j = 1; j <= 6; ++j) bead(cr, x, bandY(x) - 4 - j * len / 6, 1.6, gold);
                gem(cr, x, bandY(x) - 8 - len, 3, c == 1 ? g2 : g, GemCut::Drop, 0, false);
            }
    // The bead chain of way 3 takes the place of the band, so the band is left out there.
    if (way != 3) {
        cairo_new_sub_path(cr);
        for (int k = 0; k <= 20; ++k) {
            double x = C - 48 + k * 4.8;
            if (k == 0) cairo_move_to(cr, x, bandY(x) + 7 + wide);
            else cairo_line_to(cr, x, bandY(x) + 7 + wide);
        }
        for (int k = 20; k >= 0; --k) {
            double x = C - 48 + k * 4.8;
            // The lower edge runs back from right to left to close the shape. Style 1 reaches 12
            // down instead of 7, since its loops hang from there.
            cairo_line_to(cr, x, bandY(x) - (style == 1 ? 12 : 7) - wide);
        }
        cairo_close_path(cr);
        fillGold(cr, 0, 478 + wide, 0, 452 - wide, gold);
        cairo_new_path(cr);
    }
    if (way == 2)
        for (int k = 0; k <= 8; ++k) {
            const double x = C - 40 + k * 10;
            // The second row lies 8 above the middle line, which fits because the wide band
            // reaches 13 up. Its colours alternate the other way round from the main row below.
            gem(cr, x, bandY(x) + 8, 2.6, k % 2 ? g2 : g, GemCut::Oval, 0, false);
        }
    for (int k = 0; k <= 8; ++k) {
        double x = C - 40 + k * 10;
        gem(cr, x, bandY(x) - (style == 1 ? 2 : 0), 3, k % 2 ? g : g2, style == 3 ? GemCut::Square : GemCut::Round, 0, false);
    }
    // The ornament is painted last, so that it covers the band and the middle stones.
    switch (style) {
    case 0:  // centre medallion with a drop
        circle(cr, C, 462, 11);
        fillGold(cr, C - 11, 473, C + 11, 451, gold);
        cairo_new_path(cr);
        gem(cr, C, 462, 6, g, GemCut::Round, 0, false);
        gem(cr, C, 442, 5, g2, GemCut::Drop);
        break;
    case 1:  // chains hanging in loops
        for (int k = 0; k < 4; ++k) {
            // Four loops of 22 each span -44 to 44. The sine is 0 at both ends of a loop, so
            // neighbours meet, and it drops 10 more in the middle.
            double x0 = C - 44 + k * 22;
            for (int j = 0; j <= 8; ++j) {
                double t = j / 8.0, x = x0 + t * 22, y = bandY(x) - 10 - 10 * std::sin(t * kPi);
                bead(cr, x, y, 1.6, gold);
            }
        }
        gem(cr, C, 446, 5, g, GemCut::Drop);
        break;
    case 2:  // pearl fringe
        for (int k = 0; k <= 12; ++k) {
            double x = C - 42 + k * 7;
            // The fringe is 10 long at the sides and grows to 18 in the middle, at k = 6.
            double len = 10 + 8 * (1 - std::fabs(k - 6) / 6.0);
            for (int j = 1; j <= 3; ++j) pearl(cr, x, bandY(x) - 6 - j * len / 3, 2);
        }
        break;
    default:  // lotus centre
        flower(cr, C, 462, 13, 8, lighten(gold, 0.1), g, 0);
        gem(cr, C, 462, 5, g2, GemCut::Round, 0, false);
        break;
    }
}

void bangles(cairo_t* cr, int i, const Pose& pose = kStudio) {
    Rgb g = gemColour(i + 3), gold = goldBase();
    Rgb glass = itemColour(i * 3 + 1, 0.85, 0.85);
    // They sit at the wrist, just behind the palm, and stack up the forearm.
    const Pt wrist = pose.holding().wrist, hand = pose.holding().hand;
    double ax = wrist.x - hand.x, ay = wrist.y - hand.y, l = std::hypot(ax, ay);
    ax /= l;
    ay /= l;
    double ang = std::atan2(ay, ax);
    int count = 4 + i % 4;
    for (int k = count - 1; k >= 0; --k) {
        double d = 13 + k * 4.6;
        double x = hand.x + ax * d, y = hand.y + ay * d;
        bool isGold = (i % 2 == 0) ? (k % 2 == 0) : (k == 0 || k == count - 1);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, ang);
        ellipse(cr, 0, 0, 4, 12.5);
        cairo_set_line_width(cr, 3.6);
        if (isGold) {
            strokeGold(cr, 3.8, gold);
        } else {
            setRgb(cr, glass);
            cairo_stroke_preserve(cr);
            cairo_set_line_width(cr, 1.2);
            setRgb(cr, lighten(glass, 0.5), 0.8);
            cairo_stroke_preserve(cr);
        }
        cairo_new_path(cr);
        if (isGold && i % 3 == 0)
            for (int j = -1; j <= 1; ++j) gem(cr, 0, j * 8.0, 1.6, g, GemCut::Round, 0, false);
        cairo_restore(cr);
    }
}

void prop(cairo_t* cr, int i, const Pose& pose = kStudio) {
    int kind = (i - 1) % 5;
    Rgb f = itemColour(i * 2 + 1, 0.75, 0.95), f2 = itemColour(i * 2 + 8, 0.6, 1.0);
    Rgb green = hex(0x3F9B45), gold = goldBase();
    // All coordinates below are offsets from the holding hand, drawn as for the viewer's left.
    // propSpace turns them over for a pose that holds with the right.
    double hx = pose.holding().hand.x, hy = pose.holding().hand.y;
    cairo_save(cr);
    propSpace(cr, pose);
    if (kind == 4) {  // potli bag hanging from the hand
        cairo_move_to(cr, hx - 2, hy);
        cairo_line_to(cr, hx - 8, hy - 30);
        cairo_move_to(cr, hx + 2, hy);
        cairo_line_to(cr, hx + 6, hy - 30);
        cairo_set_line_width(cr, 2);
        setRgb(cr, gold);
        cairo_stroke(cr);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, hx - 14, hy - 32);
        cairo_curve_to(cr, hx - 44, hy - 50, hx - 40, hy - 96, hx, hy - 98);
        cairo_curve_to(cr, hx + 40, hy - 96, hx + 44, hy - 50, hx + 14, hy - 32);
        cairo_close_path(cr);
        fillShaded(cr, f, hy - 30, hy - 98, 0.25, 0.3);
        cairo_new_path(cr);
        for (int k = 0; k < 7; ++k) gem(cr, hx - 24 + k * 8, hy - 62 - std::sin(k * 0.5) * 2, 2.5, gemColour(i + k), GemCut::Round);
        for (int k = -2; k <= 2; ++k) pearl(cr, hx + k * 7, hy - 100, 2.6);
        // The bag leaves the function early, so it needs its own restore to match the save at the
        // top.
        cairo_restore(cr);
        return;
    }
    // stems through the fist, ribbon below
    for (int k = -3; k <= 3; ++k) {
        // The stems run from 24 above the hand to 58 below it, so they pass through the fist and
        // come out beneath.
        cairo_move_to(cr, hx + k * 2.2, hy + 24);
        cairo_line_to(cr, hx + k * 3.5 - 4, hy - 58);
    }
    cairo_set_line_width(cr, 2.6);
    setRgb(cr, darken(green, 0.1));
    cairo_stroke(cr);
    for (int s = -1; s <= 1; s += 2) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, hx, hy - 12);
        cairo_curve_to(cr, hx + s * 10, hy - 30, hx + s * 22, hy - 40, hx + s * 16, hy - 62);
        cairo_line_to(cr, hx + s * 10, hy - 58);
        cairo_curve_to(cr, hx + s * 12, hy - 40, hx + s * 4, hy - 28, hx, hy - 16);
        cairo_close_path(cr);
        setRgb(cr, f2);
        cairo_fill(cr);
    }
    // flower head above the hand
    double cy = hy + 48, cx = hx - 10, R = kind == 2 ? 40 : 46;
    // Leaves go down first, so the flowers cover their bases and just the tips look out round the
    // edge.
    for (int k = 0; k < 7; ++k) leaf(cr, cx, cy - 10, R + 12, 100 + k * 52, green);
    if (kind == 3) {  // cascade trailing down the left side
        for (int k = 0; k < 6; ++k) {
            // Six roses, each 18 lower and 3 further left, shrinking from 9 to 6. They come before
            // the flower head, which covers where the trail begins.
            double y = cy - 30 - k * 18, x = cx - 22 - k * 3;
            rose(cr, x, y, 9 - k * 0.6, k % 2 ? f : f2);
            leaf(cr, x + 6, y - 4, 12, -60, green);
        }
    }
    // Used for the pearls alone; the flowers are placed by formula. The seed is the item number,
    // so the same bouquet comes out each time.
    Rng rng(static_cast<std::uint64_t>(i) * 19 + 3);
    int n = kind == 2 ? 9 : 12;
    for (int k = 0; k < n; ++k) {
        // Turning by 2.4 radians, close to the golden angle, with a radius growing as the square
        // root, spreads the flowers evenly. With 12 flowers and R = 46 the radius goes from 5.8 to
        // 27.9.
        double a = k * 2.4, rr = R * 0.62 * std::sqrt((k + 0.5) / n);
        double x = cx + std::cos(a) * rr, y = cy + std::sin(a) * rr * 0.9;
        double size = kind == 2 ? 15 : 13;
        Rgb col = (k % 3 == 0) ? f2 : f;
        switch (kind) {
        case 0: rose(cr, x, y, size, col); break;
        case 1: flower(cr, x, y, size + 2, 6, col, hex(0xF7D35C), k * 17.0); break;
        case 2: flower(cr, x, y, size + 3, 5, lighten(col, 0.2), darken(col, 0.3), k * 23.0); break;
        default: rose(cr, x, y, size - 1, col); break;
        }
    }
    for (int k = 0; k < 10; ++k) {
        double a = rng.range(0, 2 * kPi), rr = rng.range(R * 0.3, R * 0.75);
        pearl(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr, 2.2);
    }
    cairo_restore(cr);
}

// Must be painted after the prop, so that the stems or strings look gripped between thumb and
// fingers. It uses the same mirroring as the prop and so stays on the same hand.
void thumbPiece(cairo_t* cr, const Pose& pose = kStudio) {
    const Pt hand = pose.holding().hand;
    cairo_save(cr);
    propSpace(cr, pose);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, hand.x - 10, hand.y + 6);
    cairo_curve_to(cr, hand.x - 4, hand.y + 12, hand.x + 8, hand.y + 10, hand.x + 12, hand.y + 4);
    cairo_curve_to(cr, hand.x + 10, hand.y - 1, hand.x - 2, hand.y, hand.x - 10, hand.y + 1);
    cairo_close_path(cr);
    fillShaded(cr, skin(), hand.y + 12, hand.y, 0.15, 0.2);
    cairo_new_path(cr);
    cairo_restore(cr);
}

// The whole bride (for the home and level screens).
struct Look {
    // For most pieces 0 means the piece is left out. Hair, dress and lips are drawn in any case:
    // hair and dress therefore start at 1, and lip 0 is the default look.
    int hair = 1, earring = 0, tikka = 0, tiara = 0, bindi = 0, nose = 0, necklace = 0, lip = 0, dress = 1,
        dressNeck = 0, bangle = 0, belt = 0, props = 0;
};
void wholeBride(cairo_t* cr, const Look& l, const Pose& pose = kStudio) {
    // The eyes go first because the head has holes for them; body() then paints the face round
    // them.
    onFace(cr, eyeWhite);
    onFace(cr, [](cairo_t* c) { eyeball(c, 0); });
    body(cr, pose);
    onFace(cr, [&](cairo_t* c) { lips(c, l.lip); });
    onFace(cr, [](cairo_t* c) { eyelash(c, 0); });
    onFace(cr, eyeliner);
    if (l.nose) onFace(cr, [&](cairo_t* c) { noseRing(c, l.nose); });
    if (l.bangle) bangles(cr, l.bangle, pose);
    hairOnFigure(cr, l.hair, pose);
    if (l.earring) onFace(cr, [&](cairo_t* c) { earrings(c, l.earring); });
    if (l.tikka) onFace(cr, [&](cairo_t* c) { tikka(c, l.tikka); });
    if (l.tiara) onFace(cr, [&](cairo_t* c) { tiara(c, l.tiara); });
    if (l.bindi) onFace(cr, [&](cairo_t* c) { bindi(c, l.bindi); });
    // The dress comes after the hair and covers the ends that fall over it. Belt, prop and thumb
    // have to follow in this order.
    dress(cr, l.dress, pose);
    if (l.belt) waistBelt(cr, l.belt);
    if (l.props) prop(cr, l.props, pose);
    thumbPiece(cr, pose);
    if (l.necklace) onFace(cr, [&](cairo_t* c) { necklace(c, l.necklace); });
    if (l.dressNeck) dressNecklace(cr, l.dressNeck);
}

void place(Registry& r, const std::string& name, const std::string& group, double x, double y,
           std::function<void(cairo_t*)> fn, double fx = 0.5, double fy = 0.5) {
    // fn draws in figure coordinates, while x and y say where the screen puts the finished
    // picture; fx and fy choose the point of the picture for that, by default its middle.
    Placement p;
    p.x = x;
    p.y = y;
    p.fx = fx;
    p.fy = fy;
    p.group = group;
    r.anchored(name, group, p, std::move(fn));
}
void face(Registry& r, const std::string& name, const std::string& group, double x, double y,
          std::function<void(cairo_t*)> fn, double fx = 0.5, double fy = 0.5) {
    // Here fn draws in face space but x and y are still dress-up positions. The closure holds a
    // copy of fn, because the parameter is gone once this returns.
    place(r, name, group, x, y, [fn](cairo_t* cr) { onFace(cr, fn); }, fx, fy);
}

void cardThumbs(Registry& r, const char* pattern, const std::string& fam, int n, int w, int h,
                std::function<void(cairo_t*, int)> fn) {
    // Items count from 1, as in the file names. The outer closure copies the size, the function
    // and the number, so it does not depend on this loop.
    for (int i = 1; i <= n; ++i)
        r.fixed(numbered(pattern, i), fam, w, h, [=](cairo_t* cr) {
            frameCard(cr, w, h);
            thumbContent(cr, w, h, [&](cairo_t* c) { fn(c, i); }, nullptr, true);
        });
}

}  // namespace

// Gives code outside this file the dress in the studio pose, as dress() itself is local to the
// file.
void bride::dressFigure(cairo_t* cr, int i) { dress(cr, i); }

void addDressup(Registry& r) {
    static const char* words[] = {"", "DRESS", "BANGLES", "BELT", "NECKLACE", "BOUQUET"};
    for (int c = 1; c <= 5; ++c)
        r.fixed(numbered("dressup_bottomitem%d.png", c), "dressup_bottomitem", 128, 140, [c](cairo_t* cr) {
            std::function<void(cairo_t*)> fn;
            switch (c) {
            case 1: fn = [](cairo_t* x) { dress(x, 1); }; break;
            case 2: fn = [](cairo_t* x) { bangles(x, 1); }; break;
            case 3: fn = [](cairo_t* x) { waistBelt(x, 1); }; break;
            case 4: fn = [](cairo_t* x) { dressNecklace(x, 1); }; break;
            default: fn = [](cairo_t* x) { prop(x, 1); }; break;
            }
            categoryCard(cr, 128, 140, words[c], fn, nullptr);
        });

    // Home and level screen brides (placed by their centres like the screens do).
    place(r, "HS_Character.png", "HS_Character", 583, 114, [](cairo_t* cr) {
        Look l;
        l.earring = 1;
        l.tikka = 1;
        l.bindi = 1;
        l.necklace = 3;
        l.dressNeck = 1;
        l.bangle = 1;
        l.belt = 1;
        l.props = 1;
        double m = 0.72;
        cairo_translate(cr, 583, 640 - 485 * m);
        cairo_scale(cr, m, m);
        cairo_translate(cr, -384, -400);
        wholeBride(cr, l, kHome);
    });
    place(r, "LS_character.png", "LS_character", 202, 473, [](cairo_t* cr) {
        Look l;
        l.hair = 2;
        l.dress = 21;  // an A-line skirt, small enough to end clear of the DRESS UP card
        l.earring = 2;
        l.tiara = 1;
        l.bindi = 3;
        l.necklace = 1;
        l.bangle = 2;
        l.belt = 3;
        l.props = 2;
        double m = 0.55;
        cairo_translate(cr, 190, 830 - 485 * m);
        cairo_scale(cr, m, m);
        cairo_translate(cr, -384, -400);
        wholeBride(cr, l);
    });

    place(r, "dressup_charBody.png", "dressup_body", 384, 512, [](cairo_t* cr) { body(cr); });
    face(r, "dressup_Eye_White_Part.png", "dressup_eyewhite", 384, 877, eyeWhite);
    place(r, "img_charthumb_props_up.png", "dressup_thumb", 125, 497, [](cairo_t* cr) { thumbPiece(cr); });
    face(r, "dressup_Default_Eye_Ball.png", "dressup_eyeball", 381.5, 876, [](cairo_t* cr) { eyeball(cr, 0); });
    face(r, "dressup_Lips_Default.png", "dressup_lip", 383, 830, [](cairo_t* cr) { lips(cr, 0); });
    face(r, "dressup_eyelashdf.png", "dressup_eyelash", 382, 882, [](cairo_t* cr) { eyelash(cr, 0); });
    face(r, "dressup_Eye_Liner.png", "dressup_eyeliner", 383, 879, eyeliner);
    for (int i = 1; i <= 20; ++i) {
        face(r, numbered("dressupeyeball_use%d.png", i), "dressup_eyeball", 381.5, 876, [i](cairo_t* cr) { eyeball(cr, i); });
        face(r, numbered("dressup_lipuse%d.png", i), "dressup_lip", 383, 830, [i](cairo_t* cr) { lips(cr, i); });
        face(r, numbered("dressup_eyeshadowuse_%d.png", i), "dressup_eyeshadow", 384, 880,
             [i](cairo_t* cr) { eyeshadow(cr, i); });
        face(r, numbered("dressup_eyelashuse_%d.png", i), "dressup_eyelash", 382, 882, [i](cairo_t* cr) { eyelash(cr, i); });
        place(r, numbered("dressup_hairuse_%d.png", i), "dressup_hair", 359, 874, [i](cairo_t* cr) { hairOnFigure(cr, i); });
        face(r, numbered("dressup_earinguse_%d.png", i), "dressup_earing", 383, 827, [i](cairo_t* cr) { earrings(cr, i); });
        face(r, numbered("dressup_blushuse_%d.png", i), "dressup_blush", 384, 850, [i](cairo_t* cr) { blush(cr, i); });
        face(r, numbered("dressup_tikouse_%d.png", i), "dressup_tiko", 384, 975, [i](cairo_t* cr) { tikka(cr, i); }, 0.41,
             0.95);
        face(r, numbered("dressup_tiarause_%d.png", i), "dressup_tiara", 394, 946, [i](cairo_t* cr) { tiara(cr, i); });
        face(r, numbered("dressup_bindiuse_%d.png", i), "dressup_bindi", 384, 906, [i](cairo_t* cr) { bindi(cr, i); }, 0.5,
             0.9);
        face(r, numbered("dressup_necklaceuse_%d.png", i), "dressup_necklaceuse", 388, 742,
             [i](cairo_t* cr) { necklace(cr, i); });
        place(r, numbered("dressup_necklacedress_use%d.png", i), "dressup_necklacedress", 385, 669,
              [i](cairo_t* cr) { dressNecklace(cr, i); });
        place(r, numbered("dressup_waistbeltuse_%d.png", i), "dressup_waistbelt", 377, 457,
              [i](cairo_t* cr) { waistBelt(cr, i); });
        place(r, numbered("dressup_propsuse_%d.png", i), "dressup_props", 113, 485, [i](cairo_t* cr) { prop(cr, i); });
    }
    for (int i = 1; i <= 40; ++i)
        face(r, numbered("dressup_noseringuse_%d.png", i), "dressup_nosering", 414, 853, [i](cairo_t* cr) { noseRing(cr, i); });
    for (int i = 1; i <= 25; ++i)
        place(r, numbered("dressup_dressuse_%d.png", i), "dressup_dress", 380, 242.7, [i](cairo_t* cr) { dress(cr, i); });
    for (int i = 1; i <= 10; ++i)
        place(r, numbered("dressup_bracelate_use%d.png", i), "dressup_bangles", 177, 530, [i](cairo_t* cr) { bangles(cr, i); });

    cardThumbs(r, "dressup_paneldress%d.png", "dressup_paneldress", 25, 150, 250, [](cairo_t* cr, int i) { dress(cr, i); });
    // The shared panel's cards are 128 tall: the accessory panel's down arrow
    // stands just above the row.
    cardThumbs(r, "dressup_panelbukay%d.png", "dressup_panelbukay", 20, 120, 128, [](cairo_t* cr, int i) { prop(cr, i); });
    cardThumbs(r, "dressup_panelwaistbelt%d.png", "dressup_panelwaistbelt", 20, 120, 128,
               [](cairo_t* cr, int i) { waistBelt(cr, i); });
    cardThumbs(r, "dressup_panelnecklace%d.png", "dressup_panelnecklace", 20, 120, 128,
               [](cairo_t* cr, int i) { dressNecklace(cr, i); });
    cardThumbs(r, "dressup_panelbracelate%d.png", "dressup_panelbracelate", 10, 120, 128,
               [](cairo_t* cr, int i) { bangles(cr, i); });
}

}  // namespace artgen
