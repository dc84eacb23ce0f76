#include "engine/render/gl/SwapLedger.h"

#include <algorithm>

namespace engine {

int SwapLedger::frameBegins(Memory memory, int swapsAgo, bool resized) {
    ++_frames;
    const bool swapped = _lastSwapped;
    _lastSwapped = false;  // until this frame's swap
    if (memory == Memory::None) return 0;
    if (resized) return kOlderThanAny;
    if (!swapped) return 1;  // no swap since: the frame drawn last is there
    if (memory == Memory::Preserved) swapsAgo = 1;
    if (swapsAgo <= 0 || std::size_t(swapsAgo) > std::min(_swaps, _swappedFrames.size())) return kOlderThanAny;
    const std::uint64_t shown = _swappedFrames[(_swaps - std::size_t(swapsAgo)) % _swappedFrames.size()];
    return static_cast<int>(std::min<std::uint64_t>(_frames - shown, kOlderThanAny));
}

bool SwapLedger::frameChanged(const GLContext::FrameChange& change, bool canLeaveOut) {
    using Kind = GLContext::FrameChange::Kind;
    if (_exposed || !canLeaveOut) {
        _change = {};
    } else if (!_told) {
        _change = change;
    } else if (_change.kind == Kind::All || change.kind == Kind::All) {
        _change = {};
    } else if (change.kind == Kind::Boxes) {
        _change.kind = Kind::Boxes;
        _change.boxes.insert(_change.boxes.end(), change.boxes.begin(), change.boxes.end());
    }
    _told = true;
    return _change.kind == Kind::Nothing;
}

GLContext::FrameChange SwapLedger::swapDue() {
    GLContext::FrameChange change = _told ? std::move(_change) : GLContext::FrameChange{};
    _told = false;
    _exposed = false;
    _change = {};
    return change;
}

void SwapLedger::swapped() {
    if (_frames == 0) return;  // nothing drawn yet
    if (_swaps > 0 && _swappedFrames[(_swaps - 1) % _swappedFrames.size()] == _frames) {
        // No frame drawn since the last swap: what this one showed is of no
        // frame the renderer knows.
        _swaps = 0;
        return;
    }
    _swappedFrames[_swaps % _swappedFrames.size()] = _frames;
    ++_swaps;
    _lastSwapped = true;
}

}  // namespace engine
