#include "engine/render/QuadVisibility.h"

#include <algorithm>
#include <cmath>

namespace engine {

PixelBox PixelBox::intersect(const PixelBox& b) const {
    return {std::max(x0, b.x0), std::max(y0, b.y0), std::min(x1, b.x1), std::min(y1, b.y1)};
}

namespace {
constexpr float kSlack = 1e-3f;  // keeps rounding of world coordinates on the safe side

int clampToInt(float v) {
    if (!(v > -1e9f)) return -1000000000;
    if (v > 1e9f) return 1000000000;
    return static_cast<int>(v);
}
}  // namespace

PixelBox touchedPixels(const Quad& q, PixelScale s, const PixelBox& clip) {
    // The two triangles drawn; with no area between them no pixel is covered.
    auto twiceArea = [](const Vertex& a, const Vertex& b, const Vertex& c) {
        return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    };
    const float first = twiceArea(q.bl, q.br, q.tl), second = twiceArea(q.tl, q.br, q.tr);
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
    const float x0 = std::min({q.bl.x, q.br.x, q.tl.x}) * s.sx, x1 = std::max({q.bl.x, q.br.x, q.tl.x}) * s.sx;
    const float y0 = std::min({q.bl.y, q.br.y, q.tl.y}) * s.sy, y1 = std::max({q.bl.y, q.br.y, q.tl.y}) * s.sy;
    // Pixel i is covered when its centre i + 0.5 lies strictly inside.
    const PixelBox box{clampToInt(std::ceil(x0 - 0.5f + kSlack)), clampToInt(std::ceil(y0 - 0.5f + kSlack)),
                       clampToInt(std::floor(x1 - 0.5f - kSlack)) + 1,
                       clampToInt(std::floor(y1 - 0.5f - kSlack)) + 1};
    return box.intersect(clip);
}

bool opaqueTint(const Quad& q) { return q.bl.color.a == 255 && q.br.color.a == 255 && q.tl.color.a == 255 && q.tr.color.a == 255; }

bool replacesBelow(bool opaquePicture, bool customProgram, const BlendFunc& blend, const Quad& q) {
    if (blend == BlendFunc::OPAQUE) return true;
    return opaquePicture && !customProgram && blend == BlendFunc::PREMULTIPLIED && opaqueTint(q);
}

PixelBox clipPixels(const Rect& world, PixelScale s, const PixelBox& enclosing) {
    int x0 = static_cast<int>(std::lround(world.origin.x * s.sx));
    int y0 = static_cast<int>(std::lround(world.origin.y * s.sy));
    int x1 = static_cast<int>(std::lround((world.origin.x + world.size.width) * s.sx));
    int y1 = static_cast<int>(std::lround((world.origin.y + world.size.height) * s.sy));
    x0 = std::clamp(x0, enclosing.x0, enclosing.x1);
    x1 = std::clamp(x1, x0, enclosing.x1);
    y0 = std::clamp(y0, enclosing.y0, enclosing.y1);
    y1 = std::clamp(y1, y0, enclosing.y1);
    return {x0, y0, x1, y1};
}

void OcclusionPass::run(const std::vector<PixelBox>& touched, const std::vector<PixelBox>& covers,
                        std::vector<bool>& hidden) {
    const std::size_t n = touched.size();
    hidden.assign(n, false);
    std::array<PixelBox, kOccluders> occluders{};
    std::size_t count = 0;
    for (std::size_t i = n; i-- > 0;) {
        const PixelBox& t = touched[i];
        if (t.empty()) {
            hidden[i] = true;
            continue;
        }
        for (std::size_t k = 0; k < count; ++k)
            if (occluders[k].contains(t)) {
                hidden[i] = true;
                break;
            }
        if (hidden[i] || covers[i].empty()) continue;
        if (count < kOccluders) {
            occluders[count++] = covers[i];
            continue;
        }
        auto smallest = std::min_element(occluders.begin(), occluders.end(),
                                         [](const PixelBox& a, const PixelBox& b) { return a.area() < b.area(); });
        if (smallest->area() < covers[i].area()) *smallest = covers[i];
    }
}

}  // namespace engine
