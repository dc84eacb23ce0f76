// Thumbnail helpers shared by both studios' item lists.
#pragma once

#include <functional>
#include <string>

#include "gfx.h"

namespace artgen {

// Make-up list: a frame picture with the thumbnail drawn over it. The list
// shows 500 units with a thumbnail's centre 50 above its lower edge: frames
// under 100 tall show whole there.
constexpr int kFrameW = 116, kFrameH = 98;
constexpr int kThumbW = 96, kThumbH = 84;

// Rounded cream card with a gold rim (the list frame, or a thumbnail's own card).
void frameCard(cairo_t* cr, int w, int h, Rgb tint = hex(0xFFF1F4));
// The empty choice: a ring with a slash and the word NONE, its capitals
// kLabelCap tall where the list shows the picture at scale `shown`.
void noneThumb(cairo_t* cr, int w, int h, bool onCard, double shown = 1.0);
// Draws fn (face space) fitted into the thumbnail with a margin; src null = ink box.
void thumbContent(cairo_t* cr, int w, int h, const std::function<void(cairo_t*)>& fn, const Box* src, bool onCard);

// Category button: a card with the item drawn (face space) and its name.
// With a window, src is a part of the face shown edge to edge in the card's
// picture area (its width about 2.55 times its height fills it); otherwise
// the item (src, or its ink) is fitted inside with a margin.
void categoryCard(cairo_t* cr, int w, int h, const std::string& word, const std::function<void(cairo_t*)>& item,
                  const Box* src, bool window = false);

}  // namespace artgen
