// The bride's face, make-up and head jewellery in face space (see bride.h).
// Each numbered item picks a shape from a short list and a colour from a
// cycle with a different step, so neighbouring numbers differ in both.
#include <cmath>

#include "bride.h"

namespace artgen::bride {

namespace {
// Written out by hand because M_PI is not part of standard C++ and some toolchains leave it
// undefined.
constexpr double kPi = 3.14159265358979323846;
// The mirror axis of the drawing. Paired parts use C + s * offset with s = -1 and then 1, so one
// offset serves both sides; an offset without the s factor lands on the same side for both.
constexpr double C = kCx;

double rad(double d) { return d * kPi / 180.0; }

// Builds one closed band: up the outside to the crown at 872, down to the hem at 140, then back
// along the inner edge around the face. Because it is a single outline, the fill leaves the face
// opening empty, and makeupBody can use the same path for filling, edging and clipping. Here y
// grows upwards, so the context must already carry a flipped transform.
void veilPath(cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, C - 300, 140);
    cairo_curve_to(cr, C - 300, 500, C - 290, 872, C, 872);
    cairo_curve_to(cr, C + 290, 872, C + 300, 500, C + 300, 140);
    cairo_line_to(cr, C + 200, 140);
    // The inner edge narrows at the neck, widens again beside the cheeks and tops out at 800, just
    // above the forehead at 792, so the veil does not cover the face outline there.
    cairo_curve_to(cr, C + 205, 200, C + 200, 240, C + 170, 278);
    cairo_curve_to(cr, C + 130, 300, C + 100, 340, C + 120, 450);
    cairo_curve_to(cr, C + 200, 560, C + 190, 780, C, 800);
    cairo_curve_to(cr, C - 190, 780, C - 200, 560, C - 120, 450);
    cairo_curve_to(cr, C - 100, 340, C - 130, 300, C - 170, 278);
    cairo_curve_to(cr, C - 200, 240, C - 205, 200, C - 200, 140);
    cairo_close_path(cr);
}

// These four tones are shared by the drawing code below. The lips borrow kSkinShadow for the
// dimples, so a new skin shade has to be changed as a set or the creases and dimples will stand
// out.
Rgb kSkin = hex(0xEDB48E);
Rgb kSkinShadow = hex(0xD38F6C);
Rgb kSkinLight = hex(0xF7CFAF);
Rgb kBrow = hex(0x3B2318);

// Quadratic point.
struct P {
    double x, y;
};
// Point on a quadratic Bezier curve from a to b with c as the control point, which is the middle
// argument. The curve only gets halfway to its control point: with ends at y = 350 and control at
// y = 290, t = 0.5 gives 0.25 * 350 + 0.5 * 290 + 0.25 * 350 = 320. Equal steps in t are not equal
// distances along the curve.
P quad(P a, P c, P b, double t) {
    return {(1 - t) * (1 - t) * a.x + 2 * (1 - t) * t * c.x + t * t * b.x,
            (1 - t) * (1 - t) * a.y + 2 * (1 - t) * t * c.y + t * t * b.y};
}
// Point on a cubic Bezier curve from a to d, with the same formula cairo_curve_to uses. That is
// why lashes and glitter placed with it sit exactly on a lid drawn from the same four points.
P cubic(P a, P b, P c, P d, double t) {
    double u = 1 - t;
    return {u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
            u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y};
}

// Upper lid curve of one eye (inner corner to outer corner), as a cubic.
void upperLid(int side, P& a, P& b, P& c, P& d) {
    // side is -1 or 1, and subtracting side * offset moves towards the nose for either eye. The
    // numbers repeat the upper edge of eyePath with g = 0, so change both together or liner and
    // lashes drift off the eye opening. The controls at 586 and 590 give a lid that peaks near
    // 582: (560 + 3 * 586 + 3 * 590 + 567) / 8 = 581.9.
    double ex = C + side * kEyeDx;
    a = {ex - side * 37, 560};
    b = {ex - side * 22, 586};
    c = {ex + side * 22, 590};
    d = {ex + side * 41, 567};
}

}  // namespace

// Face outline: forehead top 792, temples +-152, chin 370.
void facePath(cairo_t* cr) {
    // Starts and ends at the same forehead point and mirrors each curve around C. The ears, the
    // veil opening and the blush positions are separate numbers chosen against this outline, so
    // they do not follow if it changes.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, C, 792);
    cairo_curve_to(cr, C + 95, 792, C + 150, 722, C + 152, 612);
    cairo_curve_to(cr, C + 154, 532, C + 140, 472, C + 112, 430);
    cairo_curve_to(cr, C + 82, 390, C + 42, 371, C, 370);
    cairo_curve_to(cr, C - 42, 371, C - 82, 390, C - 112, 430);
    cairo_curve_to(cr, C - 140, 472, C - 154, 532, C - 152, 612);
    cairo_curve_to(cr, C - 150, 722, C - 95, 792, C, 792);
    cairo_close_path(cr);
}

// Hairline over the forehead: temples (+-150, 640), parting (C + 6, 742).
void hairlineUnder(cairo_t* cr) {
    // Only the top edge is the hairline. The straight sides drop to y = 300, below the chin at
    // 370, and at 170 from the centre they lie outside the face, so the closed region takes in the
    // whole face below the hair.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, C - 170, 600);
    cairo_curve_to(cr, C - 150, 690, C - 90, 736, C + 6, 738);
    cairo_curve_to(cr, C + 100, 736, C + 150, 690, C + 170, 600);
    cairo_line_to(cr, C + 170, 300);
    cairo_line_to(cr, C - 170, 300);
    cairo_close_path(cr);
}

// Hands out a copy of the file-local tone, so code elsewhere can match the skin without being able
// to change it.
Rgb skin() { return kSkin; }
Rgb skinShadow() { return kSkinShadow; }

// Steps the hue by 137.5 degrees per number, which keeps neighbours far apart: i = 0 gives 340, i
// = 1 gives 117.5, i = 2 gives 255. The sequence repeats after 144 numbers. std::fmod keeps the
// sign of its input, so an i below -2 would produce a negative hue.
Rgb itemColour(int i, double s, double v) { return hsv(std::fmod(i * 137.5 + 340.0, 360.0), s, v); }
Rgb gemColour(int i) {
    static const std::uint32_t g[] = {0xE0143C, 0x12A05A, 0x1E5FD8, 0xF0469B, 0x18B5B5, 0x8E3FD0, 0xF08A16};
    // The second % 7 makes negative numbers wrap as well: for i = -1, -1 % 7 is -1, adding 7 gives
    // 6, the last colour. Callers can therefore add offsets to an item number freely.
    return hex(g[((i % 7) + 7) % 7]);
}

// Closed eye opening, with the upper edge first and then the lower edge back to the inner corner.
// g pushes both corners and all four control points outwards. head cuts its holes with this path
// and eyeWhite fills a larger copy of it.
void eyePath(cairo_t* cr, int side, double g) {
    double ex = C + side * kEyeDx;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, ex - side * (37 + g), 560);
    cairo_curve_to(cr, ex - side * 22, 586 + g, ex + side * 22, 590 + g, ex + side * (41 + g), 567);
    cairo_curve_to(cr, ex + side * 20, 544 - g, ex - side * 18, 543 - g, ex - side * (37 + g), 560);
    cairo_close_path(cr);
}

// ---------------------------------------------------------------- head

void head(cairo_t* cr) {
    // Paints into a separate group so that the CLEAR operator near the end erases only the head's
    // own pixels. Without the group it would also punch through whatever is already on the target.
    // The push also saves the graphics state, and the pop restores it.
    cairo_push_group(cr);
    // ears
    for (int s = -1; s <= 1; s += 2) {
        // The ears go first because the face outline, which reaches about as far as the ear
        // centres, must cover their inner halves.
        ellipse(cr, C + s * 150, 548, 19, 38);
        fillShaded(cr, kSkin, 590, 505, 0.1, 0.15);
        // Starts from an empty path whatever fillShaded leaves behind, so the full ear cannot be
        // filled a second time with the shadow colour.
        cairo_new_path(cr);
        ellipse(cr, C + s * 152, 550, 9, 24);
        setRgb(cr, kSkinShadow, 0.6);
        cairo_fill(cr);
    }
    // face
    facePath(cr);
    // The inner circle sits 40 higher than the outer one, which moves the bright area up towards
    // the eyes and forehead and lets the jaw fall into shadow. Points beyond the outer radius of
    // 230, such as the very top of the forehead, simply take the last colour.
    cairo_pattern_t* p = cairo_pattern_create_radial(C, 600, 40, C, 560, 230);
    addStop(p, 0, kSkinLight);
    addStop(p, 0.55, kSkin);
    addStop(p, 1, kSkinShadow);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // cheek warmth and jaw shade
    for (int s = -1; s <= 1; s += 2) {
        cairo_pattern_t* q = cairo_pattern_create_radial(C + s * 100, 495, 0, C + s * 100, 495, 55);
        addStop(q, 0, hex(0xF08E86), 0.35);
        // Fading to zero alpha at the same radius as the circle leaves no visible rim on the
        // cheek.
        addStop(q, 1, hex(0xF08E86), 0);
        cairo_set_source(cr, q);
        circle(cr, C + s * 100, 495, 55);
        cairo_fill(cr);
        cairo_pattern_destroy(q);
    }
    // lid creases
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int s = -1; s <= 1; s += 2) {
        P a, b, c, d;
        upperLid(s, a, b, c, d);
        // Follows the upper lid about 12 units higher. Both ends are pulled in slightly, so the
        // crease is shorter than the lid itself.
        cairo_move_to(cr, a.x + s * 6, a.y + 12);
        cairo_curve_to(cr, b.x, b.y + 12, c.x, c.y + 11, d.x - s * 4, d.y + 12);
        cairo_set_line_width(cr, 2.2);
        setRgb(cr, kSkinShadow, 0.8);
        cairo_stroke(cr);
    }
    // brows: tapered arcs
    for (int s = -1; s <= 1; s += 2) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, C + s * 28, 596);
        // The first curve is the upper edge and the second returns underneath it. They meet in a
        // point at the outer end, while the inner end stays 6 units high (596 to 590), which makes
        // the taper.
        cairo_curve_to(cr, C + s * 50, 612, C + s * 80, 622, C + s * 118, 602);
        cairo_curve_to(cr, C + s * 82, 612, C + s * 52, 604, C + s * 30, 590);
        cairo_close_path(cr);
        setRgb(cr, kBrow);
        cairo_fill(cr);
    }
    // nose: bridge shade and tip
    cairo_move_to(cr, C - 12, 560);
    // The bridge shade is drawn on one side only, so the nose reads as lit from the other side.
    // Mirroring it would flatten the effect.
    cairo_curve_to(cr, C - 16, 530, C - 20, 512, C - 18, 500);
    cairo_set_line_width(cr, 2.5);
    setRgb(cr, kSkinShadow, 0.55);
    cairo_stroke(cr);
    cairo_move_to(cr, C - 20, 497);
    cairo_curve_to(cr, C - 10, 486, C + 10, 486, C + 20, 497);
    cairo_set_line_width(cr, 3);
    setRgb(cr, kSkinShadow, 0.9);
    cairo_stroke(cr);
    // nostril wings
    for (int s = -1; s <= 1; s += 2) {
        // The noseRing piercing point at (C + 21, 499) lies on this wing. Moving the wing means
        // moving kPierceX and kPierceY too.
        cairo_move_to(cr, C + s * 19, 509);
        cairo_curve_to(cr, C + s * 25, 506, C + s * 25, 499, C + s * 20, 496);
        cairo_set_line_width(cr, 2);
        setRgb(cr, kSkinShadow, 0.6);
        cairo_stroke(cr);
    }
    for (int s = -1; s <= 1; s += 2) {
        ellipse(cr, C + s * 11, 491, 5, 3);
        setRgb(cr, darken(kSkinShadow, 0.25), 0.8);
        cairo_fill(cr);
    }
    ellipse(cr, C + 4, 506, 7, 5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_fill(cr);
    // eye openings
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    for (int s = -1; s <= 1; s += 2) {
        eyePath(cr, s);
        cairo_fill(cr);
    }
    // Ends the erasing mode before the group is closed. The finished group is then painted in one
    // go as an ordinary picture with two transparent openings.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// Paints from back to front: neck and shoulders, blouse, veil, and the head last. The neck runs up
// to 450, well above the chin at 370, so the face hides its top edge and no gap can appear at the
// jaw.
void makeupBody(cairo_t* cr) {
    Rgb veil = hex(0xC8173F), blouse = hex(0xA3123A), gold = goldBase();
    // neck and shoulders
    cairo_new_sub_path(cr);
    cairo_move_to(cr, C - 54, 450);
    cairo_line_to(cr, C - 58, 345);
    cairo_curve_to(cr, C - 72, 302, C - 150, 292, C - 232, 256);
    cairo_curve_to(cr, C - 262, 240, C - 272, 200, C - 276, 140);
    cairo_line_to(cr, C + 276, 140);
    cairo_curve_to(cr, C + 272, 200, C + 262, 240, C + 232, 256);
    cairo_curve_to(cr, C + 150, 292, C + 72, 302, C + 58, 345);
    cairo_line_to(cr, C + 54, 450);
    cairo_close_path(cr);
    // Runs left to right only, so the shoulders darken towards both sides and the throat is the
    // lightest part.
    cairo_pattern_t* p = cairo_pattern_create_linear(C - 276, 0, C + 276, 0);
    addStop(p, 0, kSkinShadow);
    addStop(p, 0.3, kSkin);
    addStop(p, 0.5, kSkinLight);
    addStop(p, 0.7, kSkin);
    addStop(p, 1, kSkinShadow);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // shadow under the jaw
    ellipse(cr, C, 392, 70, 30);
    setRgb(cr, kSkinShadow, 0.55);
    cairo_fill(cr);
    // collarbones
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, C + s * 22, 300);
        cairo_curve_to(cr, C + s * 60, 290, C + s * 100, 292, C + s * 140, 286);
        cairo_set_line_width(cr, 3);
        setRgb(cr, kSkinShadow, 0.5);
        cairo_stroke(cr);
    }
    // blouse with a gold-edged sweetheart neckline
    cairo_new_sub_path(cr);
    cairo_move_to(cr, C - 280, 140);
    cairo_line_to(cr, C - 262, 232);
    cairo_curve_to(cr, C - 200, 262, C - 130, 262, C - 70, 236);
    cairo_curve_to(cr, C - 40, 222, C - 12, 214, C, 198);
    cairo_curve_to(cr, C + 12, 214, C + 40, 222, C + 70, 236);
    cairo_curve_to(cr, C + 130, 262, C + 200, 262, C + 262, 232);
    cairo_line_to(cr, C + 280, 140);
    cairo_close_path(cr);
    fillShaded(cr, blouse, 260, 140, 0.2, 0.3);
    cairo_new_path(cr);
    // Repeats the top edge of the blouse as an open path, so the gold follows the neckline and not
    // the sides and hem. The points must stay equal to those of the filled shape above.
    cairo_move_to(cr, C - 262, 232);
    cairo_curve_to(cr, C - 200, 262, C - 130, 262, C - 70, 236);
    cairo_curve_to(cr, C - 40, 222, C - 12, 214, C, 198);
    cairo_curve_to(cr, C + 12, 214, C + 40, 222, C + 70, 236);
    cairo_curve_to(cr, C + 130, 262, C + 200, 262, C + 262, 232);
    strokeGold(cr, 9, gold);
    cairo_new_path(cr);
    // veil: frames the head, drapes over the shoulders
    veilPath(cr);
    cairo_pattern_t* v = cairo_pattern_create_linear(0, 870, 0, 140);
    addStop(v, 0, lighten(veil, 0.15), 0.92);
    // The alpha of 0.92 lets a trace of the blouse and shoulders show through the cloth.
    addStop(v, 1, darken(veil, 0.15), 0.92);
    cairo_set_source(cr, v);
    // Keeps the outline after filling so that strokeGold can edge the same shape.
    cairo_fill_preserve(cr);
    // cairo_set_source holds its own reference to the pattern, so dropping ours here is right, and
    // it is needed once per created pattern to avoid a leak.
    cairo_pattern_destroy(v);
    strokeGold(cr, 10, gold);
    cairo_new_path(cr);
    // little gold stars on the veil
    cairo_save(cr);
    veilPath(cr);
    // Stars are scattered over the full rectangle, and the clip drops the parts that fall into the
    // face opening or outside the veil. The number visible is therefore lower than 90.
    cairo_clip(cr);
    // A constant seed puts the stars in the same places on each drawing, so the body does not
    // flicker between renders.
    Rng rng(5);
    for (int k = 0; k < 90; ++k) {
        double x = rng.range(C - 300, C + 300), y = rng.range(140, 880);
        starPath(cr, x, y, 4.5, 1.8, 4, 0);
        setRgb(cr, lighten(gold, 0.2), 0.9);
        cairo_fill(cr);
    }
    // Removes the clip. If it stayed, the head would be drawn only where it overlaps the veil
    // band.
    cairo_restore(cr);
    head(cr);
}

// ---------------------------------------------------------------- eyes

void eyeWhite(cairo_t* cr) {
    for (int s = -1; s <= 1; s += 2) {
        // Grown by 3 so the white runs a little under the skin around the opening that head cuts.
        // An exact fit would leave a thin light or dark line along the soft edges.
        eyePath(cr, s, 3);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 592, 0, 540);
        // The gradient starts at the top of the eye, so the grey works as the shadow the upper lid
        // casts on the eyeball.
        addStop(p, 0, hex(0xC9C2C8));
        addStop(p, 0.35, hex(0xF7F4F4));
        addStop(p, 1, hex(0xFFFFFF));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

// Colour, size and iris detail cycle with lengths 21, 3 and 4, so a full combination returns only
// after 84 numbers. For i = 5 the colour is entry 5, r = 19.5 + 2 * 0.8 = 21.1 and 5 % 4 = 1
// selects the spokes. i must not be negative, because it indexes the table directly.
void eyeball(cairo_t* cr, int i) {
    static const std::uint32_t iris[] = {0x6B3A1E, 0x2E8B57, 0x2F6FD6, 0x8A5A2B, 0x7A42C8, 0x1FA7A0, 0xC07A1C,
                                         0x4F6E8F, 0x2FB36A, 0x9B2F6E, 0x3B5BD9, 0xA8741A, 0x16806E, 0x6D4DC4,
                                         0x5A8F2A, 0xB34A2C, 0x2C9BD6, 0x7F5232, 0xD0558E, 0x3E7F5F, 0x5C3A8E};
    Rgb c = hex(iris[i % 21]);
    double r = 19.5 + (i % 3) * 0.8;
    int pattern = i == 0 ? 0 : i % 4;
    for (int s = -1; s <= 1; s += 2) {
        double cx = C + s * kEyeDx + s * 1.5, cy = 563;
        // Nothing here clips the iris. At its smallest it reaches down to 563 - 19.5 = 543.5 while
        // the lower lid is near 548.5 at mid-eye, so it has to lie beneath the head layer for the
        // lids to trim it.
        circle(cr, cx, cy, r);
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r * 0.2, cx, cy, r);
        addStop(p, 0, lighten(c, 0.45));
        addStop(p, 0.6, c);
        addStop(p, 1, darken(c, 0.45));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        // iris detail
        cairo_set_line_width(cr, 1.2);
        if (pattern == 1 || pattern == 0) {
            for (int k = 0; k < 24; ++k) {
                double a = k * kPi / 12;
                // Spokes start at 0.45 r, just outside the pupil of 0.42 r, and end before the
                // dark outer ring.
                cairo_move_to(cr, cx + std::cos(a) * r * 0.45, cy + std::sin(a) * r * 0.45);
                cairo_line_to(cr, cx + std::cos(a) * r * 0.9, cy + std::sin(a) * r * 0.9);
            }
            setRgb(cr, lighten(c, 0.35), 0.5);
            cairo_stroke(cr);
        } else if (pattern == 2) {
            starPath(cr, cx, cy, r * 0.75, r * 0.4, 8, 0);
            setRgb(cr, lighten(c, 0.5), 0.55);
            cairo_fill(cr);
        } else {
            circle(cr, cx, cy, r * 0.66);
            cairo_set_line_width(cr, 3);
            setRgb(cr, hex(0xF2C94C), 0.7);
            cairo_stroke(cr);
        }
        // limbal ring
        circle(cr, cx, cy, r - 1);
        cairo_set_line_width(cr, 2.4);
        setRgb(cr, darken(c, 0.6), 0.9);
        cairo_stroke(cr);
        // pupil and catch-lights
        circle(cr, cx, cy, r * 0.42);
        setRgb(cr, hex(0x140C10));
        cairo_fill(cr);
        // The + 6 is the same for both eyes, so both highlights fall to the same side, as they
        // would from one lamp. The s term only varies the offset: 4 for one eye and 8 for the
        // other.
        circle(cr, cx - s * 2 + 6, cy + 7, r * 0.24);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
        cairo_fill(cr);
        circle(cr, cx - 6, cy - 6, r * 0.1);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
        cairo_fill(cr);
    }
}

namespace {
// Filled band along the upper lid rather than a stroke, so its thickness can vary: thin at the
// inner corner and fullest over the middle, where it is about two thirds of width. wing is how far
// the tip reaches past the outer corner, rising by three quarters of that; zero leaves the tip
// out.
void lashLine(cairo_t* cr, int side, double width, Rgb col, double wing) {
    P a, b, c, d;
    upperLid(side, a, b, c, d);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, a.x, a.y + 1);
    cairo_curve_to(cr, b.x, b.y + width * 0.3, c.x, c.y + width * 0.45, d.x, d.y);
    if (wing > 0) cairo_line_to(cr, d.x + side * wing, d.y + wing * 0.75);
    cairo_line_to(cr, d.x - side * 2, d.y + width * 0.3);
    // Returns along the upper edge with larger offsets than the lower edge had (1.3 and 1.1 times
    // width against 0.45 and 0.3). The difference between the two sets is what gives the band its
    // body.
    cairo_curve_to(cr, c.x, c.y + width * 1.3, b.x, b.y + width * 1.1, a.x + side * 4, a.y + width * 0.3);
    cairo_close_path(cr);
    setRgb(cr, col);
    cairo_fill(cr);
}
// Spreads count lashes along the lid from parameter `from` to the outer corner at 1, each one
// longer and flatter than the last. curl bends the tip outwards.
void lashes(cairo_t* cr, int side, int count, double len, double curl, Rgb col, double from = 0.35) {
    P a, b, c, d;
    upperLid(side, a, b, c, d);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 0; k < count; ++k) {
        // With 7 lashes from 0.3 the step is 0.7 / 6, about 0.117. A single lash goes to the outer
        // corner, and handling it apart avoids dividing by zero.
        double t = from + (1.0 - from) * (count == 1 ? 1.0 : static_cast<double>(k) / (count - 1));
        P q = cubic(a, b, c, d, t);
        double l = len * (0.6 + 0.4 * t);
        // For side = 1 the angle goes from 70 degrees at t = 0 to 20 degrees at t = 1, so lashes
        // fan from nearly upright to nearly sideways. For side = -1 the same terms give 110 to 160
        // degrees, the mirror image.
        double ang = rad(90 - side * (20 + 50 * t));
        double tx = q.x + std::cos(ang) * l, ty = q.y + std::sin(ang) * l;
        cairo_move_to(cr, q.x, q.y);
        cairo_curve_to(cr, q.x + std::cos(ang) * l * 0.5, q.y + std::sin(ang) * l * 0.5, tx - side * curl, ty - curl * 0.2,
                       tx + side * curl * 0.8, ty + curl * 0.3);
        cairo_set_line_width(cr, 2.2);
        setRgb(cr, col);
        cairo_stroke(cr);
    }
}
void lowerLashLine(cairo_t* cr, int side, double w, Rgb col, double alpha) {
    double ex = C + side * kEyeDx;
    cairo_move_to(cr, ex + side * 40, 566);
    // Runs from the outer corner roughly along the lower edge of eyePath and stops 24 units inside
    // the eye centre, leaving the part next to the tear duct bare.
    cairo_curve_to(cr, ex + side * 20, 545, ex - side * 10, 544, ex - side * 24, 549);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setRgb(cr, col, alpha);
    cairo_stroke(cr);
}
}  // namespace

void eyeliner(cairo_t* cr) {
    for (int s = -1; s <= 1; s += 2) lashLine(cr, s, 3.2, hex(0x1C1014), 4);
}

void eyelash(cairo_t* cr, int i) {
    static const std::uint32_t liner[] = {0x14080C, 0x4A2414, 0x143C8C, 0x5A1470, 0x0E6B4E};
    // Number 0 is the plain look with a thin line and four short lashes. It has to return here,
    // because the style and colour sums below start counting at 1.
    if (i == 0) {
        for (int s = -1; s <= 1; s += 2) {
            lashLine(cr, s, 4, hex(0x1C1014), 0);
            lashes(cr, s, 4, 9, 2, hex(0x1C1014), 0.55);
            lowerLashLine(cr, s, 1.2, hex(0x3A2A2A), 0.6);
        }
        return;
    }
    int style = (i - 1) % 5;
    // Adding the round number shifts the colours by one after each five styles. i = 1 gives style
    // 0 with colour 0, i = 6 gives style 0 with colour (1 + 5) % 5 = 1, and the pairs repeat after
    // 25.
    Rgb col = hex(liner[((i - 1) / 5 + (i - 1)) % 5]);
    Rgb lashCol = hex(0x14080C);
    for (int s = -1; s <= 1; s += 2) {
        switch (style) {
        case 0:  // natural
            lashLine(cr, s, 4.5, col, 2);
            lashes(cr, s, 7, 12, 3, lashCol, 0.3);
            lowerLashLine(cr, s, 1.4, col, 0.7);
            break;
        case 1:  // dramatic long lashes
            lashLine(cr, s, 5.5, col, 6);
            lashes(cr, s, 10, 20, 5, lashCol, 0.15);
            lowerLashLine(cr, s, 1.6, lashCol, 0.8);
            break;
        case 2:  // bold wing
            lashLine(cr, s, 6.5, col, 20);
            lashes(cr, s, 5, 13, 3, lashCol, 0.5);
            break;
        case 3:  // doll: upper and lower lashes
            lashLine(cr, s, 4, col, 0);
            lashes(cr, s, 9, 15, 4, lashCol, 0.1);
            for (int k = 0; k < 5; ++k) {
                // k = 0 is the outermost lash and starts 5 higher, because the lower lid climbs
                // towards the outer corner there.
                double ex = C + s * kEyeDx, x = ex + s * (30 - k * 12), y = 548 + (k == 0 ? 5 : 0);
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x + s * 2, y - 8);
                cairo_set_line_width(cr, 1.8);
                setRgb(cr, lashCol);
                cairo_stroke(cr);
            }
            lowerLashLine(cr, s, 1.5, col, 0.9);
            break;
        default:  // glitter liner with a flick
            lashLine(cr, s, 7, col, 12);
            lashes(cr, s, 6, 14, 4, lashCol, 0.4);
            for (int k = 0; k < 7; ++k) {
                P a, b, c, d;
                upperLid(s, a, b, c, d);
                // Seven dots from t = 0.15 to 0.15 + 6 * 0.12 = 0.87. Raised by 3.5, they land
                // inside the liner band of width 7 and stay clear of both corners.
                P q = cubic(a, b, c, d, 0.15 + k * 0.12);
                circle(cr, q.x, q.y + 3.5, 1.3);
                cairo_set_source_rgba(cr, 1, 1, 0.85, 0.95);
                cairo_fill(cr);
            }
            lowerLashLine(cr, s, 2.2, col, 0.85);
            break;
        }
    }
}

// Fills the area between the lid and a higher arc, then adds the extras of the style. The two hues
// come from numbers six apart, and 6 * 137.5 is 105 degrees past two full turns, so the second
// colour keeps that distance from the first for any i.
void eyeshadow(cairo_t* cr, int i) {
    Rgb c = itemColour(i + 3, 0.75, 0.85);
    Rgb c2 = itemColour(i + 9, 0.6, 0.95);
    int style = (i - 1) % 4;
    for (int s = -1; s <= 1; s += 2) {
        P a, b, cc, d;
        upperLid(s, a, b, cc, d);
        double ex = C + s * kEyeDx;
        double reach = style == 1 ? 22 : 6;  // winged styles extend outwards
        double top = style == 2 ? 604 : 600;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, a.x, a.y + 1);
        cairo_curve_to(cr, b.x, b.y + 1, cc.x, cc.y + 1, d.x, d.y + 1);
        // This curve forms the outer corner, and reach decides how far it swings beyond the eye:
        // 22 for the winged style, 6 for the rest.
        cairo_curve_to(cr, d.x + s * reach * 0.6, d.y + 6, d.x + s * reach, d.y + 18, d.x + s * (reach * 0.5), d.y + 26);
        cairo_curve_to(cr, ex + s * 30, top, ex - s * 10, top + 2, a.x - s * 2, a.y + 14);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 572, 0, top);
        if (style == 3) {
            addStop(p, 0, c2, 0.85);
            addStop(p, 1, c, 0.35);
        } else {
            addStop(p, 0, c, 0.92);
            addStop(p, 0.6, c, 0.55);
            // Ends fully transparent at the upper edge so the shadow melts into the skin. The
            // two-colour style above keeps 0.35 there and so has a visible border.
            addStop(p, 1, c, 0.0);
        }
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        if (style == 1) {  // darker outer corner
            cairo_pattern_t* q = cairo_pattern_create_radial(d.x, d.y + 6, 0, d.x, d.y + 6, 28);
            addStop(q, 0, darken(c, 0.45), 0.7);
            addStop(q, 1, darken(c, 0.45), 0);
            cairo_set_source(cr, q);
            circle(cr, d.x, d.y + 6, 28);
            cairo_fill(cr);
            cairo_pattern_destroy(q);
        }
        if (style == 2) {  // cut crease line and a light lid
            cairo_move_to(cr, a.x, a.y + 10);
            // The crease runs about 14 above the lid, and the light area drawn next stops at about
            // 11, so the dark line stays visible above it.
            cairo_curve_to(cr, b.x, b.y + 14, cc.x, cc.y + 14, d.x + s * 6, d.y + 14);
            cairo_set_line_width(cr, 3);
            setRgb(cr, darken(c, 0.4), 0.85);
            cairo_stroke(cr);
            cairo_new_sub_path(cr);
            cairo_move_to(cr, a.x, a.y + 1);
            cairo_curve_to(cr, b.x, b.y + 1, cc.x, cc.y + 1, d.x, d.y + 1);
            cairo_curve_to(cr, cc.x, cc.y + 11, b.x, b.y + 11, a.x, a.y + 8);
            cairo_close_path(cr);
            setRgb(cr, lighten(c2, 0.45), 0.85);
            cairo_fill(cr);
        }
        // shimmer
        Rng rng(static_cast<std::uint64_t>(i * 31 + s + 7));
        int dots = style == 3 ? 18 : 8;
        for (int k = 0; k < dots; ++k) {
            double t = rng.range(0.1, 0.95);
            P q = cubic(a, b, cc, d, t);
            double y = q.y + rng.range(3, 14);
            circle(cr, q.x, y, rng.range(0.8, 1.8));
            cairo_set_source_rgba(cr, 1, 1, 0.9, 0.8);
            cairo_fill(cr);
        }
    }
}

// Shape changes with each number and the way with each five, giving 20 combinations that run in
// step with the 20 colours. i = 8 gives colour 7, style 7 % 5 = 2 (heart) and way 7 / 5 = 1
// (larger and higher). Numbers start at 1, since 0 would index the table at -1.
void blush(cairo_t* cr, int i) {
    static const std::uint32_t cols[] = {0xF0507A, 0xFF7F50, 0xE0306A, 0xF58C8C, 0xC2185B, 0xFF6F91, 0xE5738A,
                                         0xF4845F, 0xD6336C, 0xFF8FAB, 0xE85D75, 0xF27059, 0xB83280, 0xFF9E80,
                                         0xE84A5F, 0xF06292, 0xFA7268, 0xD94F70, 0xFF7096, 0xEC5F67};
    Rgb c = hex(cols[(i - 1) % 20]);
    int style = (i - 1) % 5;
    // Each shape comes in four ways: as drawn, wide and high on the cheekbone,
    // freckled, and small with a flush across the nose.
    const int way = ((i - 1) / 5) % 4;
    const double grow = way == 1 ? 1.3 : way == 3 ? 0.75 : 1.0;
    if (way == 3) {
        cairo_save(cr);
        cairo_translate(cr, C, 505);
        // Scales the space so that a unit circle and a unit gradient become a flat ellipse of 120
        // by 16. The scale must come before cairo_set_source, because cairo ties a pattern to the
        // transform in force at that call.
        cairo_scale(cr, 120, 16);
        cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
        addStop(p, 0, c, 0.4);
        addStop(p, 1, c, 0);
        cairo_set_source(cr, p);
        circle(cr, 0, 0, 1);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_restore(cr);
    }
    for (int s = -1; s <= 1; s += 2) {
        double cx = C + s * 100, cy = way == 1 ? 510 : way == 3 ? 490 : 497;
        cairo_save(cr);
        // From here to the restore, the shapes are placed relative to the cheek centre, so
        // rotation and grow also act on sparkles, freckles and hearts.
        cairo_translate(cr, cx, cy);
        // The sign follows the side, so the two tilted ovals mirror each other.
        if (style == 1) cairo_rotate(cr, s * rad(-25));
        cairo_scale(cr, grow, grow);
        double rx = style == 1 ? 52 : 42, ry = style == 1 ? 24 : 30;
        if (style == 2) {
            heartPath(cr, 0, 0, 34, true);
            cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 40);
            addStop(p, 0, c, 0.65);
            // The colour does not fade out completely, otherwise the outline of the heart could
            // not be recognised.
            addStop(p, 1, c, 0.15);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        } else {
            // The stretch by rx and ry is kept to this inner save and restore. Left in place, it
            // would enlarge the sparkles and freckles drawn below by the same 42 by 30.
            cairo_save(cr);
            cairo_scale(cr, rx, ry);
            cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
            addStop(p, 0, c, style == 4 ? 0.75 : 0.6);
            addStop(p, 0.6, c, 0.35);
            addStop(p, 1, c, 0);
            cairo_set_source(cr, p);
            circle(cr, 0, 0, 1);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
            cairo_restore(cr);
        }
        if (style == 3) {  // sparkles
            Rng rng(static_cast<std::uint64_t>(i * 13 + s + 3));
            for (int k = 0; k < 9; ++k) {
                double x = rng.range(-34, 34), y = rng.range(-20, 20);
                starPath(cr, x, y, rng.range(2.5, 4.5), 1.1, 4, 0);
                cairo_set_source_rgba(cr, 1, 1, 0.9, 0.95);
                cairo_fill(cr);
            }
        }
        if (way == 2) {  // freckles
            Rng rng(static_cast<std::uint64_t>(i * 29 + s + 7));
            for (int k = 0; k < 14; ++k) {
                circle(cr, rng.range(-36, 36), rng.range(-20, 22), rng.range(1.8, 3.0));
                setRgb(cr, darken(c, 0.45), 0.75);
                cairo_fill(cr);
            }
        }
        if (style == 4) {  // little painted hearts
            for (int k = -1; k <= 1; ++k) {
                heartPath(cr, k * 16, (k == 0 ? 8 : -4), 5, true);
                setRgb(cr, darken(c, 0.2), 0.9);
                cairo_fill(cr);
            }
        }
        cairo_restore(cr);
    }
}

// ---------------------------------------------------------------- lips

namespace {
// w is the half width of the mouth, full lifts the upper contour and smile raises the corners
// above kLipY. The two peaks at 0.3 w stand 4 units above the dip in the centre (16 against 12),
// whatever the fullness.
void upperLipPath(cairo_t* cr, double w, double full, double smile) {
    double y = kLipY;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, C - w, y + smile);
    cairo_curve_to(cr, C - w * 0.7, y + 8, C - w * 0.45, y + 14 + full, C - w * 0.3, y + 16 + full);
    cairo_curve_to(cr, C - w * 0.18, y + 17 + full, C - w * 0.08, y + 14 + full, C, y + 12 + full);
    cairo_curve_to(cr, C + w * 0.08, y + 14 + full, C + w * 0.18, y + 17 + full, C + w * 0.3, y + 16 + full);
    cairo_curve_to(cr, C + w * 0.45, y + 14 + full, C + w * 0.7, y + 8, C + w, y + smile);
    cairo_curve_to(cr, C + w * 0.5, y + 2, C + w * 0.2, y - 1, C, y - 1);
    cairo_curve_to(cr, C - w * 0.2, y - 1, C - w * 0.5, y + 2, C - w, y + smile);
    cairo_close_path(cr);
}
// Shares its corners with upperLipPath, so both need the same w and smile. Here full pushes the
// lower contour down, so the same value thickens both lips.
void lowerLipPath(cairo_t* cr, double w, double full, double smile) {
    double y = kLipY;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, C - w, y + smile);
    cairo_curve_to(cr, C - w * 0.5, y + 1, C - w * 0.2, y - 2, C, y - 2);
    cairo_curve_to(cr, C + w * 0.2, y - 2, C + w * 0.5, y + 1, C + w, y + smile);
    cairo_curve_to(cr, C + w * 0.75, y - 12 - full, C + w * 0.35, y - 19 - full, C, y - 19 - full);
    cairo_curve_to(cr, C - w * 0.35, y - 19 - full, C - w * 0.75, y - 12 - full, C - w, y + smile);
    cairo_close_path(cr);
}
}  // namespace

// Draws both lips, then the mouth line over their seam, then shine and dimples. For i = 7 the
// colour is entry 6, the style is 2, w is 42 and full is 3.6. Style and fullness both follow i
// modulo 4, so for i above 0 a given style has one fullness, and the two-tone style is the
// fullest.
void lips(cairo_t* cr, int i) {
    static const std::uint32_t cols[] = {0xD0203A, 0xE8457A, 0xB0124A, 0xF06A50, 0x8E1A4E, 0xE0306A, 0xC8503C,
                                         0xF07896, 0x9C2A7A, 0xE2583E, 0xB81D3C, 0xD94C8C, 0xFF5C5C, 0x7E1E3A,
                                         0xE87A6E, 0xC2185B, 0xF0446A, 0xA0305A, 0xDA3A2E, 0xF2808A};
    // Number 0 is the natural mouth: its own colour outside the table and the glossy style 0.
    Rgb c = i == 0 ? hex(0xD4737A) : hex(cols[(i - 1) % 20]);
    int style = i == 0 ? 0 : (i - 1) % 4;
    double w = 40 + (i % 3) * 2, full = (i % 4) * 1.2, smile = 5;
    Rgb upper = darken(c, 0.12), lower = c;
    if (style == 2) {  // two-tone: darker rim, light centre
        upper = darken(c, 0.25);
        lower = darken(c, 0.1);
    }
    upperLipPath(cr, w, full, smile);
    fillShaded(cr, upper, kLipY + 18, kLipY, 0.1, 0.2);
    cairo_new_path(cr);
    lowerLipPath(cr, w, full, smile);
    fillShaded(cr, lower, kLipY, kLipY - 20, 0.2, 0.2);
    cairo_new_path(cr);
    if (style == 2) {
        // The light centre is laid over the already darkened lips, in one ellipse on the lower lip
        // and a smaller one on the upper.
        ellipse(cr, C, kLipY - 4, w * 0.45, 7);
        setRgb(cr, lighten(c, 0.35), 0.8);
        cairo_fill(cr);
        ellipse(cr, C, kLipY + 6, w * 0.35, 4);
        setRgb(cr, lighten(c, 0.3), 0.7);
        cairo_fill(cr);
    }
    // mouth line
    cairo_move_to(cr, C - w, kLipY + smile);
    cairo_curve_to(cr, C - w * 0.5, kLipY + 1, C - w * 0.2, kLipY - 1, C, kLipY - 1);
    cairo_curve_to(cr, C + w * 0.2, kLipY - 1, C + w * 0.5, kLipY + 1, C + w, kLipY + smile);
    cairo_set_line_width(cr, 1.8);
    setRgb(cr, darken(c, 0.5), 0.9);
    cairo_stroke(cr);
    if (style == 0 || style == 3) {  // gloss highlight
        ellipse(cr, C + 6, kLipY - 10, w * 0.28, 3.2);
        cairo_set_source_rgba(cr, 1, 1, 1, style == 0 ? 0.55 : 0.7);
        cairo_fill(cr);
        ellipse(cr, C - w * 0.3, kLipY + 10, 4, 1.6);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
        cairo_fill(cr);
    }
    if (style == 3) {  // glitter
        Rng rng(static_cast<std::uint64_t>(i * 17 + 1));
        for (int k = 0; k < 22; ++k) {
            double x = rng.range(C - w * 0.8, C + w * 0.8), y = rng.range(kLipY - 15, kLipY + 12);
            circle(cr, x, y, rng.range(0.6, 1.4));
            cairo_set_source_rgba(cr, 1, 1, 0.85, 0.9);
            cairo_fill(cr);
        }
    }
    // corner dimples
    for (int s = -1; s <= 1; s += 2) {
        // Placed from w and smile, so the dimples stay just outside the corners for each mouth
        // width.
        cairo_move_to(cr, C + s * (w + 1), kLipY + smile + 3);
        cairo_curve_to(cr, C + s * (w + 4), kLipY + smile, C + s * (w + 4), kLipY + smile - 3, C + s * (w + 2), kLipY + smile - 6);
        cairo_set_line_width(cr, 1.5);
        setRgb(cr, kSkinShadow, 0.8);
        cairo_stroke(cr);
    }
}

// ---------------------------------------------------------------- jewellery

void earrings(cairo_t* cr, int i) {
    // The design changes with each number and the way with each five, so 20 numbers cover all
    // pairs. i = 13 gives 12 % 5 = 2 (chandelier) in way 12 / 5 = 2 (long). Gem colours run on a
    // cycle of 7, so a repeated shape comes back in other stones.
    int style = (i - 1) % 5;
    Rgb g = gemColour(i + 1), gold = goldBase();
    // Each design comes in four ways: as drawn, rose gold under a cuff of stones,
    // long, and short under a flower stud.
    const int way = ((i - 1) / 5) % 4;
    if (way == 1) gold = hex(0xE0907C);
    const double size = way == 2 ? 1.3 : way == 3 ? 0.72 : 1.0;
    for (int s = -1; s <= 1; s += 2) {
        // The hanging point is at the lobe: the ear ellipse in head is centred at 548 with a half
        // height of 38, so it ends at 510.
        double x = C + s * 151, y = 508;
        if (way == 1)
            for (int k = 0; k < 4; ++k) gem(cr, x + s * (2 + k * 3.0), y + 14 + k * 9, 3, gemColour(i + k), GemCut::Round, 0, true);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // Moving to the stud, scaling and moving back keeps (x, y) in place while the rest grows
        // or shrinks around it. In the long way a stone at y - 82 ends up at y - 106.6, and in the
        // short one at about y - 59. The cuff above is drawn before this, in unscaled space.
        cairo_scale(cr, size, size);
        cairo_translate(cr, -x, -y);
        // stud
        if (way == 3) flower(cr, x, y, 11, 6, lighten(g, 0.3), gold, 10);
        else gem(cr, x, y, 7, g, GemCut::Round);
        switch (style) {
        case 0: {  // jhumka bell with pearls
            cairo_move_to(cr, x, y - 6);
            cairo_line_to(cr, x, y - 26);
            cairo_set_line_width(cr, 3);
            setRgb(cr, gold);
            cairo_stroke(cr);
            cairo_new_sub_path(cr);
            cairo_move_to(cr, x - 22, y - 62);
            cairo_curve_to(cr, x - 22, y - 38, x - 10, y - 26, x, y - 26);
            cairo_curve_to(cr, x + 10, y - 26, x + 22, y - 38, x + 22, y - 62);
            cairo_curve_to(cr, x + 10, y - 66, x - 10, y - 66, x - 22, y - 62);
            cairo_close_path(cr);
            fillGold(cr, x - 22, y - 26, x + 22, y - 62, gold);
            cairo_new_path(cr);
            gem(cr, x, y - 48, 5, g, GemCut::Round, 0, false);
            for (int k = 0; k < 7; ++k) pearl(cr, x - 21 + k * 7, y - 69, 3.4);
            gem(cr, x, y - 82, 6, g, GemCut::Drop, 0, true);
            break;
        }
        case 1: {  // chandbali crescent
            cairo_new_sub_path(cr);
            // Going in the negative direction from -20 to 200 degrees passes through -90, the
            // lowest point, so this is the outer lower arc. The inner arc returns through the same
            // side from a centre 10 higher with radius 22. At the bottom they lie at y - 74 and y
            // - 56, which makes the crescent 18 thick there.
            cairo_arc_negative(cr, x, y - 44, 30, rad(-20), rad(200));
            cairo_arc(cr, x, y - 34, 22, rad(205), rad(-25));
            cairo_close_path(cr);
            fillGold(cr, x - 30, y - 14, x + 30, y - 74, gold);
            cairo_new_path(cr);
            for (int k = 0; k < 5; ++k) {
                // Angles from -160 to -20 in steps of 35 put the five stones along the lower arc,
                // with the middle one at its lowest point.
                double a = rad(-160 + k * 35);
                gem(cr, x + std::cos(a) * 26, y - 44 + std::sin(a) * 26 + 2, 3.5, gemColour(i + k), GemCut::Round, 0, false);
            }
            for (int k = 0; k < 9; ++k) {
                double a = rad(-170 + k * 20);
                pearl(cr, x + std::cos(a) * 33, y - 44 + std::sin(a) * 33 - 2, 3);
            }
            cairo_move_to(cr, x, y - 6);
            cairo_line_to(cr, x, y - 16);
            cairo_set_line_width(cr, 3);
            setRgb(cr, gold);
            cairo_stroke(cr);
            break;
        }
        case 2: {  // chandelier drops
            for (int k = 0; k < 3; ++k) {
                // Stones hang at 22, 46 and 70 below the stud and get slightly smaller. The first
                // two carry side arms, and the last is a drop that closes the line.
                double yy = y - 22 - k * 24;
                gem(cr, x, yy, 7 - k * 0.5, k == 1 ? gemColour(i + 3) : g, k == 2 ? GemCut::Drop : GemCut::Oval);
                if (k < 2)
                    for (int side = -1; side <= 1; side += 2) {
                        cairo_move_to(cr, x, yy - 6);
                        cairo_line_to(cr, x + side * 14, yy - 14);
                        cairo_set_line_width(cr, 1.8);
                        setRgb(cr, gold);
                        cairo_stroke(cr);
                        pearl(cr, x + side * 14, yy - 17, 3);
                    }
            }
            break;
        }
        case 3: {  // large hoop
            // Centre 32 down with radius 26 brings the top of the hoop to y - 6, touching the
            // stud, and its lowest point to y - 58, where the drop is set.
            circle(cr, x, y - 32, 26);
            strokeGold(cr, 5, gold);
            cairo_new_path(cr);
            gem(cr, x, y - 58, 6, g, GemCut::Drop);
            break;
        }
        default: {  // tassel chains
            for (int k = -1; k <= 1; ++k) {
                // The middle chain is 46 long and the outer two 36. All three start from one point
                // under the stud, so they fan out.
                double ex = x + k * 10, len = 46 - std::abs(k) * 10;
                cairo_move_to(cr, x, y - 6);
                cairo_line_to(cr, ex, y - len);
                cairo_set_line_width(cr, 1.8);
                setRgb(cr, gold);
                cairo_stroke(cr);
                bead(cr, ex, y - len * 0.55, 3, gemColour(i + k + 2));
                gem(cr, ex, y - len - 3, 4, g, GemCut::Drop, 0, false);
            }
            break;
        }
        }
        cairo_restore(cr);
    }
}

// The nose ring is worn in the bride's left nostril (the viewer's right): it
// passes through the wing at the piercing point, so the short arc inside the
// nose is left out. Hoops hang straight down from the piercing and end above
// the lip; a nath with a chain is drawn larger and pulled out over the cheek
// by the chain, which runs up into the hair above the ear.
namespace {
// The piercing sits on the nostril wing drawn by head. The ring styles and the stud take their
// position from it, so shifting it moves the jewellery as a whole.
constexpr double kPierceX = C + 21, kPierceY = 499;

// A ring through the piercing: centre below it at (dx, dy) in radii; the arc
// from the piercing going inwards (towards the nostril) for `hidden` degrees
// is inside the nose. Returns the centre.
P nostrilRing(cairo_t* cr, double r, double dx, double dy, double hidden, double width, Rgb gold) {
    // (dx, dy) points from the ring centre to the piercing and should have a length near 1, or the
    // ring will miss the hole. With -0.62, 0.72 the centre lies to the outer side and below.
    P c{kPierceX - dx * r, kPierceY - dy * r};
    double a0 = std::atan2(kPierceY - c.y, kPierceX - c.x);
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_new_path(cr);
    // Starts `hidden` degrees past the piercing and goes round to it again. For dx = -0.62 and dy
    // = 0.72 the piercing is at about 131 degrees, so hiding 42 draws from 173 to 491 and leaves
    // out the stretch nearest the nose.
    cairo_arc(cr, c.x, c.y, r, a0 + rad(hidden), a0 + 2 * kPi);
    strokeGold(cr, width, gold);
    cairo_new_path(cr);
    cairo_restore(cr);
    return c;
}
// Degrees count counterclockwise from the right, as y grows upwards, so 270 is the lowest point of
// the ring and 0 to 90 its upper outer quarter.
P onRing(P c, double r, double deg) { return {c.x + std::cos(rad(deg)) * r, c.y + std::sin(rad(deg)) * r}; }
}  // namespace

void noseRing(cairo_t* cr, int i) {
    // style picks the design and v counts the completed rounds of five. v only affects size, in
    // three steps: i = 11 gives style 0 and v = 2, so the nath radius is 19 + 2 * 2 = 23.
    int style = (i - 1) % 5, v = (i - 1) / 5;
    Rgb g = gemColour(i), g2 = gemColour(i + 3), gold = goldBase();
    switch (style) {
    case 0:    // nath: a large ring with a gem cluster, chain of gold beads
    case 3: {  // nath with a hanging pendant and a pearl chain
        double r = 19 + (v % 3) * 2;
        P c = nostrilRing(cr, r, -0.62, 0.72, 42, 3.4, gold);
        if (style == 0) {
            for (int k = 0; k < 7; ++k) {
                // Seven settings from 215 to 323 degrees, centred on the bottom of the ring.
                // Pearls take the odd places, and the middle one at 269 degrees is covered by the
                // large oval drawn afterwards.
                P q = onRing(c, r, 215 + k * 18);
                if (k % 2) pearl(cr, q.x, q.y, 2.6);
                else gem(cr, q.x, q.y, 2.8, k == 2 || k == 4 ? g2 : g, GemCut::Round, 0, false);
            }
            P b = onRing(c, r, 270);
            gem(cr, b.x, b.y - 1, 4.6, g, GemCut::Oval, 0, true);
        } else {
            for (int k = 0; k < 9; ++k) {
                P q = onRing(c, r, 200 + k * 17.5);
                bead(cr, q.x, q.y, 1.9, k % 2 ? g2 : gold);
            }
            P b = onRing(c, r, 268);
            gem(cr, b.x, b.y + 1, 4.4, g, GemCut::Drop, 0, true);
        }
        // the chain: from the top of the ring's outer side, sagging over the
        // cheek, up into the hair above the ear
        P a = onRing(c, r, 38), m{C + 118, 500}, e{C + 160, 604};
        int n = 26;
        for (int k = 0; k <= n; ++k) {
            P q = quad(a, m, e, static_cast<double>(k) / n);
            // In the pearl version k = 2, 6, 10 and so on up to 26 become pearls. The last one
            // lies under the gem that fastens the chain.
            if (style == 3 && k % 4 == 2) pearl(cr, q.x, q.y, 2.5);
            else bead(cr, q.x, q.y, 1.6, gold);
        }
        gem(cr, e.x, e.y, 4.5, g, GemCut::Round, 0, true);
        break;
    }
    case 1: {  // small hoop with pearls and a gem at its lowest point
        double r = 11 + (v % 3) * 1.5;
        P c = nostrilRing(cr, r, -0.3, 0.95, 55, 2.8, gold);
        for (int k = -1; k <= 1; ++k) {
            // Settings at 232, 270 and 308 degrees: the gem at the lowest point and a pearl on
            // either side.
            P q = onRing(c, r, 270 + k * 38);
            if (k == 0) gem(cr, q.x, q.y, 3, g, GemCut::Round, 0, true);
            else pearl(cr, q.x, q.y, 2.2);
        }
        break;
    }
    case 2: {  // stud: a little gem flower with a drop hanging under it
        double k = 1 + (v % 3) * 0.12;
        // The drop comes first so that the flower painted next covers its upper end and it seems
        // to hang from behind. k scales positions and sizes together: 1, 1.12 or 1.24.
        gem(cr, kPierceX, kPierceY - 10 * k, 2.8 * k, g2, GemCut::Drop, 0, true);
        for (int p = 0; p < 6; ++p) {
            double a = rad(p * 60 + 30);
            circle(cr, kPierceX + std::cos(a) * 4.2 * k, kPierceY + std::sin(a) * 4.2 * k, 2.1 * k);
            fillGold(cr, kPierceX - 6 * k, kPierceY + 6 * k, kPierceX + 6 * k, kPierceY - 6 * k, gold);
            cairo_new_path(cr);
        }
        gem(cr, kPierceX, kPierceY, 3.4 * k, g, GemCut::Round, 0, false);
        break;
    }
    default: {  // bali: a hoop with a gold crescent of stones on its lower half
        double r = 12 + (v % 3) * 1.5;
        P c = nostrilRing(cr, r, -0.3, 0.95, 55, 2.4, gold);
        cairo_new_sub_path(cr);
        cairo_arc(cr, c.x, c.y, r + 1.5, rad(200), rad(340));
        // The inner arc has its centre raised by 0.3 r and runs back the other way, closing a
        // crescent that is thickest at the bottom. For r = 12 the edges there are 13.5 and 7.8
        // below the centre, so it is 5.7 thick.
        cairo_arc_negative(cr, c.x, c.y + r * 0.3, r * 0.95, rad(335), rad(205));
        cairo_close_path(cr);
        fillGold(cr, c.x - r, c.y - r, c.x + r, c.y - r * 0.4, gold);
        cairo_new_path(cr);
        for (int k = 0; k < 3; ++k) {
            P q = onRing(c, r * 0.9, 240 + k * 30);
            gem(cr, q.x, q.y + 1, 1.9, k == 1 ? g : g2, GemCut::Round, 0, false);
        }
        break;
    }
    }
}

// Hangs a bead chain from the hair at 806 down the centre line and puts one of five pendants
// around py on the forehead. The gems use other offsets than the tiara or necklace, so pieces with
// the same number do not share their main stone.
void tikka(cairo_t* cr, int i) {
    int style = (i - 1) % 5;
    Rgb g = gemColour(i + 2), g2 = gemColour(i + 5), gold = goldBase();
    double top = 806.4, py = 690;
    // hook and chain
    circle(cr, C, top - 1, 3);
    strokeGold(cr, 1.5, gold);
    cairo_new_path(cr);
    int beads = 9;
    for (int k = 0; k < beads; ++k) {
        // Spreads the beads evenly from top - 6 = 800.4 down to py + 26 = 716, a step of 10.55.
        // Dividing by beads - 1 puts the last bead exactly at the end, so beads must stay above 1.
        double y = top - 6 - k * (top - 6 - (py + 26)) / (beads - 1);
        if (style == 2) pearl(cr, C, y, 2.8);
        else bead(cr, C, y, 2.4, k % 3 == 1 ? g : gold);
    }
    switch (style) {
    case 0: {  // round kundan with a drop
        circle(cr, C, py, 20);
        fillGold(cr, C - 20, py + 20, C + 20, py - 20);
        cairo_new_path(cr);
        for (int k = 0; k < 8; ++k) {
            double a = k * kPi / 4;
            gem(cr, C + std::cos(a) * 13, py + std::sin(a) * 13, 3.2, g2, GemCut::Round, 0, false);
        }
        gem(cr, C, py, 7, g, GemCut::Round, 0, false);
        gem(cr, C, py - 30, 6, g, GemCut::Drop);
        break;
    }
    case 1: {  // teardrop pendant
        dropPath(cr, C, py - 6, 18, 38, 90);
        fillGold(cr, C - 18, py + 32, C + 18, py - 24);
        cairo_new_path(cr);
        gem(cr, C, py - 4, 10, g, GemCut::Drop, 180, false);
        for (int k = 0; k < 5; ++k) pearl(cr, C - 14 + k * 7, py - 27, 3);
        break;
    }
    case 2: {  // crescent with pearls
        cairo_new_sub_path(cr);
        // Built like the earring crescent: the outer arc goes round the bottom in the negative
        // direction and the inner one returns from a higher centre. The lowest points are py - 16
        // and py - 2, so it is 14 thick in the middle.
        cairo_arc_negative(cr, C, py + 8, 24, rad(-10), rad(190));
        cairo_arc(cr, C, py + 16, 18, rad(195), rad(-15));
        cairo_close_path(cr);
        fillGold(cr, C - 24, py + 16, C + 24, py - 18);
        cairo_new_path(cr);
        gem(cr, C, py + 12, 6, g, GemCut::Round);
        for (int k = 0; k < 7; ++k) {
            double a = rad(-165 + k * 25);
            pearl(cr, C + std::cos(a) * 28, py + 8 + std::sin(a) * 28, 3);
        }
        break;
    }
    case 3: {  // flower
        flower(cr, C, py, 19, 6, g, gold);
        gem(cr, C, py, 6, g2, GemCut::Round);
        gem(cr, C, py - 28, 5, g2, GemCut::Drop);
        break;
    }
    default: {  // heart with a fringe
        heartPath(cr, C, py, 18, true);
        fillGold(cr, C - 20, py + 20, C + 20, py - 20);
        cairo_new_path(cr);
        gem(cr, C, py + 1, 8, g, GemCut::Heart, 180, false);
        for (int k = -2; k <= 2; ++k) {
            // The threads are 6, 8, 10, 8 and 6 long, so the fringe itself comes to a point under
            // the heart.
            double x = C + k * 7, len = 10 - std::abs(k) * 2;
            cairo_move_to(cr, x, py - 14);
            cairo_line_to(cr, x, py - 14 - len);
            cairo_set_line_width(cr, 1.5);
            setRgb(cr, gold);
            cairo_stroke(cr);
            bead(cr, x, py - 16 - len, 2.4, g2);
        }
        break;
    }
    }
}

// Builds the band first, then a row of peaks on it, and finally the centre jewel and band stones
// over their feet. The style decides the ornament, while way changes count, height, spread and
// metal.
void tiara(cairo_t* cr, int i) {
    int style = (i - 1) % 5;
    Rgb g = gemColour(i + 4), g2 = gemColour(i + 1), gold = goldBase();
    // Each design comes in four ways: as drawn, nine low points with drops
    // under the band, tall in rose gold, and three big points in the middle.
    const int way = ((i - 1) / 5) % 4;
    if (way == 2) gold = hex(0xE0907C);
    double cx = C + 4;
    // band: a gentle arc over the hair
    auto bandY = [&](double x) { double d = (x - cx) / 130.0; return 762 + 18 * d * d; };
    cairo_new_sub_path(cr);
    for (int k = 0; k <= 40; ++k) {
        double x = cx - 130 + k * 6.5;
        if (k == 0) cairo_move_to(cr, x, bandY(x) + 5);
        else cairo_line_to(cr, x, bandY(x) + 5);
    }
    // Comes back along the lower edge from right to left. Running it in the same direction as the
    // upper edge would make the outline cross itself.
    for (int k = 40; k >= 0; --k) {
        double x = cx - 130 + k * 6.5;
        cairo_line_to(cr, x, bandY(x) - 5);
    }
    cairo_close_path(cr);
    fillGold(cr, cx, 775, cx, 755, gold);
    cairo_new_path(cr);
    if (way == 1)
        for (int k = 0; k < 13; ++k) {
            const double x = cx - 108 + k * 18;
            gem(cr, x, bandY(x) - 11, 2.6, k % 2 ? g : g2, GemCut::Drop, 0, false);
        }
    // The possible counts 9, 3, 5 and 7 are odd, which puts one peak in the exact centre and gives
    // matching gem colours left and right, because mirrored positions have the same parity.
    int peaks = way == 1 ? 9 : way == 3 ? 3 : (style == 2 ? 5 : 7);
    const double tall = way == 1 ? 0.8 : way == 2 ? 1.25 : way == 3 ? 1.45 : 1.0;
    const double spread = way == 3 ? 50 : 110;
    for (int k = 0; k < peaks; ++k) {
        // Maps the peak number to -1 at the left end, 0 in the middle and 1 at the right end. It
        // needs at least two peaks, since one would divide by zero.
        double t = (k - (peaks - 1) / 2.0) / ((peaks - 1) / 2.0);
        double x = cx + t * spread, y = bandY(x) + 4;
        // Peaks shrink to 45 percent at the ends. In the plain way that is 44 in the middle and
        // 19.8 outside; the royal design with three big points gives 56 * 1.45 = 81.2 and about
        // 36.5.
        double hgt = (1 - 0.55 * std::fabs(t)) * (style == 4 ? 56 : 44) * tall;
        switch (style) {
        case 0:  // crown spikes with gems
            polyPath(cr, {x - 12, y, x, y + hgt, x + 12, y});
            fillGold(cr, x, y + hgt, x, y, gold);
            cairo_new_path(cr);
            gem(cr, x, y + hgt * 0.4, 4.5, k % 2 ? g2 : g, GemCut::Round, 0, false);
            pearl(cr, x, y + hgt + 3, 3.5);
            break;
        case 1:  // filigree arches
            cairo_new_sub_path(cr);
            // From 0 to pi is the upper half circle here because y grows upwards, so the arch
            // stands on the band.
            cairo_arc(cr, x, y, hgt * 0.5, 0, kPi);
            strokeGold(cr, 3.5, gold);
            cairo_new_path(cr);
            gem(cr, x, y + hgt * 0.5, 5, k % 2 ? g : g2, GemCut::Marquise, 0, true);
            break;
        case 2:  // hearts
            heartPath(cr, x, y + hgt * 0.55, hgt * 0.32, true);
            fillGold(cr, x, y + hgt, x, y, gold);
            cairo_new_path(cr);
            gem(cr, x, y + hgt * 0.55, hgt * 0.16, k % 2 ? g2 : g, GemCut::Heart, 180, false);
            break;
        case 3:  // flowers
            flower(cr, x, y + hgt * 0.45, hgt * 0.38, 5, lighten(gold, 0.1), k % 2 ? g2 : g, k * 12.0);
            break;
        default:  // royal: tall pointed leaves with pearls
            petalPath(cr, x, y, hgt, hgt * 0.2, 90);
            fillGold(cr, x, y + hgt, x, y, gold);
            cairo_new_path(cr);
            gem(cr, x, y + hgt * 0.45, 4.2, k % 2 ? g2 : g, GemCut::Drop, 180, false);
            pearl(cr, x, y + hgt + 3, 3.8);
            break;
        }
    }
    // centre jewel
    gem(cr, cx, bandY(cx) + 10, style == 4 ? 11 : 9, g, style == 2 ? GemCut::Heart : GemCut::Oval, style == 2 ? 180 : 0);
    for (int k = 0; k < 9; ++k) {
        double x = cx - 104 + k * 26;
        // Leaves out the stone at k = 4, where x equals cx, because it would sit on the centre
        // jewel. Its neighbours are 26 units away and stay.
        if (std::fabs(x - cx) < 14) continue;
        gem(cr, x, bandY(x), 3, k % 2 ? g : g2, GemCut::Round, 0, false);
    }
}

void bindi(cairo_t* cr, int i) {
    int style = (i - 1) % 5;
    // Multiples of 3 take a gem colour and the rest alternate between two reds: 3 is a gem tone, 4
    // the darker red and 5 the brighter one. As designs go in fives, a design comes back in a
    // different kind of colour.
    Rgb c = (i % 3 == 0) ? gemColour(i) : hex(i % 2 ? 0xC8102E : 0x9A0F3C);
    Rgb gold = goldBase();
    double x = C, y = 612;
    switch (style) {
    case 0:  // dot with a gold ring of dots
        circle(cr, x, y, 7.5);
        fillRadial(cr, c, x, y, 7.5, 0.4, 0.3);
        cairo_new_path(cr);
        for (int k = 0; k < 10; ++k) {
            double a = k * kPi / 5;
            circle(cr, x + std::cos(a) * 11.5, y + std::sin(a) * 11.5, 1.6);
            setRgb(cr, gold);
            cairo_fill(cr);
        }
        break;
    case 1:  // long drop
        dropPath(cr, x, y - 4, 6, 20, 90);
        fillRadial(cr, c, x, y, 10, 0.4, 0.3);
        cairo_new_path(cr);
        gem(cr, x, y - 12, 3.5, hex(0xFFFFFF), GemCut::Round);
        break;
    case 2:  // star
        starPath(cr, x, y, 11, 4.5, 5, 0);
        fillRadial(cr, c, x, y, 11, 0.4, 0.3);
        cairo_new_path(cr);
        circle(cr, x, y, 2.5);
        setRgb(cr, gold);
        cairo_fill(cr);
        break;
    case 3:  // crescent with a dot
        cairo_new_sub_path(cr);
        // Passes through 270 degrees, so the crescent opens upwards. The inner arc from a centre 3
        // higher leaves it 5 thick at the bottom, and the dot is painted over it afterwards.
        cairo_arc(cr, x, y + 6, 10, rad(200), rad(-20));
        cairo_arc_negative(cr, x, y + 9, 8, rad(-25), rad(205));
        cairo_close_path(cr);
        setRgb(cr, gold);
        cairo_fill(cr);
        circle(cr, x, y - 4, 6);
        fillRadial(cr, c, x, y - 4, 6, 0.4, 0.3);
        cairo_new_path(cr);
        break;
    default:  // jewelled V with three stones
        gem(cr, x, y - 8, 5, c, GemCut::Drop, 180);
        gem(cr, x - 9, y + 5, 3.5, gemColour(i + 2), GemCut::Round);
        gem(cr, x + 9, y + 5, 3.5, gemColour(i + 2), GemCut::Round);
        break;
    }
}

// The five designs hang stones on quadratic curves around the neck. Since a curve reaches only
// halfway to its control point, the choker with ends at 350 and control at 290 has its lowest
// point at 320, which matters when lining up a pendant.
void necklace(cairo_t* cr, int i) {
    int style = (i - 1) % 5;
    Rgb g = gemColour(i + 3), g2 = gemColour(i + 6), gold = goldBase();
    // choker band following the base of the neck
    P a{C - 66, 350}, m{C, 290}, b{C + 66, 350};
    switch (style) {
    case 0: {  // choker and pendant
        for (int k = 0; k <= 16; ++k) {
            P q = quad(a, m, b, k / 16.0);
            gem(cr, q.x, q.y, 5, k % 2 ? g : g2, GemCut::Square, 0, true);
        }
        // The second chain is wider and lower than the choker, with its centre at (330 + 230) / 2
        // = 280, where the pendant is attached.
        P a2{C - 92, 330}, m2{C, 230}, b2{C + 92, 330};
        for (int k = 0; k <= 24; ++k) {
            P q = quad(a2, m2, b2, k / 24.0);
            bead(cr, q.x, q.y, 2.6, gold);
        }
        dropPath(cr, C, 276, 16, 34, 270);
        fillGold(cr, C - 16, 290, C + 16, 240);
        cairo_new_path(cr);
        gem(cr, C, 272, 9, g, GemCut::Drop, 0, false);
        break;
    }
    case 1: {  // three pearl strands
        for (int s = 0; s < 3; ++s) {
            // A double copy of s, because 350 - s * 4 would be an int and the braces below do not
            // allow narrowing it to double.
            double sd = s;
            P a2{C - 66 - sd * 14, 350 - sd * 4}, m2{C, 292 - sd * 34}, b2{C + 66 + sd * 14, 350 - sd * 4};
            // Longer strands get more pearls, 21, 25 and 29, to keep the spacing similar. Their
            // centres lie at 321, 302 and 283, an even 19 apart.
            for (int k = 0; k <= 20 + s * 4; ++k) {
                P q = quad(a2, m2, b2, k / (20.0 + s * 4));
                pearl(cr, q.x, q.y, 4);
            }
        }
        gem(cr, C, 250, 10, g, GemCut::Oval);
        break;
    }
    case 2: {  // kundan collar plate
        cairo_new_sub_path(cr);
        for (int k = 0; k <= 20; ++k) {
            P q = quad(a, m, b, k / 20.0);
            // The upper edge is the choker curve raised by 6. The next loop walks the lower edge
            // backwards so that the two join into one closed plate, about 43 deep in the middle
            // (326 to 283).
            if (k == 0) cairo_move_to(cr, q.x, q.y + 6);
            else cairo_line_to(cr, q.x, q.y + 6);
        }
        for (int k = 20; k >= 0; --k) {
            P q = quad({C - 86, 330}, {C, 236}, {C + 86, 330}, k / 20.0);
            cairo_line_to(cr, q.x, q.y);
        }
        cairo_close_path(cr);
        fillGold(cr, C, 350, C, 240);
        cairo_new_path(cr);
        for (int k = 0; k <= 10; ++k) {
            P q = quad({C - 76, 340}, {C, 262}, {C + 76, 340}, k / 10.0);
            gem(cr, q.x, q.y, 5, k % 2 ? g : g2, GemCut::Oval, 0, false);
        }
        for (int k = 0; k <= 12; ++k) {
            // Uses the same three points as the plate's lower edge, so the pearls trim it. Change
            // both places together.
            P q = quad({C - 86, 330}, {C, 236}, {C + 86, 330}, k / 12.0);
            pearl(cr, q.x, q.y - 4, 3.2);
        }
        break;
    }
    case 3: {  // coins
        P a2{C - 80, 345}, m2{C, 250}, b2{C + 80, 345};
        for (int k = 0; k <= 12; ++k) {
            P q = quad(a2, m2, b2, k / 12.0);
            // The centre is 8 below the curve with a radius of 8, so each coin touches the string
            // with its top and hangs from it.
            circle(cr, q.x, q.y - 8, 8);
            fillGold(cr, q.x - 8, q.y, q.x + 8, q.y - 16);
            cairo_new_path(cr);
            circle(cr, q.x, q.y - 8, 4);
            setRgb(cr, darken(gold, 0.25), 0.6);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
        for (int k = 0; k <= 18; ++k) {
            P q = quad(a, m, b, k / 18.0);
            bead(cr, q.x, q.y, 3, k % 3 ? gold : g);
        }
        gem(cr, C, 262, 8, g, GemCut::Round);
        break;
    }
    default: {  // floral chain with a big pendant
        P a2{C - 84, 340}, m2{C, 244}, b2{C + 84, 340};
        for (int k = 0; k <= 9; ++k) {
            P q = quad(a2, m2, b2, k / 9.0);
            // Each flower is turned 20 degrees further than the one before, so the row does not
            // look stamped.
            flower(cr, q.x, q.y, 9, 5, gold, k % 2 ? g : g2, k * 20.0);
        }
        // The disc spans 244 to 280 and the flower chain has its lowest point at (340 + 244) / 2 =
        // 292, so the pendant hangs just beneath it. The disc is filled before the gem and pearls,
        // which lie on top.
        circle(cr, C, 262, 18);
        fillGold(cr, C - 18, 280, C + 18, 244);
        cairo_new_path(cr);
        gem(cr, C, 262, 11, g, GemCut::Round, 0, false);
        for (int k = 0; k < 5; ++k) pearl(cr, C - 12 + k * 6, 238, 3);
        break;
    }
    }
}

}  // namespace artgen::bride
