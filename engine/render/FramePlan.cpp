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
    // A frame starts from a stack of one surface. Surfaces, clips and quads left from the frame
    // before are dropped here, before anything is submitted.
    _options = options;
    _surfaces.assign(1, Surface{surface, {}, false, {}});
    _stats = {};
    _statTexture = 0;
    _warmedThisFrame = false;
    clearPending();
    _batch.clear();
    _batching = false;
    // What is kept was drawn under the options of its own frame. This test comes before
    // _changedFrame is worked out, because forgetKept empties _shown: a change of options
    // therefore makes the frame draw whole.
    if (!(options == _keptUnder)) {
        forgetKept();
        _keptUnder = options;
    }
    _recording = surface.window && options.has(RenderStage::Changed);
    // An age of 2 means the pixels of two frames ago, described by _shown[1], so at least two
    // frames must be recorded. An age of 0, or one older than the record, draws everything.
    _changedFrame = _recording && surface.pixelsAge > 0 && std::size_t(surface.pixelsAge) <= _shown.size();
    _frameEntries.clear();
    _frameVeilSet = false;
    _frameVeil = 0;
    if (!_changedFrame) {
        _stats.redrawnPixels = std::uint64_t(std::max(1, surface.width)) * std::max(1, surface.height);
        _stats.redrawnBoxes = 1;
    }
}

void FramePlan::pushSurface(const PlanSurface& surface) {
    // What the renderer's flush left pending (a window frame's quads drawn
    // at its end) waits on the surface below.
    std::swap(current().waiting, _p);
    // The swap left the surface's old waiting list in _p. It is emptied so that none of it is
    // drawn on the new surface.
    clearPending();
    _surfaces.push_back(Surface{surface, {}, false, {}});
}

void FramePlan::popSurface() {
    // Quads of the top surface not yet flushed are lost here, so a caller that wants them flushes
    // first, as finishFrame does. The bottom surface is never popped.
    clearPending();
    if (_surfaces.size() <= 1) return;
    _surfaces.pop_back();
    // After pop_back, current() is the surface below. Its list returns with its clip boxes and its
    // clip index together, so the indices held by its quads stay valid.
    std::swap(current().waiting, _p);
    current().waiting = {};
}

void FramePlan::pushClip(const Rect& world) {
    Surface& s = current();
    s.clips.push_back(clipPixels(world, s.scale(), clipBox()));
    // The box gets its index in pendingClip, when a quad first needs it; a clip that holds no
    // quads adds nothing to clipBoxes.
    _p.clipId = kClipUnknown;
}

void FramePlan::popClip() {
    Surface& s = current();
    if (!s.clips.empty()) s.clips.pop_back();
    // The enclosing clip may be listed a second time under a new index. Batches still join across
    // it, since append compares scissors by their boxes and not by index.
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
    // Takes what pendingClip returned, kNoClip or an index into the present clipBoxes. An index
    // means nothing once that list has been emptied or swapped away.
    if (clip == kNoClip) return {};
    return {true, _p.clipBoxes[static_cast<std::size_t>(clip)]};
}

// --- a flush ---------------------------------------------------------------------

void FramePlan::flush(PlanExecutor& ex) {
    // Leaves the surface's drawn flag alone, so an empty flush does not stop the next one from
    // folding a veil or using the kept picture.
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
        // The quads stay in _p and later flushes add to them, until drawChanged sees the whole
        // frame at once.
        if (!target) return;
        _changedFrame = false;
        _stats.redrawnPixels = std::uint64_t(s.info.width) * std::uint64_t(s.info.height);
        _stats.redrawnBoxes = 1;
        // The back-end did not clear this frame, as drawsOnKeptPixels told it not to, so the old
        // pixels go now. Nothing of the frame is lost: its earlier flushes on the window only
        // waited.
        ex.clearBoxes(s.info.clear, {PixelBox{0, 0, s.info.width, s.info.height}});
    }
    drawAll(ex);
}

void FramePlan::finishFrame(PlanExecutor& ex) {
    // Surfaces left open are closed from the top down, each flushed before its pop would drop its
    // quads.
    while (_surfaces.size() > 1) {
        flush(ex);
        popSurface();
    }
    if (_changedFrame)
        drawChanged(ex);
    else
        flush(ex);
    // Must come before recordShown, which moves this frame's entries to the front of _shown, where
    // the previous frame's still are.
    noteWindowChange(ex);
    recordShown();
}

// What this flush draws, as the stages leave it.
void FramePlan::drawAll(PlanExecutor& ex) {
    Surface& s = current();
    // Folding darkens the colours of this flush alone. Pixels from an earlier flush would stay
    // bright, so once the surface has been drawn on, a veil is drawn as a quad.
    _veil = s.drawn ? 0 : veilToFold(s);
    if (_recording && _surfaces.size() == 1) {
        buildEntries(s);
        _frameEntries.insert(_frameEntries.end(), _entries.begin(), _entries.end());
        // The first flush decides the frame's veil; later ones have none, as the surface is drawn
        // by then.
        if (!_frameVeilSet) _frameVeil = _veil;
        _frameVeilSet = true;
    }
    // The kept picture is laid over the whole surface, so it may only come first. drawKept can
    // return false after drawing into that picture and changing _order, which is why
    // findVisibleOfAll follows.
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
    // The candidate points at this copy, so the caller's q must outlive c. With five quads
    // pending, last is 4 and the veil's corners are vertices 16 to 19.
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
    // The veil itself is tested first, sparing the occlusion pass on a flush that has none.
    if (veilOver(s, c, q) == 0) return 0;
    _darkens.resize(_p.pending.size());
    for (std::size_t i = 0; i < _p.pending.size(); ++i) {
        const Pending& p = _p.pending[i];
        _darkens[i] = darkensWithTint(p.key.kind == BatchKey::Kind::Color, customProgram(p.key), p.key.blend, p.solid);
    }
    c.darkens = &_darkens;
    findVisibleOfAll();
    // Without the stage the pass was not run, and its results would belong to other quads.
    if (_options.has(RenderStage::Occlude)) c.visible = &_occlusion.visible();
    return engine::veilToFold(c);
}

void FramePlan::findVisible(const std::vector<std::uint32_t>& order) {
    _visibleOfAll = false;
    // Results are stored by position in order, while touched, covers and cuttable are indexed by
    // pending quad. Whoever reads visible()[k] must use the same order.
    if (_options.has(RenderStage::Occlude))
        _occlusion.runOver(order, _p.touched, _p.covers, _p.cuttable, _options.has(RenderStage::Interiors));
}

void FramePlan::findVisibleOfAll() {
    if (_visibleOfAll) return;  // a veil's test just found it
    _order.resize(_p.pending.size());
    for (std::size_t i = 0; i < _order.size(); ++i) _order[i] = static_cast<std::uint32_t>(i);
    findVisible(_order);
    // Set after findVisible, which clears it for orders that may hold only some of the quads.
    _visibleOfAll = true;
}

// --- drawing what shows ----------------------------------------------------------

void FramePlan::append(PlanExecutor& ex, const BatchKey& key, const Scissor& scissor, const Vertex* v,
                       std::size_t quads) {
    // The limit keeps vertex numbers within 16 bits: 16384 quads are 65536 vertices, numbered 0 to
    // 65535. One quad more starts a new draw.
    const bool joins = _batching && _batchKey == key && _batchScissor == scissor &&
                       _batch.size() + quads * 4 <= kMaxQuads * 4;
    if (!joins) {
        drawBatch(ex);
        _batching = true;
        _batchKey = key;
        _batchScissor = scissor;
    }
    // Only the vertices added now are darkened below; those before them in the batch already were.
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
        // Colour quads leave the last picture standing: pictures A, A, a colour quad, then B count
        // one switch.
        if (_statTexture && _statTexture != name) ++_stats.textureSwitches;
        _statTexture = name;
    }
    _batch.clear();
}

void FramePlan::countFill(const Pending& p, const PixelBox& b) {
    // An unbounded box has no area worth counting.
    if (b == kEverywhere) return;
    (blended(p.key) ? _stats.blendedPixels : _stats.opaquePixels) += static_cast<std::uint64_t>(b.area());
}

void FramePlan::warmUp(PlanExecutor& ex, const Pending& p, const Vertex* v, const PixelBox& touched) {
    if (_warmedThisFrame) return;  // one new state a frame
    const Surface& s = current();
    // The pixel is taken inside the surface, the quad's box and its clip, where the quads hiding
    // it will paint. A box starting at 40, 12 gives the pixel from 40, 12 to 41, 13.
    PixelBox pixel = touched.intersect({0, 0, s.info.width, s.info.height});
    if (p.clip != kNoClip) pixel = pixel.intersect(_p.clipBoxes[static_cast<std::size_t>(p.clip)]);
    if (pixel.empty()) return;
    // When the executor draws nothing, the next hidden quad may still try this frame.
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
        // At scale 2, a quad from 10 to 20 touches pixels 20 to 40; its piece 20 to 30 keeps the
        // left edge 10 and ends at 15. The clamp stops a pixel edge from reaching outside the
        // quad.
        const WorldBox part{b.x0 > t.x0 ? std::clamp(float(b.x0) / scale.sx, w.x0, w.x1) : w.x0,
                            b.y0 > t.y0 ? std::clamp(float(b.y0) / scale.sy, w.y0, w.y1) : w.y0,
                            b.x1 < t.x1 ? std::clamp(float(b.x1) / scale.sx, w.x0, w.x1) : w.x1,
                            b.y1 < t.y1 ? std::clamp(float(b.y1) / scale.sy, w.y0, w.y1) : w.y1};
        if (part.x0 >= part.x1 || part.y0 >= part.y1) return false;
        out = cropQuad(q, part);
        return true;
    };
    if (!within) {
        // The quads as the whole surface draws them.
        _batching = false;
        for (std::size_t k = from; k < to; ++k) {
            const std::size_t i = order[k];
            if (_veil && i + 1 == _p.pending.size()) continue;  // taken into the colours below
            const Vertex* v = _p.vertices.data() + i * 4;
            const Pending& p = _p.pending[i];
            const OcclusionPass::Visible all{};
            const OcclusionPass::Visible& vis = occlude ? _occlusion.visible()[k] : all;
            if (vis.hidden) {
                warmUp(ex, p, v, _p.touched[i]);
                continue;
            }
            const Scissor scissor = clipScissor(p.clip);
            if (vis.count == 0) {  // as submitted
                append(ex, p.key, scissor, v, 1);
                ++_stats.quads;
                countFill(p, _p.touched[i]);
                continue;
            }
            const Quad q{v[0], v[1], v[2], v[3]};
            for (std::uint32_t n = vis.first; n < vis.first + vis.count; ++n) {
                const PixelBox& b = _occlusion.pieces()[n];
                Quad part;
                if (!piece(q, _p.touched[i], b, part)) continue;
                // Passes the part as an array of four vertices, so Quad must hold its corners in a
                // row, bl first.
                append(ex, p.key, scissor, &part.bl, 1);
                ++_stats.quads;
                countFill(p, b);
            }
        }
        drawBatch(ex);
        _batching = false;
        return;
    }
    // Inside the disjoint boxes only, as the whole surface draws there: each
    // box's quads in their order, scissored to it, save those wholly inside
    // it, which need no scissor of their own. No pixel lies in two boxes, so
    // the boxes' sequences may be interleaved at will: they are, so that
    // quads of one state in different boxes (sparkles each in a box of its
    // own) join one draw.
    _boxItems.clear();
    // Box j owns the items from _boxStarts[j] up to _boxStarts[j + 1]. Boxes with 3, 0 and 2 items
    // give 0, 3, 3, 5.
    _boxStarts.assign(1, 0);
    for (const PixelBox& box : *within) {
        for (std::size_t k = from; k < to; ++k) {
            const std::size_t i = order[k];
            if (_veil && i + 1 == _p.pending.size()) continue;
            const Pending& p = _p.pending[i];
            const OcclusionPass::Visible all{};
            const OcclusionPass::Visible& vis = occlude ? _occlusion.visible()[k] : all;
            if (vis.hidden) continue;
            const PixelBox& t = _p.touched[i];
            const Scissor clip = clipScissor(p.clip);
            const PixelBox inside = clip.on ? clip.box.intersect(box) : box;
            if (inside.intersect(t).empty()) continue;
            auto item = [&](const PixelBox& drawn, std::int32_t n) {
                // Keeping the quad's own clip here lets it share a draw with quads of other boxes;
                // a scissor cut to the box would part them.
                if (box.contains(drawn))
                    _boxItems.push_back({std::uint32_t(k), n, clip, drawn});
                else
                    _boxItems.push_back({std::uint32_t(k), n, {true, inside}, drawn.intersect(inside)});
            };
            if (vis.count == 0) {
                item(t, -1);
                continue;
            }
            for (std::uint32_t n = vis.first; n < vis.first + vis.count; ++n)
                if (!_occlusion.pieces()[n].intersect(inside).empty()) item(_occlusion.pieces()[n], std::int32_t(n));
        }
        _boxStarts.push_back(_boxItems.size());
    }
    const std::size_t boxes = within->size();
    _boxNext.assign(_boxStarts.begin(), _boxStarts.end() - 1);
    _batching = false;
    // One item is taken on every turn, even when its piece comes out empty and is skipped, so the
    // count reaches zero just as the boxes run out.
    for (std::size_t left = _boxItems.size(); left > 0; --left) {
        // The box whose next quad joins the batch, else the one whose next
        // quad comes first in the frame.
        std::size_t pick = boxes;
        for (std::size_t j = 0; j < boxes && _batching; ++j) {
            if (_boxNext[j] == _boxStarts[j + 1]) continue;
            const BoxItem& it = _boxItems[_boxNext[j]];
            if (it.scissor == _batchScissor && _p.pending[order[it.k]].key == _batchKey) pick = j;
            if (pick < boxes) break;
        }
        // If box 0 waits at position 7 and box 1 at position 3, box 1 goes next. Within a box the
        // order never changes, which is what blending needs.
        if (pick == boxes)
            for (std::size_t j = 0; j < boxes; ++j)
                if (_boxNext[j] < _boxStarts[j + 1] &&
                    (pick == boxes || _boxItems[_boxNext[j]].k < _boxItems[_boxNext[pick]].k))
                    pick = j;
        const BoxItem& it = _boxItems[_boxNext[pick]++];
        const std::size_t i = order[it.k];
        const Pending& p = _p.pending[i];
        const Vertex* v = _p.vertices.data() + i * 4;
        if (it.piece < 0) {
            append(ex, p.key, it.scissor, v, 1);
        } else {
            const Quad q{v[0], v[1], v[2], v[3]};
            Quad part;
            if (!piece(q, _p.touched[i], _occlusion.pieces()[std::size_t(it.piece)], part)) continue;
            append(ex, p.key, it.scissor, &part.bl, 1);
        }
        ++_stats.quads;
        // Counts the part inside the box, not the whole quad, which may come up again in another
        // box.
        countFill(p, it.fill);
    }
    drawBatch(ex);
    _batching = false;
}

}  // namespace engine
