// Render targets (framebuffers with a colour texture), the kept picture of
// the still layers, reading pixels back, the frame picture, and the
// window's bands and what its present is told.
#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/gl/GLRenderTarget.h"
#include "engine/render/gl/GLRenderer.h"

namespace engine {

// --- render targets --------------------------------------------------------------------

std::unique_ptr<RenderTargetBackend> GLRenderer::createRenderTarget(int width, int height) {
    // The caller gets a target object on every path, even on failure. One that could not be made
    // never enters _shared->targets, and beginTarget turns drawing into it into draws that go
    // nowhere.
    auto target = std::make_unique<GLRenderTarget>(this, width, height);
    const int w = target->width(), h = target->height();
    if (!_usable || w == 0 || h == 0) return target;
    if (w > _maxTextureSize || h > _maxTextureSize) {
        log("GL: render target of %d x %d is larger than this GPU allows (%d); it stays empty", w, h,
            _maxTextureSize);
        return target;
    }
    if (!_context->makeCurrent()) return target;
    // Pending quads belong to the surface bound now, so they are drawn before the framebuffer
    // binding changes below.
    flush();
    // Targets dropped since the last frame go now, not at the next window
    // frame, which a burst of captures may not have.
    releaseDeadObjects();
    // Errors left by earlier calls are drained first, so that the glGetError check below speaks
    // only for this texture and framebuffer.
    while (glGetError() != GL_NO_ERROR) {
    }
    target->texture = newTexture(w, h, GL_LINEAR, nullptr);
    glGenFramebuffers(1, &target->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->texture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE || glGetError() != GL_NO_ERROR) {
        log("GL: render target of %d x %d cannot be made (status 0x%x); it stays empty", w, h, status);
        glDeleteFramebuffers(1, &target->fbo);
        glDeleteTextures(1, &target->texture);
        // Deleting a bound texture unbinds it, and GL may hand the same name out again. A
        // remembered name would then make a later bind look unnecessary.
        _boundTexture = 0;
        target->forget();
    } else {
        // A new target starts transparent, so drawing without a clear is defined.
        setScissor({});
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // Only complete targets are listed here; beginTarget and isTargetTexture both go by this
        // set.
        _shared->targets.insert(target.get());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, currentSurface().fbo);
    _boundFbo = currentSurface().fbo;
    return target;
}

// Targets nest: each call pushes one surface on _targets and one on the plan, and endTarget pops
// both. Pending quads are flushed first, so they land on the surface they were submitted for. One
// world unit is one pixel here: a 256 x 128 target shows the world rectangle 256 x 128.
void GLRenderer::beginTarget(RenderTargetBackend& target, bool clear, const Color4F& clearColor) {
    flush();
    auto* t = dynamic_cast<GLRenderTarget*>(&target);
    Surface s;
    s.width = std::max(1, target.width());
    s.height = std::max(1, target.height());
    s.worldWidth = static_cast<float>(s.width);
    s.worldHeight = static_cast<float>(s.height);
    // A target of another back-end (the cast gives null), one that was never completed or a lost
    // context still pushes a surface, marked discard, so that the matching endTarget takes off
    // this one and not the surface around it.
    if (!_usable || !t || !t->fbo || !_shared->targets.count(t) || !_context->makeCurrent()) {
        s.discard = true;
        _targets.push_back(s);
        _plan.pushSurface(planSurface(s, clearColor, clear, false));
        return;
    }
    s.fbo = t->fbo;
    _targets.push_back(s);
    _plan.pushSurface(planSurface(s, clearColor, clear, false));
    // Outside a frame the attribute arrays may not be set up yet.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glEnableVertexAttribArray(kAttribLocationPosition);
    glEnableVertexAttribArray(kAttribLocationColor);
    glEnableVertexAttribArray(kAttribLocationTexCoord);
    bindSurface(s);
    if (clear) {
        // glClear obeys the scissor test, so a scissor left by earlier draws would clear only part
        // of the target.
        setScissor({});
        glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

// Compares GL texture names in a linear walk over the live targets.
bool GLRenderer::isTargetTexture(std::uintptr_t name) const {
    for (const GLRenderTarget* t : _shared->targets)
        if (t->texture == name) return true;
    return false;
}

// The flush comes before the pop: pending quads were meant for the target being ended. Afterwards
// the surface around it is bound again, an outer target or the base surface.
void GLRenderer::endTarget() {
    flush();
    if (_targets.empty()) {
        log("GL: endTarget without beginTarget; ignored");
        return;
    }
    _targets.pop_back();
    _plan.popSurface();
    if (_usable) bindSurface(currentSurface());
}

// Reads from the framebuffer's bottom-left corner what GL has drawn so far. Nothing is flushed
// here, so quads still pending in the plan are missing unless the caller flushed them. On an early
// failure out is left cleared.
bool GLRenderer::readFramebuffer(std::uint32_t fbo, int width, int height, Image& out) {
    out.clear();
    if (!_usable || !_context->makeCurrent()) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // Rows of RGBA8 are multiples of four bytes (3 pixels take 12), so an alignment of 4 adds no
    // padding and stride holds exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const std::size_t stride = std::size_t(width) * 4;
    std::vector<std::uint8_t> rgba(stride * static_cast<std::size_t>(height));
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, currentSurface().fbo);
    _boundFbo = currentSurface().fbo;
    // GL's rows run bottom up; an Image is top row first.
    std::vector<std::uint8_t> row(stride);
    // Swaps rows from the outside in; with 5 rows, 0 and 4 then 1 and 3 change places, and the
    // middle row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* top = rgba.data() + std::size_t(y) * stride;
        std::uint8_t* bottom = rgba.data() + std::size_t(height - 1 - y) * stride;
        std::memcpy(row.data(), top, stride);
        std::memcpy(top, bottom, stride);
        std::memcpy(bottom, row.data(), stride);
    }
    return out.initWithRGBA(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                            std::move(rgba));
}

// --- the kept picture of the still layers ---------------------------------------------

// A copy of the window holds what the picture drawn on its own would only
// where the window has the picture's eight bits a channel, alpha included.
bool GLRenderer::copiesWindow() {
    // Asked once and remembered. The bit counts describe the framebuffer bound at that first call.
    // A 5, 6, 5, 0 format gives 0, and so does 8, 8, 8, 0, which has no alpha to copy.
    if (_windowCopies < 0) {
        GLint r = 0, g = 0, b = 0, a = 0;
        glGetIntegerv(GL_RED_BITS, &r);
        glGetIntegerv(GL_GREEN_BITS, &g);
        glGetIntegerv(GL_BLUE_BITS, &b);
        glGetIntegerv(GL_ALPHA_BITS, &a);
        _windowCopies = r == 8 && g == 8 && b == 8 && a == 8 ? 1 : 0;
    }
    return _windowCopies == 1;
}

bool GLRenderer::newPictureTarget(int width, int height, std::uint32_t& texture, std::uint32_t& fbo) {
    while (glGetError() != GL_NO_ERROR) {
    }
    // Copied texel for pixel: nearest keeps every value exact.
    texture = newTexture(width, height, GL_NEAREST, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && glGetError() == GL_NO_ERROR;
    // Goes back to _boundFbo, which this function never changes, so the remembered state stays
    // true whether the target was made or not.
    glBindFramebuffer(GL_FRAMEBUFFER, _boundFbo);
    if (ok) return true;
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &texture);
    if (_boundTexture == texture) _boundTexture = 0;
    fbo = texture = 0;
    return false;
}

// A picture of the same size is reused with its pixels. Any other size drops the old one first, so
// after a false return no kept picture exists.
bool GLRenderer::makeKeptPicture(int width, int height) {
    if (_keptFbo && _keptWidth == width && _keptHeight == height) return true;
    if (_keptFbo) glDeleteFramebuffers(1, &_keptFbo);
    if (_keptTexture) glDeleteTextures(1, &_keptTexture);
    _keptFbo = _keptTexture = 0;
    _keptWidth = _keptHeight = 0;
    // A size out of range does not set _keptUnavailable, so another size can still be tried later;
    // only a refusal by the driver is final.
    if (width <= 0 || height <= 0 || width > _maxTextureSize || height > _maxTextureSize) return false;
    if (!newPictureTarget(width, height, _keptTexture, _keptFbo)) {
        // Drawing goes on as before, every layer each frame, from now on.
        log("GL: no picture of %d x %d can be kept of the still layers; they are drawn each frame", width, height);
        _keptUnavailable = true;
        return false;
    }
    _keptWidth = width;
    _keptHeight = height;
    return true;
}

// Draws with the current surface's size and world rectangle, but from the picture's own corner: a
// window frame that sits at x 240 starts at 0 here. makeKeptPicture must have succeeded before,
// since framebuffer 0 is the window's. Without clear, drawing goes on over what the picture
// already holds.
void GLRenderer::beginKept(bool clear, const Color4F& color) {
    Surface kept = currentSurface();
    kept.fbo = _keptFbo;
    kept.x = kept.y = 0;
    bindSurface(kept);
    if (!clear) return;
    setScissor({});
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GLRenderer::endKept() { bindSurface(currentSurface()); }

// The copy reads from the framebuffer bound at the time, so the current surface must be bound, not
// the kept picture: call it outside beginKept and endKept. The source starts at the surface's
// place in its framebuffer, the destination at the texture's corner.
void GLRenderer::copyIntoKept() {
    glBindTexture(GL_TEXTURE_2D, _keptTexture);
    _boundTexture = _keptTexture;
    const Surface& s = currentSurface();
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, s.x, s.y, s.width, s.height);
}

// --- the frame picture -------------------------------------------------------------

bool GLRenderer::useFramePicture(int width, int height) {
    if (_frameFbo && _frameWidth == width && _frameHeight == height) return true;
    dropFramePicture();
    if (_frameUnavailable || width <= 0 || height <= 0 || width > _maxTextureSize || height > _maxTextureSize)
        return false;
    if (!newPictureTarget(width, height, _frameTexture, _frameFbo)) {
        log("GL: no frame picture of %d x %d; every frame draws all of the window", width, height);
        _frameUnavailable = true;
        dropFramePicture();
        return false;
    }
    _frameWidth = width;
    _frameHeight = height;
    // A new picture's pixels are undefined, so it counts as holding a frame only once
    // copyFramePicture has run.
    _frameHeld = false;
    return true;
}

void GLRenderer::dropFramePicture() {
    if (_frameFbo) glDeleteFramebuffers(1, &_frameFbo);
    if (_frameTexture) glDeleteTextures(1, &_frameTexture);
    // Compared before the names are zeroed, for the deleted name may be given to a new texture.
    if (_boundTexture == _frameTexture) _boundTexture = 0;
    _frameFbo = _frameTexture = 0;
    _frameWidth = _frameHeight = 0;
    _frameHeld = false;
}

// The frame as drawn onto the window, unblended, texel for pixel.
void GLRenderer::copyFramePicture() {
    // Same size and world rectangle as the base surface, but aimed at the default framebuffer, at
    // the place the frame has there now.
    Surface window = _base;
    window.fbo = 0;
    const GLContext::Origin origin = _context->frameOrigin();
    window.x = origin.x;
    window.y = origin.y;
    bindSurface(window);
    clearBands();  // the window kept nothing
    const float w = _base.worldWidth, h = _base.worldHeight;
    const Color4B white{255, 255, 255, 255};
    const Vertex corners[4] = {Vertex{0, 0, white, 0, 0}, Vertex{w, 0, white, 1, 0}, Vertex{0, h, white, 0, 1},
                               Vertex{w, h, white, 1, 1}};
    // This draw goes straight to the executor, not through the plan, so its call, quad and pixels
    // are added to the statistics by hand.
    draw({BatchKey::Kind::Textured, _frameTexture, nullptr, BlendFunc::OPAQUE}, {}, corners, 1);
    ++_last.drawCalls;
    ++_last.quads;
    _last.opaquePixels += std::uint64_t(_base.width) * std::uint64_t(_base.height);
    _frameHeld = true;
    bindSurface(_base);
}

// --- the window's frame and its present --------------------------------------------

void GLRenderer::clearBands() {
    // Clears whichever framebuffer is bound, so the default one must be bound by then. With a 1920
    // x 1080 surface and a 1440 x 1080 frame at x 240, the left band is 0 to 240, the right one
    // 1680 to 1920, and the other two are empty.
    const Size surface = _context->surfaceSize();
    const int sw = static_cast<int>(surface.width), sh = static_cast<int>(surface.height);
    const GLContext::Origin o = _context->frameOrigin();
    const Size frame = _context->drawableSize();
    const int fw = static_cast<int>(frame.width), fh = static_cast<int>(frame.height);
    if (o.x == 0 && o.y == 0 && fw >= sw && fh >= sh) return;  // no bands
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    // Left, right, below and above the frame.
    const PixelBox bands[] = {{0, 0, o.x, sh}, {o.x + fw, 0, sw, sh}, {o.x, 0, o.x + fw, o.y}, {o.x, o.y + fh, o.x + fw, sh}};
    for (const PixelBox& b : bands)
        if (!b.empty()) {
            glScissor(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    // glScissor was called directly above, so the remembered scissor no longer matches GL and the
    // next setScissor must not rely on it.
    forgetScissor();
}

// Boxes come in relative to the frame and go out relative to the whole default framebuffer: with
// the frame at (240, 0), a box from (10, 20) to (50, 60) becomes (250, 20) to (290, 60). A kind
// other than Nothing or Boxes is told as All, which at worst presents too much.
bool GLRenderer::tellChange(const FramePlan::WindowChange& change) {
    GLContext::FrameChange told;
    using Kind = FramePlan::WindowChange::Kind;
    told.kind = change.kind == Kind::Nothing ? GLContext::FrameChange::Kind::Nothing
                : change.kind == Kind::Boxes ? GLContext::FrameChange::Kind::Boxes
                                             : GLContext::FrameChange::Kind::All;
    const GLContext::Origin o = _context->frameOrigin();
    for (const PixelBox& b : change.boxes) told.boxes.push_back({b.x0 + o.x, b.y0 + o.y, b.x1 + o.x, b.y1 + o.y});
    return _context->frameChanged(told);
}

}  // namespace engine
