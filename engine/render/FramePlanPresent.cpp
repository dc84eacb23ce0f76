// What a window frame changed since the window frame before it (FramePlan.h,
// windowChange): a present shows only that, and nothing at all when the
// frame is the one the window already shows. The boxes a frame drew are
// that only when it was drawn over the frame before; over older pixels
// they are measured against those, and the frame is compared anew.
#include <algorithm>

#include "engine/render/FramePlan.h"

namespace engine {

void FramePlan::noteWindowChange(const PlanExecutor& ex) {
    WindowChange& c = _windowChange;
    c.kind = WindowChange::Kind::All;
    c.boxes.clear();
    const Surface& s = _surfaces.front();
    if (!_recording || !s.info.window || s.info.discard || _shown.empty()) return;
    const PixelBox whole{0, 0, s.info.width, s.info.height};
    if (_changedFrame && s.info.pixelsAge == 1) {
        // Drawn over the frame before: what it drew again is what changed.
        if (_stats.redrawnPixels >= std::uint64_t(whole.area())) return;
        c.kind = _changed.empty() ? WindowChange::Kind::Nothing : WindowChange::Kind::Boxes;
        c.boxes = _changed;
        return;
    }
    const Shown& last = _shown.front();
    const KeptSurface& then = last.surface;
    const bool sameSurface = then.width == s.info.width && then.height == s.info.height &&
                             then.worldWidth == s.info.worldWidth && then.worldHeight == s.info.worldHeight &&
                             then.clear.r == s.info.clear.r && then.clear.g == s.info.clear.g &&
                             then.clear.b == s.info.clear.b && then.clear.a == s.info.clear.a;
    if (!sameSurface || last.veil != _frameVeil) return;
    auto add = [&](const KeptEntry& e) {
        if (const PixelBox b = e.touched.intersect(whole); !b.empty()) c.boxes.push_back(b);
    };
    _keptLayers.match(_frameEntries, last.entries, _toLast);
    std::vector<bool> seen(last.entries.size(), false);
    for (std::size_t i = 0; i < _frameEntries.size(); ++i) {
        // A render target's picture may have changed under the same quad.
        const bool target = _frameEntries[i].texture && ex.isTargetTexture(_frameEntries[i].texture);
        if (_toLast[i] < 0 || target) add(_frameEntries[i]);
        if (_toLast[i] >= 0) seen[std::size_t(_toLast[i])] = true;
    }
    for (std::size_t k = 0; k < last.entries.size(); ++k)
        if (!seen[k]) add(last.entries[k]);
    if (c.boxes.empty()) {
        c.kind = WindowChange::Kind::Nothing;
        return;
    }
    if (double(changedRegion(c.boxes, s.info.width, s.info.height)) > kMostChanged * double(whole.area())) {
        c.boxes.clear();
        return;
    }
    c.kind = WindowChange::Kind::Boxes;
}

}  // namespace engine
