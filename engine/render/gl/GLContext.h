// GLContext: an OpenGL ES 2 context the GL renderer draws with, and the size of
// its default framebuffer. The SDL back-end (engine/platform/sdl) provides a
// window context and an offscreen one; the renderer and the view that shows
// the frames share it, so it lives until the last of them goes.
#pragma once

#include "engine/base/Geometry.h"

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
};

}  // namespace engine
