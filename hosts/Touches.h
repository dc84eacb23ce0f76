// Touches: a front end's touches (a phase number, an id, surface pixels with
// y down) as the game's view sees them: moved into the game's frame (see
// UprightFrame) and checked. A touch that begins outside the frame reaches
// nothing, nor do its later moves and end; one that began inside is followed
// wherever it goes until it ends. A move or end of a touch never begun, or an
// unknown phase, is dropped.
#pragma once

#include <optional>
#include <set>

#include "engine/base/Geometry.h"
#include "engine/input/Event.h"
#include "hosts/UprightFrame.h"

namespace hosts {

// The phase numbers every front end sends.
enum TouchPhaseNumber { kTouchBegan = 0, kTouchMoved = 1, kTouchEnded = 2, kTouchCancelled = 3 };

struct TouchEvent {
    engine::EventTouch::Phase phase;
    int id;
    engine::Vec2 view;  // pixels of the game's frame, y down
};

class Touches {
public:
    void setFrame(const FrameRect& frame) { _frame = frame; }
    const FrameRect& frame() const { return _frame; }
    // What the game hears of this touch, if anything.
    std::optional<TouchEvent> accept(int phase, int id, float x, float y);
    // The game started over: no touch is down in it.
    void clear() { _down.clear(); }

private:
    FrameRect _frame;
    std::set<int> _down;
};

}  // namespace hosts
