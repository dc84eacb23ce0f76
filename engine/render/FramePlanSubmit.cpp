// What is submitted: quads as the stages split them (bands, opaque
// interiors) with what the visibility pass needs of each (FramePlan.h).
#include "engine/render/FramePlan.h"

#include <algorithm>

#include "engine/render/FramePlanParts.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"

namespace engine {

using namespace planparts;

// --- what is submitted ---------------------------------------------------------

void FramePlan::addQuad(const BatchKey& key, const Quad& quad, bool opaque, bool solid) {
    const int clip = pendingClip();
    const Surface& s = current();
    PixelBox bounds{0, 0, s.info.width, s.info.height};
    if (clip != kNoClip) bounds = bounds.intersect(_p.clipBoxes[static_cast<std::size_t>(clip)]);
    // What it touches, whatever the stages: the kept layers' boxes need it.
    PixelBox touched = touchedPixels(quad, s.scale(), bounds), covers;
    bool cut = false;
    if (touched.empty()) {
        if (_options.has(RenderStage::Cull)) return;  // no area, or nothing of it inside the clip and the surface
        touched = kEverywhere;
    } else {
        if (opaque && _options.has(RenderStage::Occlude)) covers = coveredPixels(quad, s.scale(), bounds);
        cut = _options.has(RenderStage::Occlude) && _options.has(RenderStage::Interiors) && cuttable(quad);
    }
    _p.pending.push_back({key, clip, solid});
    const Vertex* v = &quad.bl;
    static_assert(sizeof(Quad) == 4 * sizeof(Vertex));
    _p.vertices.insert(_p.vertices.end(), v, v + 4);
    _p.touched.push_back(touched);
    _p.covers.push_back(covers);
    _p.cuttable.push_back(cut);
}

void FramePlan::submitTextured(const Texture2D& texture, std::uintptr_t name, GLProgramState* program,
                               const BlendFunc& blend, const Quad* quads, std::size_t count) {
    if (!quads || count == 0 || current().info.discard) return;
    const BatchKey key{BatchKey::Kind::Textured, name, program, blend};
    // What surely replaces the pixels below: no blending at all, or an opaque
    // picture through the built-in program at full tint alpha.
    const bool replaces = blend == BlendFunc::OPAQUE;
    const bool opaquePicture = !program && blend == BlendFunc::PREMULTIPLIED && texture.isOpaque();
    const auto& interior = texture.getOpaqueInterior();
    const bool interiors = _options.has(RenderStage::Interiors) && !interior.empty() &&
                           blend == BlendFunc::PREMULTIPLIED && (!program || program->opaqueOverOpaqueTexels());
    if (_options.has(RenderStage::Bands) && !texture.getVisibleBands().empty() && blend.keepsBelowTransparent()) {
        _banded.clear();
        for (std::size_t i = 0; i < count; ++i) bandsOf(quads[i], texture, _banded);
        quads = _banded.data();
        count = _banded.size();
    }
    if (!interiors) {
        for (std::size_t i = 0; i < count; ++i)
            addQuad(key, quads[i], replaces || (opaquePicture && opaqueTint(quads[i])),
                    texture.isOpaque() && opaqueTint(quads[i]));
        return;
    }
    // Each quad over an opaque interior: that part unblended, the rest (at
    // most four strips around it) blended. Quads that share no area may have
    // their parts regrouped, one draw for the opaque parts and one for the rest.
    bool apart = count <= 64;
    for (std::size_t i = 0; i < count && apart; ++i)
        for (std::size_t j = i + 1; j < count && apart; ++j)
            apart = disjoint(worldBounds(quads[i]), worldBounds(quads[j]));
    _opaqueParts.clear();
    _blendedParts.clear();
    const float tw = static_cast<float>(texture.getPixelsWide()), th = static_cast<float>(texture.getPixelsHigh());
    BatchKey unblended = key;
    unblended.blend = BlendFunc::OPAQUE;
    for (std::size_t i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        if (!cuttable(q) || (!program && !opaqueTint(q)) || tw <= 0 || th <= 0)
            _blendedParts.push_back(q);
        else
            splitOverInterior(q, interior, tw, th);
        if (!apart || i + 1 == count) {
            for (const Quad& part : _opaqueParts) addQuad(unblended, part, true, true);
            for (const Quad& part : _blendedParts) addQuad(key, part, false, false);
            _opaqueParts.clear();
            _blendedParts.clear();
        }
    }
}

void FramePlan::bandsOf(const Quad& q, const Texture2D& texture, std::vector<Quad>& out) const {
    // Smaller pictures gain nothing from more vertices.
    constexpr long long kMinArea = 32 * 32;
    const auto& bands = texture.getVisibleBands();
    const float tw = static_cast<float>(texture.getPixelsWide()), th = static_cast<float>(texture.getPixelsHigh());
    // Bands of different widths meet at T-junctions, which a turned picture
    // rasterizes with holes or twice-drawn pixels along them; upright, their
    // shared edges lie on one line exactly.
    if (!cuttable(q) || tw <= 0 || th <= 0 || touchedPixels(q, current().scale(), clipBox()).area() < kMinArea) {
        out.push_back(q);
        return;
    }
    auto along = [](float t, float t0, float t1, float p0, float p1) {
        if (t == t0) return p0;
        if (t == t1) return p1;
        return p0 + (t - t0) / (t1 - t0) * (p1 - p0);
    };
    const float u0 = std::min(q.bl.u, q.br.u) * tw, u1 = std::max(q.bl.u, q.br.u) * tw;
    const float v0 = std::min(q.bl.v, q.tl.v) * th, v1 = std::max(q.bl.v, q.tl.v) * th;
    const WorldBox w = worldBounds(q);
    const std::size_t first = out.size();
    for (const PixelRect& band : bands) {
        const float a0 = std::max(u0, float(band.x)), a1 = std::min(u1, float(band.x + band.width));
        const float b0 = std::max(v0, float(band.y)), b1 = std::min(v1, float(band.y + band.height));
        if (a0 >= a1 || b0 >= b1) continue;
        const float xa = along(a0, q.bl.u * tw, q.br.u * tw, q.bl.x, q.br.x);
        const float xb = along(a1, q.bl.u * tw, q.br.u * tw, q.bl.x, q.br.x);
        const float ya = along(b0, q.bl.v * th, q.tl.v * th, q.bl.y, q.tl.y);
        const float yb = along(b1, q.bl.v * th, q.tl.v * th, q.bl.y, q.tl.y);
        const WorldBox in{std::clamp(std::min(xa, xb), w.x0, w.x1), std::clamp(std::min(ya, yb), w.y0, w.y1),
                          std::clamp(std::max(xa, xb), w.x0, w.x1), std::clamp(std::max(ya, yb), w.y0, w.y1)};
        if (in.x0 < in.x1 && in.y0 < in.y1) out.push_back(cropQuad(q, in));
    }
    if (out.size() - first > kMaxBands) {  // not worth so many draws
        out.resize(first);
        out.push_back(q);
    }
}

void FramePlan::splitOverInterior(const Quad& whole, const std::vector<PixelRect>& interior, float tw, float th) {
    constexpr float kMinTexels = 16 * 16;  // smaller overlaps are not worth the extra vertices
    // Texels to world along each axis; the quad's own edges stay exact.
    auto along = [](float t, float t0, float t1, float p0, float p1) {
        if (t == t0) return p0;
        if (t == t1) return p1;
        return p0 + (t - t0) / (t1 - t0) * (p1 - p0);
    };
    // Widest strips first: each is cut over the interior rectangle it overlaps
    // most, and the strips around that wait their turn.
    _strips.assign(1, whole);
    std::size_t parts = 0;
    for (std::size_t next = 0; next < _strips.size(); ++next) {
        const Quad q = _strips[next];
        const float u0 = std::min(q.bl.u, q.br.u) * tw, u1 = std::max(q.bl.u, q.br.u) * tw;
        const float v0 = std::min(q.bl.v, q.tl.v) * th, v1 = std::max(q.bl.v, q.tl.v) * th;
        float best = 0, bu0 = 0, bu1 = 0, bv0 = 0, bv1 = 0;
        for (const PixelRect& r : interior) {
            const float a0 = std::max(u0, float(r.x)), a1 = std::min(u1, float(r.x + r.width));
            const float b0 = std::max(v0, float(r.y)), b1 = std::min(v1, float(r.y + r.height));
            if (a0 >= a1 || b0 >= b1 || (a1 - a0) * (b1 - b0) <= best) continue;
            best = (a1 - a0) * (b1 - b0);
            bu0 = a0, bu1 = a1, bv0 = b0, bv1 = b1;
        }
        const std::size_t waiting = _strips.size() - next - 1;
        WorldBox in{};
        const WorldBox w = worldBounds(q);
        if (best >= kMinTexels && parts + waiting + 5 <= kMaxParts) {
            const float xa = along(bu0, q.bl.u * tw, q.br.u * tw, q.bl.x, q.br.x);
            const float xb = along(bu1, q.bl.u * tw, q.br.u * tw, q.bl.x, q.br.x);
            const float ya = along(bv0, q.bl.v * th, q.tl.v * th, q.bl.y, q.tl.y);
            const float yb = along(bv1, q.bl.v * th, q.tl.v * th, q.bl.y, q.tl.y);
            in = {std::clamp(std::min(xa, xb), w.x0, w.x1), std::clamp(std::min(ya, yb), w.y0, w.y1),
                  std::clamp(std::max(xa, xb), w.x0, w.x1), std::clamp(std::max(ya, yb), w.y0, w.y1)};
        }
        ++parts;
        if (in.x0 >= in.x1 || in.y0 >= in.y1) {
            _blendedParts.push_back(q);
            continue;
        }
        _opaqueParts.push_back(cropQuad(q, in));
        if (w.y0 < in.y0) _strips.push_back(cropQuad(q, {w.x0, w.y0, w.x1, in.y0}));
        if (in.y1 < w.y1) _strips.push_back(cropQuad(q, {w.x0, in.y1, w.x1, w.y1}));
        if (w.x0 < in.x0) _strips.push_back(cropQuad(q, {w.x0, in.y0, in.x0, in.y1}));
        if (in.x1 < w.x1) _strips.push_back(cropQuad(q, {in.x1, in.y0, w.x1, in.y1}));
    }
}

void FramePlan::submitColor(const Quad& quad) {
    if (current().info.discard) return;
    addQuad({BatchKey::Kind::Color, 0, nullptr, BlendFunc::PREMULTIPLIED}, quad, opaqueTint(quad), opaqueTint(quad));
}

void FramePlan::clearPending() {
    _visibleOfAll = false;
    _p.pending.clear();
    _p.vertices.clear();
    _p.touched.clear();
    _p.covers.clear();
    _p.cuttable.clear();
    _p.clipBoxes.clear();
    _p.clipId = kClipUnknown;
}

void FramePlan::discardPending() { clearPending(); }

}  // namespace engine
