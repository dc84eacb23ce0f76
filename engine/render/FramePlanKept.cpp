// What lasts from frame to frame: the kept picture of the still layers, and
// what the window showed, so a frame draws again only where it changed
// (FramePlan.h).
#include "engine/render/FramePlan.h"

#include <algorithm>

#include "engine/render/FramePlanParts.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"

namespace engine {

using namespace planparts;

// --- layers kept from frame to frame ----------------------------------------------

void FramePlan::buildEntries(const Surface& s) {
    const PixelBox whole{0, 0, s.info.width, s.info.height};
    const auto screen = static_cast<std::uint64_t>(whole.area());
    // Which of them later ones hide: what the window shows does not depend on those.
    const bool occlude = _options.has(RenderStage::Occlude);
    if (occlude) findVisibleOfAll();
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
        e.hidden = occlude && _occlusion.visible()[i].hidden;
    }
}

bool FramePlan::drawKept(PlanExecutor& ex) {
    const Surface& s = current();
    const PixelBox whole{0, 0, s.info.width, s.info.height};
    // (The entries were built for this flush when the frame is recorded.)
    if (!(_recording && _surfaces.size() == 1)) buildEntries(s);
    const KeptSurface ks{s.info.width, s.info.height, s.info.worldWidth, s.info.worldHeight, s.info.clear,
                         s.info.cleared};
    // A picture copied from the window holds the window's rounding: captures
    // and targets draw their own, as they would without it.
    if (!s.info.window && _keptFromWindow) return false;
    const KeptLayers::Plan& plan = _keptLayers.plan(_entries, ks, s.info.window);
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
    if (plan.prepare || plan.build) _prefix.clear();  // the picture is drawn over
    if (plan.prepare) {
        if (!ex.makeKeptPicture(s.info.width, s.info.height)) {
            _keptLayers.drop();
            return false;
        }
        _keptFromWindow = false;
        ex.beginKept(plan.prepareFrom == 0, s.info.clear);
        keptOrder();
        _intoKept = true;
        drawVisible(ex, _order, plan.prepareFrom, plan.prepareTo, nullptr);
        _intoKept = false;
        ex.endKept();
        return false;
    }
    bool copied = false;
    if (plan.build) {
        if (!ex.makeKeptPicture(s.info.width, s.info.height)) {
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
            ex.beginKept(true, s.info.clear);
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
    bool fullAlpha = s.info.clear.a >= 1;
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
    if (!opaqueUnder && !again.empty()) ex.clearBoxes(s.info.clear, again);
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
    const float w = s.info.worldWidth, h = s.info.worldHeight;
    const Color4B white = underVeil({255, 255, 255, 255}, veil);
    const Vertex corners[4] = {Vertex{0, 0, white, 0, 0}, Vertex{w, 0, white, 1, 0}, Vertex{0, h, white, 0, 1},
                               Vertex{w, h, white, 1, 1}};
    append(ex, {BatchKey::Kind::Kept, 0, nullptr, BlendFunc::OPAQUE}, {}, corners, 1);
    ++_stats.quads;
    _stats.opaquePixels += static_cast<std::uint64_t>(s.info.width) * static_cast<std::uint64_t>(s.info.height);
    drawBatch(ex);
    _batching = false;
}

// --- only what changed ---------------------------------------------------------

// The window keeps what it showed `age` frames ago: drawn again only inside
// the boxes of quads new, moved, changed or gone since that show in their
// frame (and of render targets' pictures, which change under their quads),
// as every layer draws there; all of it when much changed or the surface is
// not the one kept.
bool FramePlan::sameSurface(const KeptSurface& a, const KeptSurface& b) {
    return a.width == b.width && a.height == b.height && a.worldWidth == b.worldWidth &&
           a.worldHeight == b.worldHeight && a.clear.r == b.clear.r && a.clear.g == b.clear.g &&
           a.clear.b == b.clear.b && a.clear.a == b.clear.a;
}

void FramePlan::differingBoxes(const std::vector<KeptEntry>& now, const std::vector<KeptEntry>& then,
                               std::vector<int>& map, const PlanExecutor& ex, const PixelBox& whole,
                               std::vector<PixelBox>& out) {
    // A quad hidden in its frame changed none of that frame's pixels: one
    // new or moved under a cover, or gone from under one, adds no box.
    auto add = [&](const KeptEntry& e) {
        if (e.hidden) return;
        if (const PixelBox b = e.touched.intersect(whole); !b.empty()) out.push_back(b);
    };
    _keptLayers.match(now, then, map);
    std::vector<bool> seen(then.size(), false);
    for (std::size_t i = 0; i < now.size(); ++i) {
        // A render target's picture may have changed under the same quad.
        const bool target = now[i].texture && ex.isTargetTexture(now[i].texture);
        if (map[i] < 0 || target) add(now[i]);
        if (map[i] >= 0) seen[std::size_t(map[i])] = true;
    }
    for (std::size_t k = 0; k < then.size(); ++k)
        if (!seen[k]) add(then[k]);
}

void FramePlan::drawChanged(PlanExecutor& ex) {
    Surface& s = current();
    const PixelBox whole{0, 0, s.info.width, s.info.height};
    const double screen = double(whole.area());
    _veil = _p.pending.empty() ? 0 : veilToFold(s);
    buildEntries(s);
    _frameVeil = _veil;
    // (What was shown is forgotten when pictures went during the frame: their
    // names may have come back for others.)
    if (std::size_t(s.info.pixelsAge) > _shown.size()) {
        _shown.assign(std::size_t(s.info.pixelsAge), Shown{});
        _shown.back().veil = std::uint8_t(_veil + 1);  // differs: all of it is drawn
    }
    const Shown& then = _shown[std::size_t(s.info.pixelsAge) - 1];
    const KeptSurface now{s.info.width, s.info.height, s.info.worldWidth, s.info.worldHeight, s.info.clear,
                          s.info.cleared};
    bool all = then.veil != _veil || !sameSurface(then.surface, now);
    _changed.clear();
    _opaqueUnder = false;  // something opaque over the whole surface writes every pixel first: no clear
    for (std::size_t i = 0; i < _p.pending.size() && !_opaqueUnder; ++i) _opaqueUnder = _p.covers[i].contains(whole);
    _under = all ? 0 : stillUnder(ex);
    if (!all) {
        differingBoxes(_entries, then.entries, _toShown, ex, whole, _changed);
        all = double(changedRegion(_changed, s.info.width, s.info.height)) > kMostChanged * screen;
    }
    // The first layers from the kept picture, or made into it on a frame
    // drawn whole once they stayed the same.
    std::size_t under = all ? 0 : _under;
    if (_prefixWait > 0) --_prefixWait;
    if (!all && under == 0 && _changed.size() >= kPrefixBoxes && _prefixWait == 0 && !_veil &&
        _options.has(RenderStage::Retain) && ex.canKeep()) {
        // Only unblended pictures: drawn on their own into the picture, their
        // pixels are the window's.
        std::size_t build = 0;
        while (build < _entries.size() && _toShown[build] == int(build) && _entries[build].texture &&
               _entries[build].blend == BlendFunc::OPAQUE && !ex.isTargetTexture(_entries[build].texture))
            ++build;
        if (build < _entries.size() && build > 0 && buildPrefix(ex, build)) under = build;
    }
    if (all) {
        _stats.redrawnPixels = std::uint64_t(whole.area());
        _stats.redrawnBoxes = 1;
        ex.clearBoxes(s.info.clear, {whole});
        if (!_p.pending.empty()) {
            const bool kept = _options.has(RenderStage::Retain) && ex.canKeep() && !s.drawn && drawKept(ex);
            if (!kept) {
                findVisibleOfAll();
                drawVisible(ex, _order, 0, _order.size(), nullptr);
            }
        }
    } else if (!_changed.empty()) {
        for (const PixelBox& b : _changed) _stats.redrawnPixels += std::uint64_t(b.area());
        _stats.redrawnBoxes = std::uint32_t(_changed.size());
        findVisibleOfAll();
        if (under > 0) {
            drawPrefix(ex, _changed);
        } else if (!_opaqueUnder) {
            ex.clearBoxes(s.info.clear, _changed);
        }
        drawVisible(ex, _order, under, _order.size(), &_changed);
    }
    _frameEntries.swap(_entries);  // what the window shows now (no copy)
    s.drawn = true;
    _veil = 0;
    clearPending();
}

// --- boxes by what they cost -----------------------------------------------------

namespace {
// (Inline: weighed for every quad and box of every frame.)
inline bool overlap(const PixelBox& a, const PixelBox& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}
inline long long overlapArea(const PixelBox& a, const PixelBox& b) {
    const int w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0), h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return w > 0 && h > 0 ? static_cast<long long>(w) * h : 0;
}

PixelBox unite(const PixelBox& a, const PixelBox& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Drawn once each, so no two may share a pixel: overlapping ones become one.
void uniteOverlapping(std::vector<PixelBox>& boxes) {
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            if (overlap(boxes[i], boxes[j])) {
                boxes[i] = unite(boxes[i], boxes[j]);
                boxes.erase(boxes.begin() + std::ptrdiff_t(j));
                j = i;  // it grew: all of them again
            }
}

// Many small movers (pollen, sparkles): the tiles they touch, as rows of
// tiles joined where the rows below match, so the region stays close to
// what moved and takes a few dozen boxes.
void tilesOf(std::vector<PixelBox>& boxes, int width, int height, std::size_t most) {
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
        if (out.size() <= most || tile >= std::max(width, height)) {
            boxes.swap(out);
            return;
        }
    }
}
}  // namespace

// What drawing the frame again inside a box costs, in blended pixels: its
// clear, a draw call for each run of one state among the quads that cross
// its edge (scissored to it; those wholly inside join the runs of other
// boxes), and the pixels of the quads in it. Only the quads that cross a
// box's edge or are large are weighed: the small ones inside cost the same
// whichever boxes hold them.
double FramePlan::boxCost(const PixelBox& b, double* draws) const {
    // Its clear; or its pixels copied from the kept picture, one draw for all boxes.
    double cost = _under > 0 || _opaqueUnder ? 0 : kDrawCallPixels;
    double fill = _under > 0 || !_opaqueUnder ? kOpaquePixel * double(b.area()) : 0;
    std::uint32_t run = ~0u;
    for (const CostQuad& q : _costQuads) {
        if (q.index < _under) continue;  // in the copy
        const long long in = overlapArea(q.touched, b);
        if (in == 0) continue;
        fill += q.pixel * double(in);
        if (b.contains(q.touched)) continue;
        if (q.run != run) cost += kDrawCallPixels;
        run = q.run;
    }
    if (draws) *draws = cost;
    return cost + fill;
}

// How many of this frame's first quads the kept picture holds as they are
// (0: none it can stand for).
std::size_t FramePlan::stillUnder(PlanExecutor& ex) {
    const Surface& s = current();
    const KeptSurface now{s.info.width, s.info.height, s.info.worldWidth, s.info.worldHeight, s.info.clear,
                          s.info.cleared};
    if (_prefix.empty() || _veil || !ex.canKeep() || _prefix.size() >= _entries.size() ||
        now.width != _prefixSurface.width || now.height != _prefixSurface.height ||
        now.worldWidth != _prefixSurface.worldWidth || now.worldHeight != _prefixSurface.worldHeight ||
        !(now.clear.r == _prefixSurface.clear.r && now.clear.g == _prefixSurface.clear.g &&
          now.clear.b == _prefixSurface.clear.b && now.clear.a == _prefixSurface.clear.a))
        return 0;
    for (std::size_t i = 0; i < _prefix.size(); ++i)
        if (!_entries[i].sameAs(_prefix[i])) {
            _prefix.clear();
            return 0;
        }
    return _prefix.size();
}

// The first `count` quads (unblended) alone into the kept picture; false
// when it cannot be made.
bool FramePlan::buildPrefix(PlanExecutor& ex, std::size_t count) {
    const Surface& s = current();
    _prefixWait = kPrefixEvery;
    _keptLayers.drop();  // the kept picture holds these from now on
    if (!ex.makeKeptPicture(s.info.width, s.info.height)) return false;
    _keptFromWindow = false;
    ex.beginKept(true, s.info.clear);
    _order.resize(count);
    for (std::size_t i = 0; i < count; ++i) _order[i] = static_cast<std::uint32_t>(i);
    findVisible(_order);  // hidden only by what the picture holds too
    _intoKept = true;
    drawVisible(ex, _order, 0, count, nullptr);
    _intoKept = false;
    ex.endKept();
    _prefix.assign(_entries.begin(), _entries.begin() + std::ptrdiff_t(count));
    _prefixSurface = {s.info.width, s.info.height, s.info.worldWidth, s.info.worldHeight, s.info.clear, s.info.cleared};
    findVisibleOfAll();
    return true;
}

// The kept picture inside each box, unblended, texel for pixel: boxes on
// whole pixels with a nearest picture are exact, so no scissor and one draw.
void FramePlan::drawPrefix(PlanExecutor& ex, const std::vector<PixelBox>& boxes) {
    const Surface& s = current();
    drawBatch(ex);
    _batching = false;
    const PixelScale scale = s.scale();
    const float w = float(s.info.width), h = float(s.info.height);
    const Color4B white{255, 255, 255, 255};
    const BatchKey kept{BatchKey::Kind::Kept, 0, nullptr, BlendFunc::OPAQUE};
    for (const PixelBox& b : boxes) {
        const float x0 = float(b.x0) / scale.sx, x1 = float(b.x1) / scale.sx;
        const float y0 = float(b.y0) / scale.sy, y1 = float(b.y1) / scale.sy;
        const Vertex corners[4] = {Vertex{x0, y0, white, float(b.x0) / w, float(b.y0) / h},
                                   Vertex{x1, y0, white, float(b.x1) / w, float(b.y0) / h},
                                   Vertex{x0, y1, white, float(b.x0) / w, float(b.y1) / h},
                                   Vertex{x1, y1, white, float(b.x1) / w, float(b.y1) / h}};
        append(ex, kept, {}, corners, 1);
        ++_stats.quads;
        _stats.opaquePixels += static_cast<std::uint64_t>(b.area());
    }
    drawBatch(ex);
    _batching = false;
}

long long FramePlan::changedRegion(std::vector<PixelBox>& boxes, int width, int height) {
    if (boxes.size() > kMostBoxes)
        tilesOf(boxes, width, height, kMostBoxes);
    else
        uniteOverlapping(boxes);
    // The quads weighed (boxCost), with the runs of one state among them.
    const PixelBox whole{0, 0, width, height};
    const bool occlude = _options.has(RenderStage::Occlude);
    _costQuads.clear();
    PixelBox around = boxes.empty() ? PixelBox{} : boxes.front();
    for (const PixelBox& b : boxes) around = unite(around, b);
    for (std::size_t i = 0; i < _p.pending.size(); ++i) {
        if ((occlude && _occlusion.visible()[i].hidden) || (_veil && i + 1 == _p.pending.size())) continue;
        const PixelBox t = _p.touched[i].intersect(whole);
        if (t.empty() || !overlap(t, around)) continue;
        bool weighed = t.area() >= kLargeQuad;
        for (std::size_t k = 0; k < boxes.size() && !weighed; ++k)
            weighed = overlap(boxes[k], t) && !boxes[k].contains(t);
        if (!weighed) continue;
        const Pending& p = _p.pending[i];
        const bool joins = !_costQuads.empty() && _p.pending[_costQuads.back().index].key == p.key &&
                           _p.pending[_costQuads.back().index].clip == p.clip;
        _costQuads.push_back({t, blended(p.key) ? 1.0 : kOpaquePixel,
                              joins ? _costQuads.back().run : std::uint32_t(_costQuads.size()), std::uint32_t(i)});
    }
    // Two boxes become the one round them (and what else that overlaps)
    // where that costs less, the best such merge first, until none does.
    const std::size_t n = boxes.size();
    std::vector<double> cost(n), draws(n);
    std::vector<bool> alive(n, true);
    for (std::size_t i = 0; i < n; ++i) cost[i] = boxCost(boxes[i], &draws[i]);
    std::vector<std::size_t> absorbed;
    auto mergeOf = [&](std::size_t i, std::size_t j, PixelBox& u, double& before) {
        u = unite(boxes[i], boxes[j]);
        // Every pixel it adds is at least cleared or written unblended, and
        // at most the two boxes' draws are spared: far apart, the two are
        // cheaper (what else it would take in aside).
        if (kOpaquePixel * double(u.area() - boxes[i].area() - boxes[j].area()) >= draws[i] + draws[j]) return -1.0;
        absorbed.assign({i, j});
        for (bool grew = true; grew;) {
            grew = false;
            for (std::size_t k = 0; k < n; ++k)
                if (alive[k] && overlap(u, boxes[k]) &&
                    std::find(absorbed.begin(), absorbed.end(), k) == absorbed.end()) {
                    u = unite(u, boxes[k]);
                    absorbed.push_back(k);
                    grew = true;
                }
        }
        before = 0;
        for (std::size_t k : absorbed) before += cost[k];
        if (kOpaquePixel * double(u.area()) >= before) return -1.0;
        return before - boxCost(u);
    };
    // Each box's best partner after it, kept as boxes merge.
    std::vector<double> gain(n * n, 0), rowGain(n, 0);
    std::vector<bool> known(n * n, false);
    std::vector<std::size_t> rowBest(n, n);
    auto pairGain = [&](std::size_t i, std::size_t j) {
        if (!known[i * n + j]) {
            PixelBox u;
            double before;
            gain[i * n + j] = mergeOf(i, j, u, before);
            known[i * n + j] = true;
        }
        return gain[i * n + j];
    };
    auto findRowBest = [&](std::size_t i) {
        rowGain[i] = 0;
        rowBest[i] = n;
        for (std::size_t j = i + 1; j < n; ++j)
            if (alive[j] && pairGain(i, j) > rowGain[i]) rowGain[i] = gain[i * n + j], rowBest[i] = j;
    };
    for (std::size_t i = 0; i < n; ++i) findRowBest(i);
    for (;;) {
        std::size_t bi = n;
        for (std::size_t i = 0; i < n; ++i)
            if (alive[i] && rowBest[i] < n && (bi == n || rowGain[i] > rowGain[bi])) bi = i;
        if (bi == n) break;
        const std::size_t bj = rowBest[bi];
        PixelBox u;
        double before;
        if (mergeOf(bi, bj, u, before) <= 0) {  // others it overlaps now changed it
            gain[bi * n + bj] = -1;
            findRowBest(bi);
            continue;
        }
        for (std::size_t k : absorbed) alive[k] = false;
        alive[bi] = true;
        boxes[bi] = u;
        cost[bi] = boxCost(u, &draws[bi]);
        for (std::size_t k = 0; k < n; ++k) known[std::min(k, bi) * n + std::max(k, bi)] = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (!alive[i]) continue;
            if (i == bi || rowBest[i] == n || !alive[rowBest[i]] || rowBest[i] == bi)
                findRowBest(i);
            else if (i < bi && pairGain(i, bi) > rowGain[i])
                rowGain[i] = gain[i * n + bi], rowBest[i] = bi;
        }
    }
    std::size_t kept = 0;
    long long area = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (alive[i]) {
            area += boxes[i].area();
            boxes[kept++] = boxes[i];
        }
    boxes.resize(kept);
    return area;
}

void FramePlan::recordShown() {
    if (!_recording) return;
    const Surface& s = _surfaces.front();
    Shown shown{std::move(_frameEntries),
                {s.info.width, s.info.height, s.info.worldWidth, s.info.worldHeight, s.info.clear, s.info.cleared},
                _frameVeil};
    if (_shown.size() == kShownFrames) _shown.pop_back();
    _shown.insert(_shown.begin(), std::move(shown));
    _frameEntries.clear();
    _recording = false;
}

}  // namespace engine
