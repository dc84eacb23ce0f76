// VeilFold: a fade's black veil taken into the colours under it. A
// translucent black quad over the whole surface, drawn last, scales every
// pixel's colour by one factor. Quads drawn through the built-in programs
// with a blend linear in their colour give those pixels (within rounding)
// when drawn with their tint scaled by that factor instead, and then the
// veil, a window of blended fill, need not be drawn. Both renderers decide
// it here, so they count the same frame alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/QuadVisibility.h"
#include "engine/render/Renderer.h"

namespace engine {

// The veil's alpha when q is one (black, every corner of one alpha strictly
// between 0 and 255); 0 otherwise.
std::uint8_t veilAlpha(const Quad& q);

// Whether a quad darkens with its tint to what the veil would leave, alpha
// included: the built-in program multiplies its output by the tint, and it
// is drawn over, premultiplied, or replaces with full alpha (solid). Adding
// can clamp; straight alpha lowers the window's alpha, which a veil raises.
bool darkensWithTint(bool colorQuad, bool customProgram, const BlendFunc& blend, bool solid);

// Whether a quad drawn over a pixel of full alpha leaves it at full alpha
// (adding to it, blending premultiplied, or bringing full alpha itself):
// only such pixels keep the alpha a veil drawn over them would when their
// colour is darkened instead.
bool keepsFullAlpha(bool colorQuad, bool customProgram, const BlendFunc& blend, bool solid);

// What of a colour a veil of that alpha leaves: its colour scaled, its alpha kept.
Color4B underVeil(const Color4B& c, std::uint8_t veil);

// A surface's pending quads in drawing order, as the veil decision sees them.
struct VeilCandidate {
    bool window = false;          // drawn on the window and nowhere else first this frame
    Color4F clear;                // what the surface was cleared to
    const Quad* last = nullptr;   // the last pending quad
    bool lastIsColor = false;     // ... a colour quad with no clip
    bool lastCoversSurface = false;
    const std::vector<bool>* darkens = nullptr;  // each pending quad: darkensWithTint
    // The visibility of the pending quads in order (null: all drawn).
    const std::vector<OcclusionPass::Visible>* visible = nullptr;
};

// The veil's alpha when the last quad is a veil over the whole window; 0 otherwise.
std::uint8_t veilOverWindow(const VeilCandidate& c);

// The veil's alpha when the last quad is a veil every quad drawn under it can
// take in; 0 when it must be drawn.
std::uint8_t veilToFold(const VeilCandidate& c);

// Where a frame drawn from the kept picture still needs a veil drawn that
// nothing under it could take in: the copy of the still layers takes it in,
// so only where it draws again (the dirty boxes) and where the top layers
// touch, made disjoint so no pixel is veiled twice, into out. False when
// there are too many boxes for that to be worth it.
bool veilBoxes(const std::vector<PixelBox>& dirty, const std::vector<PixelBox>& top, std::vector<PixelBox>& out);

}  // namespace engine
