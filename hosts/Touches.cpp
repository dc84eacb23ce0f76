/*
 * Filters touches through _down, the set of ids that began inside the frame, and shifts their
 * positions to the frame's corner.
 */
#include "hosts/Touches.h"

namespace hosts {

std::optional<TouchEvent> Touches::accept(int phase, int id, float x, float y) {
    using Phase = engine::EventTouch::Phase;
    const engine::Vec2 view(x - static_cast<float>(_frame.x), y - static_cast<float>(_frame.y));
    switch (phase) {
        case kTouchBegan:
            if (!_frame.contains(x, y)) return std::nullopt;
            _down.insert(id);
            return TouchEvent{Phase::BEGAN, id, view};
        case kTouchMoved:
            if (!_down.count(id)) return std::nullopt;
            return TouchEvent{Phase::MOVED, id, view};
        case kTouchEnded:
        case kTouchCancelled:
            // erase() returns the number of ids removed, so one call both checks that the touch
            // was down and forgets it.
            if (!_down.erase(id)) return std::nullopt;
            return TouchEvent{phase == kTouchEnded ? Phase::ENDED : Phase::CANCELLED, id, view};
        default:
            return std::nullopt;
    }
}

}  // namespace hosts
