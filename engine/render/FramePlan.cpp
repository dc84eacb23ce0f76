#include "engine/render/FramePlan.h"

#include <algorithm>

#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
constexpr PixelBox kEverywhere{-1000000000, -1000000000, 1000000000, 1000000000};
constexpr std::uintptr_t kKeptName = ~std::uintptr_t(0);  // the kept picture, in texture switches

// World boxes that share no area (touching edges allowed): no pixel is drawn
// from both, so their order does not matter.
bool disjoint(const WorldBox& a, const WorldBox& b) {
    return a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
}

bool customProgram(const BatchKey& k) { return k.program && k.program->getGLProgram(); }
bool blended(const BatchKey& k) { return k.kind == BatchKey::Kind::Color || !(k.blend == BlendFunc::OPAQUE); }
}  // namespace

// --- surfaces and clips -------------------------------------------------------

void FramePlan::beginFrame(const PlanSurface& surface, const RenderOptions& options) {
    _options = options;
    _surfaces.assign(1, Surface{surface, {}, false, {}});
    _stats = {};
    _statTexture = 0;
    _warmedThisFrame = false;
    clearPending();
    _batch.clear();
    _batching = false;
    if (!(options == _keptUnder)) {
        forgetKept();
        _keptUnder = options;
    }
    _recording = surface.window && options.has(RenderStage::Changed);
    _changedFrame = _recording && surface.pixelsAge > 0 && std::size_t(surface.pixelsAge) <= _shown.size();
    _frameEntries.clear();
    _frameVeilSet = false;
    _frameVeil = 0;
    if (!_changedFrame) _stats.redrawnPixels = std::uint64_t(std::max(1, surface.width)) * std::max(1, surface.height);
}

void FramePlan::pushSurface(const PlanSurface& surface) {
    // What the renderer's flush left pending (a window frame's quads drawn
    // at its end) waits on the surface below.
    std::swap(current().waiting, _p);
    clearPending();
    _surfaces.push_back(Surface{surface, {}, false, {}});
}

void FramePlan::popSurface() {
    clearPending();
    if (_surfaces.size() <= 1) return;
    _surfaces.pop_back();
    std::swap(current().waiting, _p);
    current().waiting = {};
}

void FramePlan::pushClip(const Rect& world) {
    Surface& s = current();
    s.clips.push_back(clipPixels(world, s.scale(), clipBox()));
    _p.clipId = kClipUnknown;
}

void FramePlan::popClip() {
    Surface& s = current();
    if (!s.clips.empty()) s.clips.pop_back();
    _p.clipId = kClipUnknown;
}

PixelBox FramePlan::clipBox() const {
    const Surface& s = _surfaces.back();
    return s.clips.empty() ? PixelBox{0, 0, s.spec.width, s.spec.height} : s.clips.back();
}

int FramePlan::pendingClip() {
    const Surface& s = current();
    if (s.clips.empty()) return kNoClip;
    if (_p.clipId == kClipUnknown) {
        _p.clipBoxes.push_back(s.clips.back());
        _p.clipId = static_cast<int>(_p.clipBoxes.size() - 1);
    }
    return _p.clipId;
}

Scissor FramePlan::clipScissor(int clip) const {
    if (clip == kNoClip) return {};
    return {true, _p.clipBoxes[static_cast<std::size_t>(clip)]};
}

// --- what is submitted ---------------------------------------------------------

void FramePlan::addQuad(const BatchKey& key, const Quad& quad, bool opaque, bool solid) {
    const int clip = pendingClip();
    const Surface& s = current();
    PixelBox bounds{0, 0, s.spec.width, s.spec.height};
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
    if (!quads || count == 0 || current().spec.discard) return;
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
    if (current().spec.discard) return;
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

// --- a flush ---------------------------------------------------------------------

void FramePlan::flush(PlanExecutor& ex) {
    if (_p.pending.empty()) return;
    Surface& s = current();
    if (s.spec.discard) {
        clearPending();
        return;
    }
    if (_changedFrame && _surfaces.size() == 1) {
        // Drawn at the end of the frame, when all of it is known; unless a
        // render target's picture is among them, which what comes before
        // the end may draw anew: then the whole window, now.
        bool target = false;
        for (const Pending& p : _p.pending)
            target = target || (p.key.kind == BatchKey::Kind::Textured && ex.isTargetTexture(p.key.texture));
        if (!target) return;
        _changedFrame = false;
        _stats.redrawnPixels = std::uint64_t(s.spec.width) * std::uint64_t(s.spec.height);
        ex.clearBoxes(s.spec.clear, {PixelBox{0, 0, s.spec.width, s.spec.height}});
    }
    drawAll(ex);
}

void FramePlan::finishFrame(PlanExecutor& ex) {
    while (_surfaces.size() > 1) {
        flush(ex);
        popSurface();
    }
    if (_changedFrame)
        drawChanged(ex);
    else
        flush(ex);
    recordShown();
}

// What this flush draws, as the stages leave it.
void FramePlan::drawAll(PlanExecutor& ex) {
    Surface& s = current();
    _veil = s.drawn ? 0 : veilToFold(s);
    if (_recording && _surfaces.size() == 1) {
        buildEntries(s);
        _frameEntries.insert(_frameEntries.end(), _entries.begin(), _entries.end());
        if (!_frameVeilSet) _frameVeil = _veil;
        _frameVeilSet = true;
    }
    const bool kept = _options.has(RenderStage::Retain) && ex.canKeep() && !s.drawn && drawKept(ex);
    s.drawn = true;
    if (!kept) {
        findVisibleOfAll();
        drawVisible(ex, _order, 0, _order.size(), nullptr);
    }
    _veil = 0;
    clearPending();
}

std::uint8_t FramePlan::veilOver(const Surface& s, VeilCandidate& c, Quad& q) {
    if (!_options.has(RenderStage::Veils) || _p.pending.size() < 2) return 0;
    const std::size_t last = _p.pending.size() - 1;
    const Pending& veil = _p.pending[last];
    q = {_p.vertices[last * 4], _p.vertices[last * 4 + 1], _p.vertices[last * 4 + 2], _p.vertices[last * 4 + 3]};
    const PixelBox whole{0, 0, s.spec.width, s.spec.height};
    c.window = s.spec.window;
    c.clear = s.spec.clear;
    c.last = &q;
    c.lastIsColor = veil.key.kind == BatchKey::Kind::Color && veil.clip == kNoClip;
    c.lastCoversSurface = coveredPixels(q, s.scale(), whole).contains(whole);
    return veilOverWindow(c);
}

std::uint8_t FramePlan::veilToFold(const Surface& s) {
    VeilCandidate c;
    Quad q;
    if (veilOver(s, c, q) == 0) return 0;
    _darkens.resize(_p.pending.size());
    for (std::size_t i = 0; i < _p.pending.size(); ++i) {
        const Pending& p = _p.pending[i];
        _darkens[i] = darkensWithTint(p.key.kind == BatchKey::Kind::Color, customProgram(p.key), p.key.blend, p.solid);
    }
    c.darkens = &_darkens;
    findVisibleOfAll();
    if (_options.has(RenderStage::Occlude)) c.visible = &_occlusion.visible();
    return engine::veilToFold(c);
}

void FramePlan::findVisible(const std::vector<std::uint32_t>& order) {
    _visibleOfAll = false;
    if (_options.has(RenderStage::Occlude))
        _occlusion.runOver(order, _p.touched, _p.covers, _p.cuttable, _options.has(RenderStage::Interiors));
}

void FramePlan::findVisibleOfAll() {
    if (_visibleOfAll) return;  // a veil's test just found it
    _order.resize(_p.pending.size());
    for (std::size_t i = 0; i < _order.size(); ++i) _order[i] = static_cast<std::uint32_t>(i);
    findVisible(_order);
    _visibleOfAll = true;
}

// --- layers kept from frame to frame ----------------------------------------------

void FramePlan::buildEntries(const Surface& s) {
    const PixelBox whole{0, 0, s.spec.width, s.spec.height};
    const auto screen = static_cast<std::uint64_t>(whole.area());
    _entries.resize(_p.pending.size());
    for (std::size_t i = 0; i < _p.pending.size(); ++i) {
        const Pending& p = _p.pending[i];
        KeptEntry& e = _entries[i];
        const bool color = p.key.kind == BatchKey::Kind::Color;
        e.texture = color ? 0 : p.key.texture;
        e.program = p.key.program;
        e.programVersion = p.key.program ? p.key.program->version() : 0;
        e.blend = color ? BlendFunc::PREMULTIPLIED : p.key.blend;
        e.clipped = p.clip != kNoClip;
        if (e.clipped) e.clip = _p.clipBoxes[static_cast<std::size_t>(p.clip)];
        const Vertex* v = _p.vertices.data() + i * 4;
        e.quad = {v[0], v[1], v[2], v[3]};
        e.touched = _p.touched[i];
        e.fill = (_p.touched[i] == kEverywhere ? screen : static_cast<std::uint64_t>(_p.touched[i].area())) *
                 (blended(p.key) ? 2 : 1);
        e.coversSurface = !_p.covers[i].empty() && _p.covers[i].contains(whole);
    }
}

bool FramePlan::drawKept(PlanExecutor& ex) {
    const Surface& s = current();
    const PixelBox whole{0, 0, s.spec.width, s.spec.height};
    // (The entries were built for this flush when the frame is recorded.)
    if (!(_recording && _surfaces.size() == 1)) buildEntries(s);
    const KeptSurface ks{s.spec.width, s.spec.height, s.spec.worldWidth, s.spec.worldHeight, s.spec.clear,
                         s.spec.cleared};
    // A picture copied from the window holds the window's rounding: captures
    // and targets draw their own, as they would without it.
    if (!s.spec.window && _keptFromWindow) return false;
    const KeptLayers::Plan& plan = _keptLayers.plan(_entries, ks, s.spec.window);
    // A veil the picture holds is in its pixels already: drawn as it is.
    const std::size_t last = _p.pending.size() - 1;
    if (_veil && ((plan.build && last < plan.kept.size() && plan.kept[last]) || (plan.reuse && plan.tail > last)))
        _veil = 0;
    auto keptOrder = [&] {
        _order.clear();
        for (std::size_t i = 0; i < plan.kept.size(); ++i)
            if (plan.kept[i]) _order.push_back(static_cast<std::uint32_t>(i));
        findVisible(_order);
    };
    if (plan.prepare) {
        if (!ex.makeKeptPicture(s.spec.width, s.spec.height)) {
            _keptLayers.drop();
            return false;
        }
        _keptFromWindow = false;
        ex.beginKept(plan.prepareFrom == 0, s.spec.clear);
        keptOrder();
        _intoKept = true;
        drawVisible(ex, _order, plan.prepareFrom, plan.prepareTo, nullptr);
        _intoKept = false;
        ex.endKept();
        return false;
    }
    bool copied = false;
    if (plan.build) {
        if (!ex.makeKeptPicture(s.spec.width, s.spec.height)) {
            _keptLayers.drop();
            return false;
        }
        // What stays, alone: what moves cannot hide any of it there.
        keptOrder();
        if (ex.copiesWindow() && !_veil) {
            // Drawn on the window, just cleared, and copied from there: the
            // frame that makes the picture costs a copy more, not a screen.
            // (Not under a veil taken into the colours: the copy would hold it.)
            drawVisible(ex, _order, 0, _order.size(), nullptr);
            ex.copyIntoKept();
            copied = _keptFromWindow = true;
        } else {
            _keptFromWindow = false;
            ex.beginKept(true, s.spec.clear);
            _intoKept = true;
            drawVisible(ex, _order, 0, _order.size(), nullptr);
            _intoKept = false;
            ex.endKept();
        }
    }
    if (!plan.reuse) return false;
    // A veil not taken into every colour: the copy of the still layers takes
    // it in, and where something is drawn again (the dirty boxes and the top
    // layers' boxes) the layers are drawn again as they are and veiled. Only
    // where the copy's alpha is full does darkening it leave the veil's alpha.
    std::uint8_t veil = 0;
    bool fullAlpha = s.spec.clear.a >= 1;
    for (std::size_t i = 0; i < plan.tail && fullAlpha; ++i) {
        const Pending& p = _p.pending[i];
        fullAlpha = keepsFullAlpha(p.key.kind == BatchKey::Kind::Color, customProgram(p.key), p.key.blend, p.solid);
    }
    if (!_veil && !copied && fullAlpha && last >= plan.tail) {
        VeilCandidate c;
        Quad q;
        _veilTop.assign(_p.touched.begin() + std::ptrdiff_t(plan.tail), _p.touched.begin() + std::ptrdiff_t(last));
        veil = veilOver(s, c, q);
        if (veil && !veilBoxes(plan.dirty, _veilTop, _veilBoxes)) veil = 0;
    }
    if (!copied) drawKeptPicture(ex, veil);

    // Then the layers under the top ones again, from the clear colour, inside
    // the boxes that changed (disjoint, so each quad's parts in all of them
    // go in one draw); then the top ones.
    const std::vector<PixelBox>& again = veil ? _veilBoxes : plan.dirty;
    findVisibleOfAll();
    bool opaqueUnder = false;  // something opaque over the whole surface writes every pixel first
    for (std::size_t i = 0; i < plan.tail && !opaqueUnder; ++i) opaqueUnder = _p.covers[i].contains(whole);
    if (!opaqueUnder && !again.empty()) ex.clearBoxes(s.spec.clear, again);
    if (!again.empty()) drawVisible(ex, _order, 0, plan.tail, &again);
    if (!veil) {
        drawVisible(ex, _order, plan.tail, _order.size(), nullptr);
        return true;
    }
    drawVisible(ex, _order, plan.tail, last, nullptr);
    if (!_veilBoxes.empty()) drawVisible(ex, _order, last, last + 1, &_veilBoxes);
    return true;
}

// The kept picture over the whole surface, unblended, texel for pixel
// (darkened as a veil of that alpha would).
void FramePlan::drawKeptPicture(PlanExecutor& ex, std::uint8_t veil) {
    const Surface& s = current();
    drawBatch(ex);
    const float w = s.spec.worldWidth, h = s.spec.worldHeight;
    const Color4B white = underVeil({255, 255, 255, 255}, veil);
    const Vertex corners[4] = {Vertex{0, 0, white, 0, 0}, Vertex{w, 0, white, 1, 0}, Vertex{0, h, white, 0, 1},
                               Vertex{w, h, white, 1, 1}};
    append(ex, {BatchKey::Kind::Kept, 0, nullptr, BlendFunc::OPAQUE}, {}, corners, 1);
    ++_stats.quads;
    _stats.opaquePixels += static_cast<std::uint64_t>(s.spec.width) * static_cast<std::uint64_t>(s.spec.height);
    drawBatch(ex);
    _batching = false;
}

// --- drawing what shows ----------------------------------------------------------

void FramePlan::append(PlanExecutor& ex, const BatchKey& key, const Scissor& scissor, const Vertex* v,
                       std::size_t quads) {
    const bool joins = _batching && _batchKey == key && _batchScissor == scissor &&
                       _batch.size() + quads * 4 <= kMaxQuads * 4;
    if (!joins) {
        drawBatch(ex);
        _batching = true;
        _batchKey = key;
        _batchScissor = scissor;
    }
    const std::size_t from = _batch.size();
    _batch.insert(_batch.end(), v, v + quads * 4);
    // Under a veil taken in, darkened as the veil would; not in the kept picture.
    if (_veil == 0 || _intoKept) return;
    for (std::size_t i = from; i < _batch.size(); ++i) _batch[i].color = underVeil(_batch[i].color, _veil);
}

void FramePlan::drawBatch(PlanExecutor& ex) {
    if (_batch.empty()) return;
    ex.draw(_batchKey, _batchScissor, _batch.data(), _batch.size() / 4);
    ++_stats.drawCalls;
    if (_batchKey.kind != BatchKey::Kind::Color) {
        const std::uintptr_t name = _batchKey.kind == BatchKey::Kind::Kept ? kKeptName : _batchKey.texture;
        if (_statTexture && _statTexture != name) ++_stats.textureSwitches;
        _statTexture = name;
    }
    _batch.clear();
}

void FramePlan::countFill(const Pending& p, const PixelBox& b) {
    if (b == kEverywhere) return;
    (blended(p.key) ? _stats.blendedPixels : _stats.opaquePixels) += static_cast<std::uint64_t>(b.area());
}

void FramePlan::warmUp(PlanExecutor& ex, const Pending& p, const Vertex* v, const PixelBox& touched) {
    if (_warmedThisFrame) return;  // one new state a frame
    const Surface& s = current();
    PixelBox pixel = touched.intersect({0, 0, s.spec.width, s.spec.height});
    if (p.clip != kNoClip) pixel = pixel.intersect(_p.clipBoxes[static_cast<std::size_t>(p.clip)]);
    if (pixel.empty()) return;
    if (ex.warmUp(p.key, v, {pixel.x0, pixel.y0, pixel.x0 + 1, pixel.y0 + 1})) _warmedThisFrame = true;
}

void FramePlan::drawVisible(PlanExecutor& ex, const std::vector<std::uint32_t>& order, std::size_t from,
                            std::size_t to, const std::vector<PixelBox>* within) {
    const bool occlude = _options.has(RenderStage::Occlude);
    const PixelScale scale = current().scale();
    // A piece of a cut quad (pixel box b of its touched box t), back to world
    // units, the quad's own edges kept where the box reaches them.
    auto piece = [&](const Quad& q, const PixelBox& t, const PixelBox& b, Quad& out) {
        const WorldBox w = worldBounds(q);
        const WorldBox part{b.x0 > t.x0 ? std::clamp(float(b.x0) / scale.sx, w.x0, w.x1) : w.x0,
                            b.y0 > t.y0 ? std::clamp(float(b.y0) / scale.sy, w.y0, w.y1) : w.y0,
                            b.x1 < t.x1 ? std::clamp(float(b.x1) / scale.sx, w.x0, w.x1) : w.x1,
                            b.y1 < t.y1 ? std::clamp(float(b.y1) / scale.sy, w.y0, w.y1) : w.y1};
        if (part.x0 >= part.x1 || part.y0 >= part.y1) return false;
        out = cropQuad(q, part);
        return true;
    };
    // The quads as the whole surface draws them, each inside `inside` only
    // when given (what the box drawn again needs, scissored: the same pixels).
    auto drawQuads = [&](const PixelBox* inside) {
        _batching = false;
        for (std::size_t k = from; k < to; ++k) {
            const std::size_t i = order[k];
            if (_veil && i + 1 == _p.pending.size()) continue;  // taken into the colours below
            const Vertex* v = _p.vertices.data() + i * 4;
            const Pending& p = _p.pending[i];
            const OcclusionPass::Visible all{};
            const OcclusionPass::Visible& vis = occlude ? _occlusion.visible()[k] : all;
            if (vis.hidden) {
                if (!inside) warmUp(ex, p, v, _p.touched[i]);
                continue;
            }
            const PixelBox& t = _p.touched[i];
            Scissor scissor = clipScissor(p.clip);
            if (inside) {
                const PixelBox box = scissor.on ? scissor.box.intersect(*inside) : *inside;
                if (box.intersect(t).empty()) continue;
                scissor = {true, box};
            }
            if (vis.count == 0) {  // as submitted
                append(ex, p.key, scissor, v, 1);
                ++_stats.quads;
                countFill(p, inside ? t.intersect(scissor.box) : t);
                continue;
            }
            const Quad q{v[0], v[1], v[2], v[3]};
            for (std::uint32_t n = vis.first; n < vis.first + vis.count; ++n) {
                const PixelBox& b = _occlusion.pieces()[n];
                Quad part;
                if ((inside && b.intersect(scissor.box).empty()) || !piece(q, t, b, part)) continue;
                append(ex, p.key, scissor, &part.bl, 1);
                ++_stats.quads;
                countFill(p, inside ? b.intersect(scissor.box) : b);
            }
        }
        drawBatch(ex);
        _batching = false;
    };
    if (!within) {
        drawQuads(nullptr);
        return;
    }
    // Box by box: they are disjoint, so only the order within each matters.
    for (const PixelBox& box : *within) drawQuads(&box);
}

// --- only what changed ---------------------------------------------------------

// The window keeps what it showed `age` frames ago: drawn again only inside
// the boxes of quads new, moved, changed or gone since (and of render
// targets' pictures, which change under their quads), as every layer draws
// there; all of it when much changed or the surface is not the one kept.
void FramePlan::drawChanged(PlanExecutor& ex) {
    Surface& s = current();
    const PixelBox whole{0, 0, s.spec.width, s.spec.height};
    const double screen = double(whole.area());
    _veil = _p.pending.empty() ? 0 : veilToFold(s);
    buildEntries(s);
    _frameEntries = _entries;
    _frameVeil = _veil;
    // (What was shown is forgotten when pictures went during the frame: their
    // names may have come back for others.)
    if (std::size_t(s.spec.pixelsAge) > _shown.size()) {
        _shown.assign(std::size_t(s.spec.pixelsAge), Shown{});
        _shown.back().veil = std::uint8_t(_veil + 1);  // differs: all of it is drawn
    }
    const Shown& then = _shown[std::size_t(s.spec.pixelsAge) - 1];
    const KeptSurface now{s.spec.width, s.spec.height, s.spec.worldWidth, s.spec.worldHeight, s.spec.clear,
                          s.spec.cleared};
    bool all = then.veil != _veil || then.surface.width != now.width || then.surface.height != now.height ||
               then.surface.worldWidth != now.worldWidth || then.surface.worldHeight != now.worldHeight ||
               !(then.surface.clear.r == now.clear.r && then.surface.clear.g == now.clear.g &&
                 then.surface.clear.b == now.clear.b && then.surface.clear.a == now.clear.a);
    _changed.clear();
    if (!all) {
        auto add = [&](const KeptEntry& e) {
            if (const PixelBox b = e.touched.intersect(whole); !b.empty()) _changed.push_back(b);
        };
        _keptLayers.match(_entries, then.entries, _toShown);
        std::vector<bool> seen(then.entries.size(), false);
        for (std::size_t i = 0; i < _entries.size(); ++i) {
            const bool target = _entries[i].texture && ex.isTargetTexture(_entries[i].texture);
            if (_toShown[i] < 0 || target) add(_entries[i]);
            if (_toShown[i] >= 0) seen[std::size_t(_toShown[i])] = true;
        }
        for (std::size_t k = 0; k < then.entries.size(); ++k)
            if (!seen[k]) add(then.entries[k]);
        all = double(changedRegion(_changed, s.spec.width, s.spec.height)) > kMostChanged * screen;
    }
    if (all) {
        _stats.redrawnPixels = std::uint64_t(whole.area());
        ex.clearBoxes(s.spec.clear, {whole});
        if (!_p.pending.empty()) {
            const bool kept = _options.has(RenderStage::Retain) && ex.canKeep() && !s.drawn && drawKept(ex);
            if (!kept) {
                findVisibleOfAll();
                drawVisible(ex, _order, 0, _order.size(), nullptr);
            }
        }
    } else if (!_changed.empty()) {
        for (const PixelBox& b : _changed) _stats.redrawnPixels += std::uint64_t(b.area());
        findVisibleOfAll();
        bool opaqueUnder = false;  // something opaque over the whole surface writes every pixel first
        for (std::size_t i = 0; i < _p.pending.size() && !opaqueUnder; ++i)
            opaqueUnder = _p.covers[i].contains(whole);
        if (!opaqueUnder) ex.clearBoxes(s.spec.clear, _changed);
        drawVisible(ex, _order, 0, _order.size(), &_changed);
    }
    s.drawn = true;
    _veil = 0;
    clearPending();
}

long long FramePlan::changedRegion(std::vector<PixelBox>& boxes, int width, int height) {
    // A few boxes: as they are, overlapping ones made one.
    if (boxes.size() <= KeptLayers::kMaxDirty) return _keptLayers.merge(boxes);
    // Many small movers (pollen, sparkles): the tiles they touch, as rows of
    // tiles joined where the rows below match, so the region stays close to
    // what moved and takes a few dozen boxes.
    for (int tile = 16;; tile *= 2) {
        const int cols = (width + tile - 1) / tile, rows = (height + tile - 1) / tile;
        std::vector<std::uint8_t> touched(std::size_t(cols) * std::size_t(rows), 0);
        for (const PixelBox& b : boxes)
            for (int ty = std::max(0, b.y0 / tile); ty <= std::min(rows - 1, (b.y1 - 1) / tile); ++ty)
                for (int tx = std::max(0, b.x0 / tile); tx <= std::min(cols - 1, (b.x1 - 1) / tile); ++tx)
                    touched[std::size_t(ty) * cols + tx] = 1;
        std::vector<PixelBox> out, open;  // open: runs of the row before, still growing
        for (int ty = 0; ty <= rows; ++ty) {
            std::vector<PixelBox> runs;
            for (int tx = 0; ty < rows && tx < cols;) {
                if (!touched[std::size_t(ty) * cols + tx]) {
                    ++tx;
                    continue;
                }
                const int from = tx;
                while (tx < cols && touched[std::size_t(ty) * cols + tx]) ++tx;
                runs.push_back({from * tile, ty * tile, std::min(width, tx * tile), std::min(height, (ty + 1) * tile)});
            }
            std::vector<PixelBox> next;
            for (PixelBox& r : runs) {
                auto same = std::find_if(open.begin(), open.end(),
                                         [&](const PixelBox& o) { return o.x0 == r.x0 && o.x1 == r.x1; });
                if (same != open.end()) {
                    r.y0 = same->y0;
                    open.erase(same);
                }
                next.push_back(r);
            }
            out.insert(out.end(), open.begin(), open.end());
            open.swap(next);
        }
        if (out.size() <= 64 || tile >= std::max(width, height)) {
            boxes.swap(out);
            long long area = 0;
            for (const PixelBox& b : boxes) area += b.area();
            return area;
        }
    }
}

void FramePlan::recordShown() {
    if (!_recording) return;
    const Surface& s = _surfaces.front();
    Shown shown{std::move(_frameEntries),
                {s.spec.width, s.spec.height, s.spec.worldWidth, s.spec.worldHeight, s.spec.clear, s.spec.cleared},
                _frameVeil};
    if (_shown.size() == kShownFrames) _shown.pop_back();
    _shown.insert(_shown.begin(), std::move(shown));
    _frameEntries.clear();
    _recording = false;
}

}  // namespace engine
