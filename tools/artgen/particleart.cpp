// Pictures used by the particle descriptions. They are white or light, so
// the descriptions' colours tint them; soft edges keep small sizes smooth.
#include <cmath>

#include "registry.h"

namespace artgen {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Draws a white disc centred at (c, c), so it suits square canvases. `core` is the fraction of the
// radius at which opacity has dropped to 0.65: with r 16 and core 0.3 that is 4.8 pixels out. It
// reaches 0 at r, which leaves no visible edge.
void glow(cairo_t* cr, double c, double r, double core) {
    cairo_pattern_t* p = cairo_pattern_create_radial(c, c, 0, c, c, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, core, 1, 1, 1, 0.65);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    circle(cr, c, c, r);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}
}  // namespace

void addParticleArt(Registry& r) {
    r.fixed("particle_dot.png", "particles", 32, 32, [](cairo_t* cr) { glow(cr, 16, 16, 0.3); });
    // Unlike glow, this disc is strongest near its rim: opacity climbs from 0.55 in the middle to
    // 0.9 at 92% of the radius, then drops to 0 within the last 2.5 pixels.
    r.fixed("particle_bokeh.png", "particles", 64, 64, [](cairo_t* cr) {
        cairo_pattern_t* p = cairo_pattern_create_radial(32, 32, 0, 32, 32, 31);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.55);
        cairo_pattern_add_color_stop_rgba(p, 0.8, 1, 1, 1, 0.7);
        cairo_pattern_add_color_stop_rgba(p, 0.92, 1, 1, 1, 0.9);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
        cairo_set_source(cr, p);
        circle(cr, 32, 32, 31);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
    r.fixed("particle_spark.png", "particles", 64, 64, [](cairo_t* cr) {
        glow(cr, 32, 18, 0.2);
        sparkle(cr, 32, 32, 31, 1.0);
        cairo_save(cr);
        cairo_translate(cr, 32, 32);
        // The second sparkle is turned by 45 degrees and about half as large, so its points fall
        // between the long ones.
        cairo_rotate(cr, kPi / 4);
        sparkle(cr, 0, 0, 16, 0.7);
        cairo_restore(cr);
    });
    r.fixed("particle_star.png", "particles", 64, 64, [](cairo_t* cr) {
        glow(cr, 32, 31, 0.15);
        starPath(cr, 32, 33, 27, 11.5, 5, 180);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
    });
    r.fixed("particle_snow.png", "particles", 64, 64, [](cairo_t* cr) {
        glow(cr, 32, 12, 0.3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        // Six arms, 60 degrees apart. An arm ends 28 pixels out and its round cap adds 2, so it
        // stays inside the 32 available.
        for (int k = 0; k < 6; ++k) {
            double a = k * kPi / 3;
            double ux = std::cos(a), uy = std::sin(a);
            cairo_set_line_width(cr, 4);
            cairo_move_to(cr, 32, 32);
            cairo_line_to(cr, 32 + ux * 28, 32 + uy * 28);
            cairo_stroke(cr);
            cairo_set_line_width(cr, 3);
            for (int side = -1; side <= 1; side += 2) {
                // The two barbs leave the arm at its 16-pixel mark, about 40 degrees to either
                // side.
                double b = a + side * 0.7;
                cairo_move_to(cr, 32 + ux * 16, 32 + uy * 16);
                cairo_line_to(cr, 32 + ux * 16 + std::cos(b) * 9, 32 + uy * 16 + std::sin(b) * 9);
                cairo_stroke(cr);
            }
        }
    });
    r.fixed("particle_heart.png", "particles", 64, 64, [](cairo_t* cr) {
        heartPath(cr, 32, 34, 26, false);
        // White falling to light grey shades the heart, since a tint darkens with the grey. The
        // bright spot sits up and to the left. Building the pattern leaves the heart's path in
        // place for the fill.
        cairo_pattern_t* p = cairo_pattern_create_radial(24, 22, 2, 32, 32, 34);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.85, 0.85, 0.85, 1);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
    r.fixed("particle_petal.png", "particles", 64, 64, [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 32, 60);
        // The outline is mirrored about x 32 (control points 4 and 60, 6 and 58, 24 and 40), with
        // a notch at the top and the tip at y 60. Change both halves together.
        cairo_curve_to(cr, 4, 44, 6, 8, 24, 6);
        cairo_curve_to(cr, 30, 5, 31, 10, 32, 12);
        cairo_curve_to(cr, 33, 10, 34, 5, 40, 6);
        cairo_curve_to(cr, 58, 8, 60, 44, 32, 60);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 6, 0, 60);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.8, 0.78, 0.8, 1);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
    r.fixed("particle_confetti.png", "particles", 32, 32, [](cairo_t* cr) {
        roundRect(cr, 9, 3, 14, 26, 3);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
        // A grey band across the middle, y 14 to 18 of a strip from 3 to 29, which reads as a fold
        // once tinted.
        cairo_rectangle(cr, 9, 14, 14, 4);
        cairo_set_source_rgba(cr, 0.85, 0.85, 0.85, 1);
        cairo_fill(cr);
    });
}

}  // namespace artgen
