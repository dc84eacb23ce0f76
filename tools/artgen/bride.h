// The bride, drawn in "face space": the make-up close-up's screen space
// (layer coordinates with the vertical squash undone, y up; face centre x 384,
// eyes at y 563, lips 441, chin 370). The dress-up studio draws the same
// pieces through a transform onto its full-length figure.
#pragma once

#include <cairo.h>

#include "gfx.h"

namespace artgen::bride {

constexpr double kCx = 384;     // face centre line
constexpr double kEyeY = 563;   // eye centre height
constexpr double kEyeDx = 72;   // eye centre offset from the centre line
constexpr double kLipY = 441;

Rgb skin();
Rgb skinShadow();

// Pieces of the face (index 0 = the default look, 1..n = numbered items).
void head(cairo_t* cr);                  // ears, face with eye holes, brows, nose
void makeupBody(cairo_t* cr);            // close-up: veil, shoulders, blouse, head
void eyeWhite(cairo_t* cr);
void eyeball(cairo_t* cr, int i);
void eyelash(cairo_t* cr, int i);
void eyeliner(cairo_t* cr);
void eyeshadow(cairo_t* cr, int i);
void blush(cairo_t* cr, int i);
void lips(cairo_t* cr, int i);
void hair(cairo_t* cr, int i);
void hairDressup(cairo_t* cr, int i);    // the same style, falls longer below the shoulders
void earrings(cairo_t* cr, int i);
void noseRing(cairo_t* cr, int i);
void tikka(cairo_t* cr, int i);
void tiara(cairo_t* cr, int i);
void bindi(cairo_t* cr, int i);
void necklace(cairo_t* cr, int i);

// A dress on its own (dress-up screen space).
void dressFigure(cairo_t* cr, int i);

// Face outline (forehead top 792, temples +-152, chin 370), and the closed
// region below the hairline (parting at (kCx + 6, 738)): together they keep
// the hair off the face.
void facePath(cairo_t* cr);
void hairlineUnder(cairo_t* cr);

// Path of one eye opening (side -1 = viewer's left), grown by g.
void eyePath(cairo_t* cr, int side, double g = 0);

// Hue of item i in the shared 20-colour cycle (neighbours far apart).
Rgb itemColour(int i, double s = 0.85, double v = 0.9);
Rgb gemColour(int i);

}  // namespace artgen::bride
