// SwapLedger: a window surface's account of its frames and swaps, for the
// contexts that present them (the desktop's, the phone's). It turns what the
// surface says of its pixels (EGL's buffer age counts swaps) into the frames
// the renderer drew (a frame not followed by a swap leaves its pixels in
// place), and gathers what the frames since the last swap changed, so that
// a swap shows only that and none is made when nothing changed. No GL; it
// cannot fail.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/render/gl/GLContext.h"

namespace engine {

class SwapLedger {
public:
    // How a surface keeps its pixels across a swap.
    enum class Memory { None, Age, Preserved };
    // Kept, but of no frame the renderer remembers: drawn whole.
    static constexpr int kOlderThanAny = 1 << 20;

    // A frame begins. swapsAgo: the surface's buffer age (Memory::Age; 0
    // when unknown); resized: the surface or the frame in it changed size or
    // place since the last frame. The pixels' age in frames (GLContext::
    // pixelsAge).
    int frameBegins(Memory memory, int swapsAgo, bool resized);
    // The frame's change (GLContext::frameChanged); true when, as things
    // stand, the swap will be left out.
    bool frameChanged(const GLContext::FrameChange& change, bool canLeaveOut = true);
    // Something else drew over the window: the next swap shows all of it.
    void exposed() { _exposed = true; }
    // The swap is due: what it must show (Nothing: leave it out). The
    // caller then calls swapped() when it swapped; a swap with no frame
    // drawn since the last one makes every age unknown.
    GLContext::FrameChange swapDue();
    void swapped();

private:
    std::uint64_t _frames = 0;
    std::array<std::uint64_t, 8> _swappedFrames{};  // the frame each recent swap showed
    std::size_t _swaps = 0;
    bool _lastSwapped = true;  // the last frame was followed by a swap
    bool _told = false, _exposed = false;
    GLContext::FrameChange _change;  // of the frames since the last swap
};

}  // namespace engine
