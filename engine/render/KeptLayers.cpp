#include "engine/render/KeptLayers.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
// The copy costs about one surface of unblended fill, so a picture is kept
// only of layers that cost clearly more, and used only while the boxes
// drawn again stay small.
constexpr double kWorthSurfaces = 1.5;  // fill of what a new picture would hold
constexpr double kNewDirty = 0.25;      // a new picture leaves at most this share to draw again
constexpr double kReuseDirty = 0.5;     // an older one is used while at most this share is
// A usable picture is made again only when that spares at least this share
// of the surface drawn again each frame: the frame that makes one draws all
// the still layers, and a tap that changes a small box should not cost that.
constexpr double kRemakeGain = 0.25;
// Drawn into the picture beneath a cover each frame: fill of at most this
// many surfaces (blended pixels twice), and only while what moves over the
// cover is small (a loading picture's dots, not a fading veil).
constexpr double kBeneathFill = 0.5;
constexpr double kBeneathMoving = 0.25;
constexpr int kStillFrames = 2;         // the same in this many frames before: kept
constexpr std::size_t kMaxBoxes = 64;   // more moving things: one box round them all
constexpr long long kCheapGrowth = 1024;  // pixels: less than what another pass costs

bool sameVertex(const Vertex& a, const Vertex& b) {
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a;
}

bool sameSize(const KeptSurface& a, const KeptSurface& b) {
    return a.width == b.width && a.height == b.height && a.worldWidth == b.worldWidth &&
           a.worldHeight == b.worldHeight;
}

bool sameClear(const KeptSurface& a, const KeptSurface& b) {
    return a.cleared && b.cleared && a.clear.r == b.clear.r && a.clear.g == b.clear.g && a.clear.b == b.clear.b &&
           a.clear.a == b.clear.a;
}

bool readsDestinationAlpha(const BlendFunc& b) {
    constexpr std::uint32_t kDstAlpha = 0x0304, kOneMinusDstAlpha = 0x0305, kSaturate = 0x0308;
    for (std::uint32_t f : {b.src, b.dst})
        if (f == kDstAlpha || f == kOneMinusDstAlpha || f == kSaturate) return true;
    return false;
}

PixelBox unite(const PixelBox& a, const PixelBox& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}
}  // namespace

bool KeptEntry::sameAs(const KeptEntry& o) const {
    return texture == o.texture && program.get() == o.program.get() && programVersion == o.programVersion &&
           blend == o.blend && clipped == o.clipped && (!clipped || clip == o.clip) && sameVertex(quad.bl, o.quad.bl) &&
           sameVertex(quad.br, o.quad.br) && sameVertex(quad.tl, o.quad.tl) && sameVertex(quad.tr, o.quad.tr);
}

std::uint64_t KeptEntry::hash() const {
    std::uint64_t h = mix(texture, reinterpret_cast<std::uintptr_t>(program.get()));
    h = mix(h, programVersion);
    h = mix(h, (std::uint64_t(blend.src) << 32) | blend.dst);
    for (const Vertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
        std::uint32_t bits[4];
        std::memcpy(&bits[0], &v->x, 4);
        std::memcpy(&bits[1], &v->y, 4);
        std::memcpy(&bits[2], &v->u, 4);
        std::memcpy(&bits[3], &v->v, 4);
        h = mix(h, (std::uint64_t(bits[0]) << 32) | bits[1]);
        h = mix(h, (std::uint64_t(bits[2]) << 32) | bits[3]);
        h = mix(h, (std::uint64_t(v->color.r) << 24) | (std::uint64_t(v->color.g) << 16) |
                       (std::uint64_t(v->color.b) << 8) | v->color.a);
    }
    return h;
}

void KeptLayers::forget() {
    _kept.clear();
    _beneath.clear();
    _last.clear();
    _lastStill.clear();
}

void KeptLayers::match(const std::vector<KeptEntry>& entries, const std::vector<KeptEntry>& reference,
                       std::vector<int>& out) {
    out.assign(entries.size(), -1);
    _index.resize(reference.size());
    for (std::size_t i = 0; i < reference.size(); ++i) _index[i] = {reference[i].hash(), int(i)};
    std::sort(_index.begin(), _index.end());
    int next = 0;  // matches keep their order
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::uint64_t h = entries[i].hash();
        auto it = std::lower_bound(_index.begin(), _index.end(), std::pair<std::uint64_t, int>{h, next});
        for (; it != _index.end() && it->first == h; ++it)
            if (entries[i].sameAs(reference[std::size_t(it->second)])) {
                out[i] = it->second;
                next = it->second + 1;
                break;
            }
    }
}

long long KeptLayers::merge(std::vector<PixelBox>& boxes) const {
    if (boxes.size() > kMaxBoxes) {
        PixelBox all = boxes[0];
        for (const PixelBox& b : boxes) all = unite(all, b);
        boxes.assign(1, all);
    }
    // Drawn once each, so no two may share a pixel: overlapping ones become one.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size() && !merged; ++j)
                if (!boxes[i].intersect(boxes[j]).empty()) {
                    boxes[i] = unite(boxes[i], boxes[j]);
                    boxes.erase(boxes.begin() + std::ptrdiff_t(j));
                    merged = true;
                }
        if (!merged && boxes.size() > 1) {
            // Too many, or two so close that one box costs less than two
            // passes: the two that grow least by becoming one.
            std::size_t bi = 0, bj = 1;
            long long best = -1;
            for (std::size_t i = 0; i < boxes.size(); ++i)
                for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                    const long long grow = unite(boxes[i], boxes[j]).area() - boxes[i].area() - boxes[j].area();
                    if (best < 0 || grow < best) best = grow, bi = i, bj = j;
                }
            if (boxes.size() <= kMaxDirty && best > kCheapGrowth) break;
            boxes[bi] = unite(boxes[bi], boxes[bj]);
            boxes.erase(boxes.begin() + std::ptrdiff_t(bj));
            merged = true;
        }
    }
    long long area = 0;
    for (const PixelBox& b : boxes) area += b.area();
    return area;
}

const KeptLayers::Plan& KeptLayers::plan(const std::vector<KeptEntry>& entries, const KeptSurface& surface,
                                         bool window) {
    _plan.build = _plan.reuse = _plan.prepare = false;
    _plan.tail = entries.size();
    _plan.kept.clear();
    _plan.dirty.clear();
    const PixelBox whole{0, 0, surface.width, surface.height};
    const double screen = double(whole.area());
    // Blending that reads the destination's alpha could differ between the
    // kept picture and a surface without alpha.
    for (const KeptEntry& e : entries)
        if (readsDestinationAlpha(e.blend)) {
            forget();
            return _plan;
        }
    auto addBox = [&](std::vector<PixelBox>& to, const KeptEntry& e) {
        const PixelBox b = e.touched.intersect(whole);
        if (!b.empty()) to.push_back(b);
    };
    // Under a cover drawn over everything the copy would not show.
    auto coveredFrom = [&](std::size_t from) {
        for (std::size_t i = from; i < entries.size(); ++i)
            if (entries[i].coversSurface) return true;
        return false;
    };

    // Where this frame differs from the kept picture: what is new, moved or
    // gone below the last kept quad. What comes after it is drawn over the
    // copy as it is.
    long long keptDirty = -1;
    bool covered = false;
    if (!_kept.empty() && sameSize(surface, _keptSurface) && (_keptCovers || sameClear(surface, _keptSurface))) {
        match(entries, _kept, _toKept);
        std::size_t tail = 0;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (_toKept[i] >= 0) tail = i + 1;
        _keptSeen.assign(_kept.size(), false);
        _boxes.clear();
        for (std::size_t i = 0; i < tail; ++i)
            if (_toKept[i] < 0)
                addBox(_boxes, entries[i]);
            else
                _keptSeen[std::size_t(_toKept[i])] = true;
        for (std::size_t k = 0; k < _kept.size(); ++k)
            if (!_keptSeen[k]) addBox(_boxes, _kept[k]);
        // Only a cover over something of the picture hides it: a frame that
        // draws none of it (another screen, its own background first) is not
        // under a cover, and the picture goes below.
        covered = tail > 0 && coveredFrom(tail);
        if (tail > 0 && !covered) {
            keptDirty = merge(_boxes);
            if (double(keptDirty) <= kReuseDirty * screen) {
                _plan.reuse = true;
                _plan.tail = tail;
                _plan.dirty = _boxes;
            }
        }
    }
    if (!window) return _plan;

    // What has stayed the same over the last frames.
    if (sameSize(surface, _lastSurface) && sameClear(surface, _lastSurface))
        match(entries, _last, _toLast);
    else
        _toLast.assign(entries.size(), -1);
    _still.resize(entries.size());
    std::uint64_t stillFill = 0;
    std::size_t tail = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        _still[i] = _toLast[i] >= 0 ? _lastStill[std::size_t(_toLast[i])] + 1 : 0;
        if (_still[i] >= kStillFrames) {
            stillFill += entries[i].fill;
            tail = i + 1;
        }
    }
    if (prepareBeneath(entries, surface)) {
        _last = entries;
        _lastStill = _still;
        _lastSurface = surface;
        return _plan;
    }
    // A new picture when none fits, or when one now would leave far less to
    // draw again than the one kept.
    if (surface.cleared && !covered && double(stillFill) >= kWorthSurfaces * screen && !coveredFrom(tail) &&
        (!_plan.reuse || keptDirty > 0)) {
        _boxes.clear();
        for (std::size_t i = 0; i < tail; ++i)
            if (_still[i] < kStillFrames) addBox(_boxes, entries[i]);
        const long long newDirty = merge(_boxes);
        if (double(newDirty) <= kNewDirty * screen &&
            (!_plan.reuse || 2 * newDirty + static_cast<long long>(kRemakeGain * screen) < keptDirty)) {
            _plan.build = _plan.reuse = true;
            _plan.tail = tail;
            _plan.kept.assign(entries.size(), false);
            _kept.clear();
            _keptCovers = false;
            for (std::size_t i = 0; i < tail; ++i) {
                if (_still[i] < kStillFrames) continue;
                _plan.kept[i] = true;
                _kept.push_back(entries[i]);
                _keptCovers = _keptCovers || entries[i].coversSurface;
            }
            _keptSurface = surface;
            _plan.dirty = _boxes;
        }
    }
    // A picture that no longer shows what the window draws goes; under a
    // cover it may show again once the cover goes.
    if (!_plan.reuse && !covered) _kept.clear();
    _last = entries;
    _lastStill = _still;
    _lastSurface = surface;
    return _plan;
}

bool KeptLayers::prepareBeneath(const std::vector<KeptEntry>& entries, const KeptSurface& surface) {
    const PixelBox whole{0, 0, surface.width, surface.height};
    const double screen = double(whole.area());
    std::size_t cover = entries.size();
    for (std::size_t i = entries.size(); i-- > 0;)
        if (entries[i].coversSurface) {
            cover = i;
            break;
        }
    auto stop = [&] {
        _beneath.clear();
        return false;
    };
    if (cover == entries.size() || cover == 0 || !surface.cleared) return stop();
    // What stays under the cover goes in the picture; what moves there is
    // drawn again in its boxes once the cover has gone, as on any frame.
    std::uint64_t beneathFill = 0, movingOver = 0;
    std::size_t still = 0;
    _boxes.clear();
    for (std::size_t i = 0; i < cover; ++i)
        if (_still[i] >= kStillFrames) {
            beneathFill += entries[i].fill;
            ++still;
        } else if (const PixelBox b = entries[i].touched.intersect(whole); !b.empty()) {
            _boxes.push_back(b);
        }
    for (std::size_t i = cover; i < entries.size(); ++i)
        if (_still[i] < kStillFrames) movingOver += entries[i].fill;
    if (double(beneathFill) < kWorthSurfaces * screen || double(movingOver) > kBeneathMoving * screen ||
        double(merge(_boxes)) > kNewDirty * screen)
        return stop();
    bool same = _beneath.size() == still && sameSize(surface, _beneathSurface) && sameClear(surface, _beneathSurface);
    for (std::size_t i = 0, k = 0; i < cover && same; ++i)
        if (_still[i] >= kStillFrames) same = entries[i].sameAs(_beneath[k++]);
    if (!same) {
        // The kept picture is drawn over from here on.
        _beneath.clear();
        for (std::size_t i = 0; i < cover; ++i)
            if (_still[i] >= kStillFrames) _beneath.push_back(entries[i]);
        _beneathDrawn = 0;
        _beneathSurface = surface;
        _kept.clear();
    }
    // Under the cover the frame is drawn as usual; the picture waits.
    _plan.reuse = false;
    _plan.tail = entries.size();
    _plan.dirty.clear();
    if (_beneathDrawn == still) return true;  // ready for when the cover goes
    std::size_t to = _beneathDrawn;
    for (double fill = 0; to < still && (to == _beneathDrawn || fill + double(_beneath[to].fill) <= kBeneathFill * screen);)
        fill += double(_beneath[to++].fill);
    _plan.prepare = true;
    _plan.kept.assign(entries.size(), false);
    for (std::size_t i = 0; i < cover; ++i) _plan.kept[i] = _still[i] >= kStillFrames;
    _plan.prepareFrom = _beneathDrawn;
    _plan.prepareTo = to;
    _beneathDrawn = to;
    if (to == still) {
        _kept = _beneath;
        _keptSurface = surface;
        _keptCovers = false;
        for (const KeptEntry& e : _kept) _keptCovers = _keptCovers || e.coversSurface;
    }
    return true;
}

}  // namespace engine
