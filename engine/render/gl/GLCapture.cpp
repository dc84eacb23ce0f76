// Frames drawn into a picture: the frame's own drawing goes into a
// framebuffer of the frame's size instead of the window, and is read back.
#include <cmath>

#include "engine/render/gl/GLRenderTarget.h"
#include "engine/render/gl/GLRenderer.h"

namespace engine {

bool GLRenderer::captureFrame(const Size& frameSize, const std::function<void()>& draw, Image& out,
                              std::string* error) {
    const Size frame = frameSize.width > 0 ? frameSize : _context->drawableSize();
    const int w = static_cast<int>(std::lround(frame.width)), h = static_cast<int>(std::lround(frame.height));
    if (w <= 0 || h <= 0) {
        if (error) *error = "the frame has no size";
        return false;
    }
    auto target = createRenderTarget(w, h);
    auto* t = static_cast<GLRenderTarget*>(target.get());
    if (!t->fbo) {
        if (error) *error = "no framebuffer for the frame";
        return false;
    }
    flush();
    GLRenderTarget* previous = _frameTarget;
    const Surface savedBase = _base;
    auto savedPlan = _plan.saveSurfaces();
    _frameTarget = t;
    draw();
    _frameTarget = previous;
    const bool ok = t->readPixels(out);  // straight alpha, as a picture file holds
    target.reset();
    releaseDeadObjects();  // the capture's framebuffer goes now
    _base = savedBase;
    _plan.restoreSurfaces(std::move(savedPlan));
    if (_usable && _targets.empty()) bindSurface(_base);
    if (!ok && error) *error = "the frame could not be read back";
    return ok;
}

}  // namespace engine
