#include "engine/render/QuadVisibility.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Keeps rounding on the safe side: of world coordinates, and of the
// rasterizer, which snaps vertices to a grid of sub-pixels (at least 4 bits
// of them) before it decides which pixel centres a triangle covers.
constexpr float kSlack = 1.0f / 16;

// Converting an out-of-range float to int is undefined, hence the limits, which also leave room
// for the + 1 callers add. The negated test sends NaN to the lower limit.
int clampToInt(float v) {
    if (!(v > -1e9f)) return -1000000000;
    if (v > 1e9f) return 1000000000;
    return static_cast<int>(v);
}
}  // namespace

// Edges at 10 and 20 pixels give [10, 20). A left edge at 10.5 still gives 10 here, as
// ceil(9.999), while coveredPixels gives 11.
PixelBox touchedPixels(const Quad& q, PixelScale s, const PixelBox& clip) {
    // The two triangles drawn; with no area between them no pixel is covered.
    auto twiceArea = [](const Vertex& a, const Vertex& b, const Vertex& c) {
        return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    };
    const float first = twiceArea(q.bl, q.br, q.tl), second = twiceArea(q.tl, q.br, q.tr);
    // One flat triangle is not enough to reject the quad, since the other can still draw.
    if ((first == 0 && second == 0) || !std::isfinite(first) || !std::isfinite(second)) return {};
    const float xs[4] = {q.bl.x * s.sx, q.br.x * s.sx, q.tl.x * s.sx, q.tr.x * s.sx};
    const float ys[4] = {q.bl.y * s.sy, q.br.y * s.sy, q.tl.y * s.sy, q.tr.y * s.sy};
    const auto [xmin, xmax] = std::minmax_element(xs, xs + 4);
    const auto [ymin, ymax] = std::minmax_element(ys, ys + 4);
    // Pixel i can be drawn only when its centre i + 0.5 lies within the bounds.
    const PixelBox box{clampToInt(std::ceil(*xmin - 0.5f - kSlack)), clampToInt(std::ceil(*ymin - 0.5f - kSlack)),
                       clampToInt(std::floor(*xmax - 0.5f + kSlack)) + 1,
                       clampToInt(std::floor(*ymax - 0.5f + kSlack)) + 1};
    return box.intersect(clip);
}

PixelBox coveredPixels(const Quad& q, PixelScale s, const PixelBox& clip) {
    // Axis-aligned either way round: bottom and top edges horizontal, or turned a quarter.
    const bool upright = q.bl.y == q.br.y && q.tl.y == q.tr.y && q.bl.x == q.tl.x && q.br.x == q.tr.x;
    const bool turned = q.bl.x == q.br.x && q.tl.x == q.tr.x && q.bl.y == q.tl.y && q.br.y == q.tr.y;
    if (!upright && !turned) return {};
    // Upright quads differ in x between bl and br, turned ones between bl and tl, so these three
    // corners reach both sides either way.
    const float x0 = std::min({q.bl.x, q.br.x, q.tl.x}) * s.sx, x1 = std::max({q.bl.x, q.br.x, q.tl.x}) * s.sx;
    const float y0 = std::min({q.bl.y, q.br.y, q.tl.y}) * s.sy, y1 = std::max({q.bl.y, q.br.y, q.tl.y}) * s.sy;
    // Pixel i is covered when its centre i + 0.5 lies strictly inside.
    const PixelBox box{clampToInt(std::ceil(x0 - 0.5f + kSlack)), clampToInt(std::ceil(y0 - 0.5f + kSlack)),
                       clampToInt(std::floor(x1 - 0.5f - kSlack)) + 1,
                       clampToInt(std::floor(y1 - 0.5f - kSlack)) + 1};
    // A sliver that encloses no centre comes out empty: 10.6 to 11.2 gives x0 = 11 and x1 = 11.
    return box.intersect(clip);
}

bool opaqueTint(const Quad& q) { return q.bl.color.a == 255 && q.br.color.a == 255 && q.tl.color.a == 255 && q.tr.color.a == 255; }

bool replacesBelow(bool opaquePicture, bool customProgram, const BlendFunc& blend, const Quad& q) {
    if (blend == BlendFunc::OPAQUE) return true;
    // The premultiplied blend keeps 1 - alpha of what is below, so alpha must be full everywhere;
    // a custom program could output another alpha.
    return opaquePicture && !customProgram && blend == BlendFunc::PREMULTIPLIED && opaqueTint(q);
}

PixelBox clipPixels(const Rect& world, PixelScale s, const PixelBox& enclosing) {
    int x0 = static_cast<int>(std::lround(world.origin.x * s.sx));
    int y0 = static_cast<int>(std::lround(world.origin.y * s.sy));
    // The far edge is rounded itself, not built from a rounded width: origin 10.4 and width 10.4
    // end at 21, not 20.
    int x1 = static_cast<int>(std::lround((world.origin.x + world.size.width) * s.sx));
    int y1 = static_cast<int>(std::lround((world.origin.y + world.size.height) * s.sy));
    x0 = std::clamp(x0, enclosing.x0, enclosing.x1);
    // Clamping from x0 up keeps the box from inverting: a clip of 120 to 150 within 0 to 100
    // becomes the empty [100, 100). The enclosing box must not be inverted itself.
    x1 = std::clamp(x1, x0, enclosing.x1);
    y0 = std::clamp(y0, enclosing.y0, enclosing.y1);
    y1 = std::clamp(y1, y0, enclosing.y1);
    return {x0, y0, x1, y1};
}

bool cuttable(const Quad& q) {
    const bool upright = q.bl.y == q.br.y && q.tl.y == q.tr.y && q.bl.x == q.tl.x && q.br.x == q.tr.x;
    const bool alongEdges = q.bl.u == q.tl.u && q.br.u == q.tr.u && q.bl.v == q.br.v && q.tl.v == q.tr.v;
    const bool oneColor = q.bl.color == q.br.color && q.bl.color == q.tl.color && q.bl.color == q.tr.color;
    // The sides must differ because cropQuad divides by their distance.
    return upright && alongEdges && oneColor && q.bl.x != q.br.x && q.bl.y != q.tl.y;
}

WorldBox worldBounds(const Quad& q) {
    return {std::min(q.bl.x, q.br.x), std::min(q.bl.y, q.tl.y), std::max(q.bl.x, q.br.x), std::max(q.bl.y, q.tl.y)};
}

Quad cropQuad(const Quad& q, const WorldBox& b) {
    // Left and right sides run through bl and br; bottom and top through bl and tl.
    auto side = [](float from, float to, float fromT, float toT, float at) {
        // Returning the end values directly avoids rounding, so an uncut edge keeps its exact
        // texture coordinate.
        if (at == from) return fromT;
        if (at == to) return toT;
        return fromT + (at - from) / (to - from) * (toT - fromT);
    };
    const bool xUp = q.bl.x < q.br.x, yUp = q.bl.y < q.tl.y;
    // Mirrored quads keep their corner roles. With bl.x = 100, br.x = 0 and u from 0 to 1, a crop
    // to 20..60 gives ax = 60, au = 0.4 and bx = 20, bu = 0.8.
    const float ax = xUp ? b.x0 : b.x1, bx = xUp ? b.x1 : b.x0;  // new x of the bl side and of the br side
    const float ay = yUp ? b.y0 : b.y1, by = yUp ? b.y1 : b.y0;  // new y of the bl side and of the tl side
    const float au = side(q.bl.x, q.br.x, q.bl.u, q.br.u, ax), bu = side(q.bl.x, q.br.x, q.bl.u, q.br.u, bx);
    const float av = side(q.bl.y, q.tl.y, q.bl.v, q.tl.v, ay), bv = side(q.bl.y, q.tl.y, q.bl.v, q.tl.v, by);
    const Color4B c = q.bl.color;
    return {{ax, ay, c, au, av}, {bx, ay, c, bu, av}, {ax, by, c, au, bv}, {bx, by, c, bu, bv}};
}

void subtractBox(const PixelBox& box, const PixelBox& cut, std::vector<PixelBox>& out) {
    const PixelBox in = box.intersect(cut);
    if (in.empty()) {
        out.push_back(box);
        return;
    }
    // The lower and upper strips take the full width and the side ones only the cut's height, so
    // no pixel is in two parts, which would blend it twice.
    if (box.y0 < in.y0) out.push_back({box.x0, box.y0, box.x1, in.y0});
    if (in.y1 < box.y1) out.push_back({box.x0, in.y1, box.x1, box.y1});
    if (box.x0 < in.x0) out.push_back({box.x0, in.y0, in.x0, in.y1});
    if (in.x1 < box.x1) out.push_back({in.x1, in.y0, box.x1, in.y1});
}

void OcclusionPass::runOver(const std::vector<std::uint32_t>& order, const std::vector<PixelBox>& touched,
                            const std::vector<PixelBox>& covers, const std::vector<bool>& cuttable, bool cut) {
    if (order.size() == touched.size()) {  // all of them, as the caller lists them in order
        run(touched, covers, cuttable, cut);
        return;
    }
    _pickedTouched.clear();
    _pickedCovers.clear();
    _pickedCuttable.clear();
    for (std::uint32_t i : order) {
        _pickedTouched.push_back(touched[i]);
        _pickedCovers.push_back(covers[i]);
        _pickedCuttable.push_back(cuttable[i]);
    }
    run(_pickedTouched, _pickedCovers, _pickedCuttable, cut);
}

void OcclusionPass::run(const std::vector<PixelBox>& touched, const std::vector<PixelBox>& covers,
                        const std::vector<bool>& canCut, bool cut) {
    const std::size_t n = touched.size();
    _visible.assign(n, {});
    _pieces.clear();
    std::array<PixelBox, kOccluders> occluders{};
    std::size_t count = 0;
    // Going backwards means occluders holds only quads drawn after i. The test comes before the
    // decrement, so the unsigned index stops at zero.
    for (std::size_t i = n; i-- > 0;) {
        const PixelBox& t = touched[i];
        Visible& vis = _visible[i];
        if (t.empty()) {
            vis.hidden = true;
            continue;
        }
        // One occluder must contain the whole box here; several that hide it jointly are only
        // found by the cutting below.
        for (std::size_t k = 0; k < count; ++k)
            if (occluders[k].contains(t)) {
                vis.hidden = true;
                break;
            }
        if (!vis.hidden && cut && canCut[i]) {
            _boxes.assign(1, t);
            bool changed = false;
            for (std::size_t k = 0; k < count && !_boxes.empty(); ++k) {
                _split.clear();
                std::size_t total = _boxes.size();
                for (const PixelBox& b : _boxes) {
                    // A box wholly under the occluder is dropped whatever its size or the cap,
                    // since that only lowers the total.
                    const long long overlap = b.intersect(occluders[k]).area();
                    // A cut adds up to three boxes; past the cap, what is left is drawn whole.
                    if (overlap == b.area() || (overlap >= kMinCut && total + 3 <= kMaxPieces)) {
                        const std::size_t before = _split.size();
                        subtractBox(b, occluders[k], _split);
                        // Boxes not yet visited stay counted, so the cap holds for the finished
                        // list: at 29 a split into four reaches 32, at 30 it is refused.
                        total = total + (_split.size() - before) - 1;
                        changed = true;
                    } else {
                        _split.push_back(b);
                    }
                }
                _boxes.swap(_split);
            }
            if (_boxes.empty()) {
                vis.hidden = true;
            } else if (changed) {
                vis.first = static_cast<std::uint32_t>(_pieces.size());
                vis.count = static_cast<std::uint32_t>(_boxes.size());
                _pieces.insert(_pieces.end(), _boxes.begin(), _boxes.end());
            }
        }
        if (vis.hidden || covers[i].empty()) continue;
        // Kept largest first, so the biggest cuts are made before the cap is reached.
        const long long area = covers[i].area();
        // Leaving out a small cover is harmless: it can only miss a chance to hide something.
        if (count == kOccluders && occluders[count - 1].area() >= area) continue;
        // When the list is full, insertion starts at the last slot and overwrites the smallest
        // cover.
        std::size_t at = count < kOccluders ? count++ : count - 1;
        for (; at > 0 && occluders[at - 1].area() < area; --at) occluders[at] = occluders[at - 1];
        occluders[at] = covers[i];
    }
}

}  // namespace engine
