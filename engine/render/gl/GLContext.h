// GLContext: an OpenGL ES 2 context the GL renderer draws with, and the size of
// its default framebuffer. The SDL back-end (engine/platform/sdl) provides a
// window context and an offscreen one; the renderer and the view that shows
// the frames share it, so it lives until the last of them goes.
// The renderer tells it, at the end of each window frame, what the frame
// changed, so a present can show only that, or be left out.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/QuadVisibility.h"

namespace engine {

class GLContext {
public:
    virtual ~GLContext() = default;
    // False when the context cannot be made current (it is then unusable).
    virtual bool makeCurrent() = 0;
    // Pixels of the default framebuffer (the drawable of a window).
    virtual Size drawableSize() const = 0;
    virtual void swapBuffers() {}
    // The default framebuffer's pixels when a frame begins are those drawn
    // this many frames ago (1: the last frame, as an offscreen surface or a
    // preserved swap keeps them); 0 when they are not kept (a swap leaves
    // them undefined). Asked once a frame, before drawing.
    virtual int pixelsAge() { return 0; }

    // Where the game's frame (drawableSize) sits in the default
    // framebuffer: pixels from its bottom-left, as GL counts them. The
    // renderer draws the frame there; around it is the context's own.
    struct Origin {
        int x = 0, y = 0;
    };
    virtual Origin frameOrigin() const { return {}; }

    // What a window frame changed since the window frame before it, in the
    // default framebuffer's pixels (from its bottom-left).
    struct FrameChange {
        enum class Kind { All, Boxes, Nothing };
        Kind kind = Kind::All;
        std::vector<PixelBox> boxes;  // Boxes only
    };
    // Told at the end of each window frame, before the platform's swap (a
    // swap may follow several frames; one not told of its frames shows all
    // of them). True when the present that follows is left out, the window
    // showing the frame already: what a present would copy need not be
    // drawn.
    virtual bool frameChanged(const FrameChange&) { return false; }

    // The whole default framebuffer, the frame and what is around it.
    virtual Size surfaceSize() const { return drawableSize(); }
};

}  // namespace engine
