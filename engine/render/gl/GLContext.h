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
};

}  // namespace engine
