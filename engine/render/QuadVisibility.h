// QuadVisibility: which quads of a frame can be seen, in pixels of the surface
// they are drawn on. A quad of zero area, or wholly outside its clip and the
// surface, touches no pixel; a quad whose pixels all lie under a later opaque
// rectangle is hidden by it. Renderers use this to skip work that would not
// change a pixel; it never decides anything that could.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// Pixels [x0, x1) x [y0, y1), rows counted from the bottom (GL's order).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool contains(const PixelBox& b) const { return x0 <= b.x0 && y0 <= b.y0 && x1 >= b.x1 && y1 >= b.y1; }
    PixelBox intersect(const PixelBox& b) const;
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool operator==(const PixelBox&) const = default;
};

// World units to pixels: x·sx, y·sy.
struct PixelScale {
    float sx = 1, sy = 1;
};

// Pixels the quad may touch within the clip: a superset, empty when the quad
// has no area or lies outside.
PixelBox touchedPixels(const Quad& q, PixelScale scale, const PixelBox& clip);

// Pixels whose centres lie inside the quad, when it is an axis-aligned
// rectangle (a subset of what it covers); empty otherwise.
PixelBox coveredPixels(const Quad& q, PixelScale scale, const PixelBox& clip);

// Every vertex fully opaque: a premultiplied blend of an opaque texel then
// replaces what is below.
bool opaqueTint(const Quad& q);

// Whether a textured quad surely replaces the pixels below it: no blending
// at all, or an opaque picture through the built-in program at full tint alpha.
bool replacesBelow(bool opaquePicture, bool customProgram, const BlendFunc& blend, const Quad& q);

// A world-space clip rectangle in pixels (rounded to the nearest), within
// the enclosing box.
PixelBox clipPixels(const Rect& world, PixelScale scale, const PixelBox& enclosing);

// Marks the hidden ones of a surface's quads, given in drawing order: each
// quad's touched box and the box it covers opaquely (empty if none). A quad
// is hidden when one later quad's opaque box contains all it touches.
class OcclusionPass {
public:
    // hidden[i] for each i; the vectors have one entry a quad.
    static void run(const std::vector<PixelBox>& touched, const std::vector<PixelBox>& covers,
                    std::vector<bool>& hidden);

private:
    // The largest opaque boxes seen so far are enough: a screen has a few
    // big opaque pictures (backgrounds, overlays, photos) that hide the rest.
    static constexpr std::size_t kOccluders = 8;
};

}  // namespace engine
