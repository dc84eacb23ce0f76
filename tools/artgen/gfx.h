// Drawing helpers over cairo: colours, shapes, gold and gems, text.
// All shapes are built as paths in the current user space; callers fill or
// stroke them. Nothing here keeps state between calls except the font face.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace artgen {

// Vertical pre-stretch for pictures shown inside the screens' squashed
// layers (vertical scale 0.8): drawn 1.25 times taller, they look natural.
constexpr double kStretch = 1.25;

// Capital height of small labels, in screen units (drawn pre-stretched in a
// squashed layer, or on a screen). A phone 390 CSS px wide shows the 3:4
// game frame at 390/768 CSS px a unit each way: 22 units are 11.2 CSS px.
constexpr double kLabelCap = 22;
// Narrowest squeeze of a label across; a longer word is drawn smaller.
constexpr double kMinSqueeze = 0.54;

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb hsv(double hDeg, double s, double v);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighten(Rgb c, double t);
Rgb darken(Rgb c, double t);
Rgb hex(std::uint32_t rgb);

void setRgb(cairo_t* cr, Rgb c, double a = 1.0);
void addStop(cairo_pattern_t* p, double off, Rgb c, double a = 1.0);
struct Stop {
    double offset;
    Rgb colour;
    double alpha = 1.0;
};
// Fills the current path with a linear gradient from (x0, y0) to (x1, y1);
// the path is kept when `keep`.
void fillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops,
                bool keep = true);

// Small deterministic generator (splitmix64) for texture details.
struct Rng {
    std::uint64_t s;
    explicit Rng(std::uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 12345) {}
    std::uint64_t next();
    double uni();                       // [0, 1)
    double range(double a, double b);   // [a, b)
};

// Paths.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void circle(cairo_t* cr, double cx, double cy, double r);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, double rOut, double rIn, int points, double rotDeg);
void heartPath(cairo_t* cr, double cx, double cy, double size, bool yUp);
// Drop with its round end at (cx, cy) and the tip at distance len in direction dirDeg.
void dropPath(cairo_t* cr, double cx, double cy, double r, double len, double dirDeg);
void petalPath(cairo_t* cr, double cx, double cy, double len, double width, double dirDeg);
void polyPath(cairo_t* cr, const std::vector<double>& xy, bool close = true);

// Fills with a vertical highlight gradient over the current path (kept).
void fillShaded(cairo_t* cr, Rgb base, double y0, double y1, double light = 0.35, double dark = 0.25,
                double alpha = 1.0);
void fillRadial(cairo_t* cr, Rgb base, double cx, double cy, double r, double light = 0.4, double dark = 0.3,
                double alpha = 1.0);

// Gold metal (hue-shiftable yellow) over the current path, preserving it.
Rgb goldBase();
void fillGold(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb tint = goldBase());
void strokeGold(cairo_t* cr, double width, Rgb tint = goldBase());

// Gems and beads.
enum class GemCut { Round, Oval, Drop, Square, Heart, Marquise };
void gem(cairo_t* cr, double cx, double cy, double r, Rgb c, GemCut cut = GemCut::Round, double rotDeg = 0,
         bool goldSetting = true);
void pearl(cairo_t* cr, double cx, double cy, double r);
void bead(cairo_t* cr, double cx, double cy, double r, Rgb c);
// Beads along a quadratic curve a-c-b (control c).
void beadChain(cairo_t* cr, double ax, double ay, double cx, double cy, double bx, double by, double r,
               int count, Rgb c, bool pearls);
void sparkle(cairo_t* cr, double cx, double cy, double r, double alpha = 1.0);
void flower(cairo_t* cr, double cx, double cy, double r, int petals, Rgb petal, Rgb centre, double rotDeg = 0);
void rose(cairo_t* cr, double cx, double cy, double r, Rgb c);
void leaf(cairo_t* cr, double cx, double cy, double len, double dirDeg, Rgb c);

// Text in DejaVu Sans Bold or Serif Bold Italic (y-down user space, baseline
// centred at cx); labels in DejaVu Sans Condensed Bold. initFont loads the
// faces once; false with the reason when one cannot be read, and then nothing
// may be drawn.
bool initFont(std::string& error);
void shutdownFont();
void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, Rgb fill, Rgb outline,
          double outlineW, bool serif = false, double fillAlpha = 1.0);
double textWidth(cairo_t* cr, const std::string& s, double size, bool serif = false);
// A label in condensed capitals sized by its capital height (user units)
// rather than its font size, centred at (cx, cy), squeezed across (to no less
// than kMinSqueeze) to fit maxW; drawn heavier by an edge of its own colour,
// so small words stay legible on a phone. Returns the capital height drawn.
double capsLabel(cairo_t* cr, const std::string& s, double cx, double cy, double cap, double maxW, Rgb fill);
// The unsqueezed ink width of such a label.
double capsWidth(cairo_t* cr, const std::string& s, double cap);

// Text drawn while a picture is made, for the record of its labels: the
// capital height in the picture's pixels (along its y axis) and the squeeze.
struct LabelRecord {
    std::string text;
    double capPx = 0;
    double squeeze = 1;
};
// Records the text this thread draws into out from now on (null: stop).
void recordLabels(std::vector<LabelRecord>* out);

// The "none" sign: a ring with a slash.
void noneSign(cairo_t* cr, double cx, double cy, double r);

// Measuring and fitting drawings made in a y-up space (units as drawn).
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty = true;
    double w() const { return x1 - x0; }
    double h() const { return y1 - y0; }
};
Box measureYUp(const std::function<void(cairo_t*)>& fn);
// Ink box in device pixels of fn drawn through toDev, within a device window.
Box measureInk(const std::function<void(cairo_t*)>& fn, const cairo_matrix_t& toDev, double x0, double y0, double x1,
               double y1);
// Draws fn so that src (y-up units) fills the box (x, y, w, h) of the current
// y-down space, keeping the aspect with y stretched by `stretch`; src null = ink box.
void drawFitted(cairo_t* cr, const std::function<void(cairo_t*)>& fn, double x, double y, double w, double h,
                double stretch, const Box* src = nullptr);

// Canvas: an ARGB surface and its context.
struct Canvas {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    int w = 0, h = 0;
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
};

// PNG bytes of a surface (cairo's writer: no time stamp, fixed settings).
std::vector<std::uint8_t> pngBytes(cairo_surface_t* s);

// Sets a user space where y grows upwards in "screen" units over a canvas
// of height h pixels: screen y = sy maps to pixel (h - (sy - y0) * stretch).
void yUpSpace(cairo_t* cr, double x0, double y0, int h, double stretch);

}  // namespace artgen
