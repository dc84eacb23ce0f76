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
    const KeptSurface now{s.info.width, s.info.height, s.info.worldWidth, s.info.worldHeight, s.info.clear,
                          s.info.cleared};
    if (!sameSurface(last.surface, now) || last.veil != _frameVeil) return;
    differingBoxes(_frameEntries, last.entries, _toLast, ex, whole, c.boxes);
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
