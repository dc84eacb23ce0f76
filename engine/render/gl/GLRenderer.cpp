/*
 * Runs the GL renderer from creation to destruction: the built-in programs and buffers are made
 * once, beginFrame chooses and prepares the surface, submissions gather in the frame plan, and
 * flush or endFrame lets the plan draw through this object. Textures are uploaded when first
 * submitted, and their names sit in a shared record that textures and render targets reach by weak
 * pointer. Names they give up wait there until releaseDeadObjects deletes them with the context
 * current. The bound texture, program, blend and scissor are remembered to skip repeated GL calls,
 * so code that changes one directly must update what is remembered. Once _usable is false,
 * submissions are dropped.
 */
#include "engine/render/gl/GLRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureGpu.h"
#include "engine/render/gl/GLRenderTarget.h"

namespace engine {

namespace {
// Sixteen characters hold the eight digits of a 32-bit value and the terminator; 1282 gives "502".
std::string hex(unsigned v) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", v);
    return text;
}
}  // namespace

// Two floats of position take bytes 0 to 7, four colour bytes 8 to 11 and two floats of texture
// coordinates 12 to 19. loadVertices passes these offsets to GL, so a change to Vertex has to be
// matched there.
static_assert(sizeof(Vertex) == 20 && offsetof(Vertex, color) == 8 && offsetof(Vertex, u) == 12,
              "the vertex layout the attribute pointers describe");

// --- creation --------------------------------------------------------------------

GLRenderer::GLRenderer(std::shared_ptr<GLContext> context)
    : _context(std::move(context)), _shared(std::make_shared<Shared>()) {}

// A constructor cannot return failure, so the GL work is left to initGL. When that fails the
// renderer is destroyed here, and its destructor deletes whatever buffers were already made.
std::unique_ptr<GLRenderer> GLRenderer::create(std::shared_ptr<GLContext> context, std::string* error) {
    if (!context) {
        if (error) *error = "no GL context";
        return nullptr;
    }
    std::unique_ptr<GLRenderer> renderer(new GLRenderer(std::move(context)));
    if (!renderer->initGL(error)) return nullptr;
    return renderer;
}

std::unique_ptr<Renderer> createGLRenderer(std::shared_ptr<GLContext> context, std::string* error) {
    return GLRenderer::create(std::move(context), error);
}

bool GLRenderer::initGL(std::string* error) {
    if (!_context->makeCurrent()) {
        if (error) *error = "the GL context cannot be made current";
        return false;
    }
    _texturedProgram = GLProgram::createWithByteArrays(builtinPositionTextureColorVertexShader(),
                                                       builtinPositionTextureColorFragmentShader());
    _colorProgram = GLProgram::createWithByteArrays(builtinPositionTextureColorVertexShader(),
                                                    builtinPositionColorFragmentShader());
    // Asking the linker now compiles both programs, so a driver that rejects them fails creation
    // instead of the first draw.
    if (!_linker.get(_texturedProgram.get()) || !_linker.get(_colorProgram.get())) {
        if (error) *error = "the built-in shaders do not compile";
        _linker.releaseAll();
        return false;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    GLint maxRenderbuffer = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
    // The smaller limit holds for both: 8192 for textures and 4096 for renderbuffers gives 4096. A
    // driver that answers 0 for textures leaves the member's initial value.
    if (maxSize > 0) _maxTextureSize = maxRenderbuffer > 0 ? std::min(maxSize, maxRenderbuffer) : maxSize;

    // The indices are the same for every draw, so they are written once. Quad 2 gets 8, 9, 10, 10,
    // 9, 11. Indices are 16 bits wide, so kMaxQuads may not exceed 16384, whose last vertex is
    // 65535.
    std::vector<GLushort> indices(FramePlan::kMaxQuads * 6);
    for (std::size_t q = 0; q < FramePlan::kMaxQuads; ++q) {
        const auto v = static_cast<GLushort>(q * 4);
        // bl, br, tl and tl, br, tr
        const GLushort quad[6] = {v, static_cast<GLushort>(v + 1), static_cast<GLushort>(v + 2),
                                  static_cast<GLushort>(v + 2), static_cast<GLushort>(v + 1),
                                  static_cast<GLushort>(v + 3)};
        std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);
        if (copiesWindow()) {
        // One texel copied from the window now: a driver may build its copy
        // code at the first copy, and the first kept picture should not pay.
        const GLuint texel = newTexture(1, 1, GL_NEAREST, nullptr);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 1, 1);
        glFinish();
        glDeleteTextures(1, &texel);
        // GL falls back to texture 0 when the bound texture is deleted, and the remembered name
        // has to follow.
        _boundTexture = 0;
    }
    const Size drawable = _context->drawableSize();
    _base.width = static_cast<int>(drawable.width);
    _base.height = static_cast<int>(drawable.height);
    // GL holds an error until it is asked for, so this one check covers the buffer calls above.
    const GLenum e = glGetError();
    _usable = e == GL_NO_ERROR;
    if (!_usable && error) *error = "the GL context refuses the renderer's buffers (error 0x" + hex(e) + ")";
    if (_usable) {
        warmStates(_texturedProgram.get());
        warmStates(_colorProgram.get());
    }
    return _usable;
}

// Textures and render targets may outlive the renderer. Each is made to forget its GL names here,
// so that its own later destruction neither calls back nor queues a name already deleted.
GLRenderer::~GLRenderer() {
    if (!_context->makeCurrent()) return;  // nothing can be deleted without it
    _plan.discardPending();
    releaseDeadObjects();
    for (auto& [texture, handle] : _shared->textures) {
        // The map's keys are const pointers, but forgetting the handle changes the texture.
        auto* t = const_cast<Texture2D*>(texture);
        TextureGpu::forget(*t);
        glDeleteTextures(1, &handle);
    }
    _shared->textures.clear();
    for (GLRenderTarget* target : _shared->targets) {
        if (target->fbo) glDeleteFramebuffers(1, &target->fbo);
        if (target->texture) glDeleteTextures(1, &target->texture);
        target->forget();
    }
    _shared->targets.clear();
    // A deleted program still in use keeps a name the next renderer on this
    // context cannot give back to glUseProgram.
    glUseProgram(0);
    _linker.releaseAll();
    if (_keptFbo) glDeleteFramebuffers(1, &_keptFbo);
    if (_keptTexture) glDeleteTextures(1, &_keptTexture);
    dropFramePicture();
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_ibo) glDeleteBuffers(1, &_ibo);
    glFlush();
}

std::size_t GLRenderer::uploadedTextureCount() const { return _shared->textures.size(); }

// Needs the context current. Destructors of textures and targets only queue their names, because
// they can run at a moment when it is not.
void GLRenderer::releaseDeadObjects() {
    if (!_shared->deadTextures.empty()) {
        // GL may give a deleted name to a new texture. Were the old one still remembered as bound,
        // draw would skip binding the new one.
        for (GLuint t : _shared->deadTextures)
            if (t == _boundTexture) _boundTexture = 0;
        // What was kept by pictures' names goes.
        if (_shared->picturesGone) _plan.forgetKept();
        _shared->picturesGone = false;
        glDeleteTextures(static_cast<GLsizei>(_shared->deadTextures.size()), _shared->deadTextures.data());
        _shared->deadTextures.clear();
    }
    if (!_shared->deadFramebuffers.empty()) {
        glDeleteFramebuffers(static_cast<GLsizei>(_shared->deadFramebuffers.size()),
                             _shared->deadFramebuffers.data());
        _shared->deadFramebuffers.clear();
        // A driver frees a deleted target's memory only once the work queued
        // on it is done; with no frame presented that may be never.
        glFinish();
    }
}

// --- frames ----------------------------------------------------------------------

PlanSurface GLRenderer::planSurface(const Surface& s, const Color4F& clear, bool cleared, bool window) const {
    PlanSurface p;
    p.width = std::max(1, s.width);
    p.height = std::max(1, s.height);
    p.worldWidth = s.worldWidth;
    p.worldHeight = s.worldHeight;
    p.clear = clear;
    p.cleared = cleared;
    p.window = window;
    p.discard = s.discard;
    return p;
}

// The surface is the capture's target if one is set, else the window at the context's frame
// origin, which the frame picture may replace further down. The context is made current before
// anything is asked about the window's pixels or drawn.
void GLRenderer::beginFrame(const Size& designSize, const Color4F& clear) {
    if (!_targets.empty()) {
        log("GL: %zu render target(s) left open before the frame; closed", _targets.size());
        _targets.clear();
    }
    _base = Surface{};
    if (_frameTarget) {
        _base.fbo = _frameTarget->fbo;
        _base.width = _frameTarget->width();
        _base.height = _frameTarget->height();
    } else {
        const Size drawable = _context->drawableSize();
        _base.width = static_cast<int>(drawable.width);
        _base.height = static_cast<int>(drawable.height);
        const GLContext::Origin origin = _context->frameOrigin();
        _base.x = origin.x;
        _base.y = origin.y;
    }
    // The world takes the design size whatever the pixels are: a design 960 wide on a surface 1920
    // wide draws each unit as two pixels. Without a design size one unit is one pixel.
    _base.worldWidth = designSize.width > 0 ? designSize.width : static_cast<float>(_base.width);
    _base.worldHeight = designSize.height > 0 ? designSize.height : static_cast<float>(_base.height);
    if (_usable && !_context->makeCurrent()) {
        log("GL: the context cannot be made current; drawing nothing from now on");
        _usable = false;
    }
    PlanSurface surface = planSurface(_base, clear, true, !_frameTarget);
    if (!_frameTarget && _usable) {
        surface.pixelsAge = _context->pixelsAge();
        // A window that forgets its pixels: the frame is drawn into a picture
        // that keeps them, copied onto the window at the end.
        if (surface.pixelsAge == 0 && options().has(RenderStage::Changed) && useFramePicture(_base.width, _base.height)) {
            // The picture holds the frame alone, with nothing around it, so its origin is the
            // corner.
            _base.fbo = _frameFbo;
            _base.x = _base.y = 0;
            surface.pixelsAge = _frameHeld ? 1 : 0;
        } else {
            dropFramePicture();
        }
    }
    // The plan begins its frame even when nothing can be drawn, since pushClip, popClip and
    // endFrame still reach it.
    _plan.beginFrame(surface, options());
    if (!_usable) return;
    releaseDeadObjects();
    _linker.releaseUnused();

    // The remembered state is reset first, then the surface is bound, then the scissor set,
    // because bindSurface supplies the origin that scissor boxes are offset by.
    takeGLState();
    bindSurface(_base);
    setScissor({});
    if (_plan.drawsOnKeptPixels()) return;  // what the window kept stays where nothing changed
    // A window drawn whole: its bands too, which later frames keep.
    if (_base.fbo == 0 && !_frameTarget) clearBands();
    // glClear obeys the scissor but not the viewport, so a frame set off from the corner needs the
    // scissor to keep the clear colour out of the bands.
    setScissor(_base.x || _base.y ? Scissor{true, {0, 0, _base.width, _base.height}} : Scissor{});
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Open targets are ended first, so that what finishFrame draws last belongs to the frame's own
// surface.
void GLRenderer::endFrame() {
    if (!_targets.empty()) {
        log("GL: %zu render target(s) left open at the end of the frame; closed", _targets.size());
        while (!_targets.empty()) endTarget();
    }
    if (_usable)
        _plan.finishFrame(*this);
    else
        _plan.discardPending();
    // Taken after the plan has finished, so the draws made by finishFrame are counted.
    _last = _plan.stats();
    // Captured frames are not reported, since the context is told only of changes to the window.
    if (_usable && !_frameTarget) {
        // Where the window shows this frame already, the frame picture is
        // not copied onto it.
        const bool leftOut = tellChange(_plan.windowChange());
        if (_frameFbo && _base.fbo == _frameFbo && !leftOut) copyFramePicture();
    }
    if (_usable) {
        // Being static, the flag is shared by all renderers: one line is logged per process,
        // however many frames fail.
        static bool reported = false;
        const GLenum e = glGetError();
        if (e != GL_NO_ERROR && !reported) {
            reported = true;
            log("GL: error 0x%x during a frame", e);
        }
    }
}

// Unlike flush, this also waits until the GPU has done the work.
void GLRenderer::finish() {
    flush();
    if (_usable && _context->makeCurrent()) glFinish();
}

// Draws what has been submitted so far without ending the frame. Reading a target back and
// starting a capture both call it first, so that earlier submissions land where they were meant
// to.
void GLRenderer::flush() {
    if (!_plan.hasPending()) return;
    if (!_usable) {
        _plan.discardPending();
        return;
    }
    _plan.flush(*this);
}

// --- submissions -------------------------------------------------------------------

void GLRenderer::submitQuads(Texture2D* texture, GLProgramState* program, const BlendFunc& blend,
                             const Quad* quads, std::size_t count) {
    // A discarded surface is turned away before textureHandle, so drawing to it uploads nothing.
    if (!_usable || !texture || !quads || count == 0 || _plan.surface().discard) return;
    const std::uint32_t handle = textureHandle(texture);
    if (!handle) return;
    _plan.submitTextured(*texture, handle, program, blend, quads, count);
}

void GLRenderer::submitColorQuad(const Quad& quad) {
    if (!_usable) return;
    _plan.submitColor(quad);
}

void GLRenderer::pushClip(const Rect& worldRect) { _plan.pushClip(worldRect); }
void GLRenderer::popClip() { _plan.popClip(); }

// --- textures ------------------------------------------------------------------------

std::uint32_t GLRenderer::textureHandle(Texture2D* texture) {
    // Returns the GL name, uploading the picture at its first use, or 0 when it cannot be drawn,
    // and submitQuads then skips the quads. Failures are not remembered as such: the next
    // submission tries again, and only the size and upload messages are held to one per path.
    if (!_usable) return 0;
    auto& textures = _shared->textures;
    if (auto it = textures.find(texture); it != textures.end()) return it->second;
    if (texture->isUploaded()) {
        // Uploaded by another renderer (another context): not ours to draw.
        if (!_reportedForeign) log("GL: a texture of another renderer was drawn; skipped");
        _reportedForeign = true;
        return 0;
    }
    if (!texture->ensurePixels()) return 0;
    const auto w = static_cast<GLsizei>(texture->getPixelsWide());
    const auto h = static_cast<GLsizei>(texture->getPixelsHigh());
    if (w <= 0 || h <= 0 || w > _maxTextureSize || h > _maxTextureSize) {
        if (_reportedTextures.insert(texture->getPath()).second)
            log("GL: picture too large for this GPU (%d x %d, at most %d): %s", w, h, _maxTextureSize,
                texture->getPath().c_str());
        return 0;
    }
    // Errors left by earlier calls are emptied out, so the check after the upload speaks of this
    // texture alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint id = newTexture(w, h, GL_LINEAR, texture->getPixels().data());
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        if (_reportedTextures.insert(texture->getPath()).second)
            log("GL: texture upload failed (error 0x%x): %s", e, texture->getPath().c_str());
        glDeleteTextures(1, &id);
        // newTexture left the deleted texture bound, so the remembered name is cleared with it.
        _boundTexture = 0;
        return 0;
    }
    // Runs from the texture's destructor. The weak pointer makes it do nothing once the renderer
    // is gone, and the texture pointer serves only as the map's key. The name is queued, not
    // deleted, as the context may not be current then.
    TextureGpu::attach(*texture, id, [weak = std::weak_ptr<Shared>(_shared), texture](std::uint32_t handle) {
        if (auto shared = weak.lock()) {
            shared->textures.erase(texture);
            shared->deadTextures.push_back(handle);
            shared->picturesGone = true;
        }
    });
    textures.emplace(texture, id);
    // glTexImage2D has copied the pixels, so the copy in main memory can go. This must stay after
    // the upload, which reads them.
    texture->freePixels();
    return id;
}

void GLRenderer::takeGLState() {
    // Another user of the context may have changed any of this.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DITHER);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
    // 0 is no program or texture that draw uses, so the first draw of the frame binds both anew.
    _boundProgram = _boundTexture = 0;
    _blendOn = false;
    glDisable(GL_BLEND);
    // No real blend equals this pair, so the first blended draw is sure to call glBlendFunc.
    _blendFunc = BlendFunc{0xffffffffu, 0xffffffffu};
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glEnableVertexAttribArray(kAttribLocationPosition);
    glEnableVertexAttribArray(kAttribLocationColor);
    glEnableVertexAttribArray(kAttribLocationTexCoord);
}

// Leaves the new texture bound and remembered as such. With null pixels GL only reserves the
// storage, and its contents are undefined until something is drawn or copied in.
std::uint32_t GLRenderer::newTexture(int width, int height, int filter, const void* pixels) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    _boundTexture = id;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // OpenGL ES 2 samples a texture whose sides are not powers of two only with edge clamping and
    // a filter without mipmaps; otherwise it reads as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // RGBA rows are always a multiple of 4 bytes, so rows need no padding: 3 pixels make 12 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Assigned, not inserted, so a name GL hands out again takes the shape of its new texture.
    _textureShapes[id] = textureShape(width, height, filter);
    return id;
}

bool GLRenderer::prepareTexture(Texture2D* texture) {
    // True only when this call did the upload; a texture uploaded before and one that cannot be
    // uploaded both give false.
    if (!texture || texture->isUploaded()) return false;
    return textureHandle(texture) != 0;
}

}  // namespace engine
