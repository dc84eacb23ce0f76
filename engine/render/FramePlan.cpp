// Surfaces, clips, flushes and what a flush draws (FramePlan.h).
#include "engine/render/FramePlan.h"

#include <algorithm>

#include "engine/render/FramePlanParts.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"

namespace engine {

using namespace planparts;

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
    return s.clips.empty() ? PixelBox{0, 0, s.info.width, s.info.height} : s.clips.back();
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

// --- a flush ---------------------------------------------------------------------

void FramePlan::flush(PlanExecutor& ex) {
    if (_p.pending.empty()) return;
    Surface& s = current();
    if (s.info.discard) {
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
        _stats.redrawnPixels = std::uint64_t(s.info.width) * std::uint64_t(s.info.height);
        ex.clearBoxes(s.info.clear, {PixelBox{0, 0, s.info.width, s.info.height}});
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
    noteWindowChange(ex);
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
    const PixelBox whole{0, 0, s.info.width, s.info.height};
    c.window = s.info.window;
    c.clear = s.info.clear;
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
    PixelBox pixel = touched.intersect({0, 0, s.info.width, s.info.height});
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

}  // namespace engine
