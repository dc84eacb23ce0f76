// QuadVisibility: which quads of a frame can be seen, in pixels of the surface
// they are drawn on. A quad of zero area, or wholly outside its clip and the
// surface, touches no pixel; a quad whose pixels all lie under a later opaque
// rectangle is hidden by it, and an upright one partly under such rectangles
// can be cut to the parts that show. Renderers use this to skip work that
// would not change a pixel; it never decides anything that could.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// Pixels [x0, x1) x [y0, y1), rows counted from the bottom (GL's order).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool contains(const PixelBox& b) const { return x0 <= b.x0 && y0 <= b.y0 && x1 >= b.x1 && y1 >= b.y1; }
    PixelBox intersect(const PixelBox& b) const {  // (inline: met for every quad and box of every frame)
        return {x0 > b.x0 ? x0 : b.x0, y0 > b.y0 ? y0 : b.y0, x1 < b.x1 ? x1 : b.x1, y1 < b.y1 ? y1 : b.y1};
    }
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

// An upright rectangle (edges along the axes, not turned) whose texture
// coordinates run along its edges and whose corners share one colour: any
// axis-aligned part of it may be drawn on its own, and draws there what the
// whole would.
bool cuttable(const Quad& q);

// A rectangle in world units.
struct WorldBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
WorldBox worldBounds(const Quad& q);

// The part of a cuttable quad inside b (within its bounds), texture
// coordinates interpolated along the edges; an edge not cut keeps its
// vertices exactly.
Quad cropQuad(const Quad& q, const WorldBox& b);

// Appends to out the parts of box outside cut: at most four boxes (below,
// above, then left and right of it), none when cut contains box.
void subtractBox(const PixelBox& box, const PixelBox& cut, std::vector<PixelBox>& out);

// Every vertex fully opaque: a premultiplied blend of an opaque texel then
// replaces what is below.
bool opaqueTint(const Quad& q);

// Whether a textured quad surely replaces the pixels below it: no blending
// at all, or an opaque picture through the built-in program at full tint alpha.
bool replacesBelow(bool opaquePicture, bool customProgram, const BlendFunc& blend, const Quad& q);

// A world-space clip rectangle in pixels (rounded to the nearest), within
// the enclosing box, as the GL renderer's scissor takes it.
PixelBox clipPixels(const Rect& world, PixelScale scale, const PixelBox& enclosing);

// What of each of a surface's quads is left to draw, given in drawing order
// each quad's touched box, the box it covers opaquely (empty if none) and
// whether it may be cut. A quad is hidden when a later quad's opaque box
// contains all it touches; with cutting on, a cuttable quad partly under
// later opaque boxes is cut to the pixel boxes they leave.
class OcclusionPass {
public:
    struct Visible {
        bool hidden = false;
        std::uint32_t first = 0, count = 0;  // its boxes in pieces; none: drawn whole
    };
    void run(const std::vector<PixelBox>& touched, const std::vector<PixelBox>& covers,
             const std::vector<bool>& cuttable, bool cut);
    // The same over the quads order picks (indices, in drawing order): only
    // what is drawn with them may hide any of them. visible() follows order.
    void runOver(const std::vector<std::uint32_t>& order, const std::vector<PixelBox>& touched,
                 const std::vector<PixelBox>& covers, const std::vector<bool>& cuttable, bool cut);
    const std::vector<Visible>& visible() const { return _visible; }
    const std::vector<PixelBox>& pieces() const { return _pieces; }

    // The largest opaque boxes seen so far are enough: a screen has a few
    // big opaque pictures (backgrounds, overlays, photos) that hide the rest.
    static constexpr std::size_t kOccluders = 16;
    // A quad is cut into at most this many parts; an overlap smaller than
    // kMinCut pixels is drawn over rather than cut around.
    static constexpr std::size_t kMaxPieces = 32;
    static constexpr long long kMinCut = 1024;

private:
    std::vector<Visible> _visible;
    std::vector<PixelBox> _pieces, _boxes, _split;
    std::vector<PixelBox> _pickedTouched, _pickedCovers;  // what runOver picks
    std::vector<bool> _pickedCuttable;
};

}  // namespace engine
