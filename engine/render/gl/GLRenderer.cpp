#include "engine/render/gl/GLRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureGpu.h"
#include "engine/render/VeilFold.h"

namespace engine {

static_assert(sizeof(Vertex) == 20 && offsetof(Vertex, color) == 8 && offsetof(Vertex, u) == 12,
              "the vertex layout the attribute pointers describe");

namespace {
// Indices are 16-bit: 4 vertices a quad, so at most 16384 quads a draw call.
constexpr std::size_t kMaxQuads = 16384;
}  // namespace

// What outlives the renderer: textures and targets reach it through a weak
// pointer to hand back GL names, which the renderer deletes with its context
// current (at the next frame or when it goes).
struct GLRenderer::Shared {
    std::unordered_map<const Texture2D*, GLuint> textures;
    std::unordered_set<GLRenderTarget*> targets;
    std::vector<GLuint> deadTextures, deadFramebuffers;
    bool picturesGone = false;  // a picture's texture among them: its name may come back for another
};

class GLRenderTarget final : public RenderTargetBackend {
public:
    GLRenderTarget(GLRenderer* owner, int width, int height)
        : _owner(owner), _shared(owner->_shared), _width(std::max(0, width)), _height(std::max(0, height)) {}
    ~GLRenderTarget() override {
        if (auto shared = _shared.lock()) {
            shared->targets.erase(this);
            if (fbo) shared->deadFramebuffers.push_back(fbo);
            if (texture) shared->deadTextures.push_back(texture);
        }
    }
    int width() const override { return _width; }
    int height() const override { return _height; }
    bool readPremultiplied(Image& out) override {
        if (_width == 0 || _height == 0) {
            out.clear();
            return false;
        }
        if (!fbo || _shared.expired()) {
            // Nothing could be drawn here: transparent, like the null renderer's targets.
            return out.initWithRGBA(static_cast<std::uint32_t>(_width), static_cast<std::uint32_t>(_height),
                                    std::vector<std::uint8_t>(std::size_t(_width) * _height * 4, 0));
        }
        _owner->flush();
        return _owner->readFramebuffer(fbo, _width, _height, out);
    }
    // The renderer is going: its GL objects go with it.
    void forget() { fbo = texture = 0; }

    GLuint fbo = 0, texture = 0;

private:
    GLRenderer* _owner;
    std::weak_ptr<GLRenderer::Shared> _shared;
    int _width, _height;
};

// --- creation --------------------------------------------------------------------

GLRenderer::GLRenderer(std::shared_ptr<GLContext> context)
    : _context(std::move(context)), _shared(std::make_shared<Shared>()) {}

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
    if (!_linker.get(_texturedProgram.get()) || !_linker.get(_colorProgram.get())) {
        if (error) *error = "the built-in shaders do not compile";
        _linker.releaseAll();
        return false;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    GLint maxRenderbuffer = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
    if (maxSize > 0) _maxTextureSize = maxRenderbuffer > 0 ? std::min(maxSize, maxRenderbuffer) : maxSize;

    std::vector<GLushort> indices(kMaxQuads * 6);
    for (std::size_t q = 0; q < kMaxQuads; ++q) {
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
    _vertices.reserve(1024);
    if (copiesWindow()) {
        // One texel copied from the window now: a driver may build its copy
        // code at the first copy, and the first kept picture should not pay.
        const GLuint texel = newTexture(1, 1, GL_NEAREST, nullptr);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 1, 1);
        glFinish();
        glDeleteTextures(1, &texel);
        _boundTexture = 0;
    }
    const Size drawable = _context->drawableSize();
    _base.width = static_cast<int>(drawable.width);
    _base.height = static_cast<int>(drawable.height);
    _usable = glGetError() == GL_NO_ERROR;
    if (!_usable && error) *error = "the GL context refuses the renderer's buffers";
    return _usable;
}

GLRenderer::~GLRenderer() {
    if (!_context->makeCurrent()) return;  // nothing can be deleted without it
    _pending.clear();
    _vertices.clear();
    releaseDeadObjects();
    for (auto& [texture, handle] : _shared->textures) {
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
    _linker.releaseAll();
    if (_keptFbo) glDeleteFramebuffers(1, &_keptFbo);
    if (_keptTexture) glDeleteTextures(1, &_keptTexture);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_ibo) glDeleteBuffers(1, &_ibo);
    glFlush();
}

std::size_t GLRenderer::uploadedTextureCount() const { return _shared->textures.size(); }

void GLRenderer::releaseDeadObjects() {
    if (!_shared->deadTextures.empty()) {
        for (GLuint t : _shared->deadTextures)
            if (t == _boundTexture) _boundTexture = 0;
        // What was kept by pictures' names goes.
        if (_shared->picturesGone) _keptLayers.forget();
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

void GLRenderer::beginFrame(const Size& designSize, const Color4F& clear) {
    _current = {};
    _preparedThisFrame = false;
    _statTexture = 0;
    _kind = BatchKind::NONE;
    _pending.clear();
    _vertices.clear();
    clearPending();
    _batch.clear();
    if (!_usable) return;
    if (!_context->makeCurrent()) {
        log("GL: the context cannot be made current; drawing nothing from now on");
        _usable = false;
        return;
    }
    releaseDeadObjects();
    _linker.releaseUnused();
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
    }
    _base.worldWidth = designSize.width > 0 ? designSize.width : static_cast<float>(_base.width);
    _base.worldHeight = designSize.height > 0 ? designSize.height : static_cast<float>(_base.height);
    _base.clear = clear;
    if (!(options() == _keptUnder)) {
        _keptLayers.forget();
        _keptUnder = options();
    }

    // Another user of the context may have changed any of this.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DITHER);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
    _boundProgram = _boundTexture = 0;
    _blendOn = false;
    glDisable(GL_BLEND);
    _blendFunc = BlendFunc{0xffffffffu, 0xffffffffu};
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glEnableVertexAttribArray(kAttribLocationPosition);
    glEnableVertexAttribArray(kAttribLocationColor);
    glEnableVertexAttribArray(kAttribLocationTexCoord);

    bindSurface(_base);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GLRenderer::endFrame() {
    flush();
    if (!_targets.empty()) {
        log("GL: %zu render target(s) left open at the end of the frame; closed", _targets.size());
        _targets.clear();
        if (_usable) bindSurface(_base);
    }
    _last = _current;
    if (_usable) {
        static bool reported = false;
        const GLenum e = glGetError();
        if (e != GL_NO_ERROR && !reported) {
            reported = true;
            log("GL: error 0x%x during a frame", e);
        }
    }
}

void GLRenderer::finish() {
    flush();
    if (_usable && _context->makeCurrent()) glFinish();
}

// --- batching --------------------------------------------------------------------

std::uint32_t GLRenderer::textureHandle(Texture2D* texture) {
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
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint id = newTexture(w, h, GL_LINEAR, texture->getPixels().data());
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        if (_reportedTextures.insert(texture->getPath()).second)
            log("GL: texture upload failed (error 0x%x): %s", e, texture->getPath().c_str());
        glDeleteTextures(1, &id);
        _boundTexture = 0;
        return 0;
    }
    TextureGpu::attach(*texture, id, [weak = std::weak_ptr<Shared>(_shared), texture](std::uint32_t handle) {
        if (auto shared = weak.lock()) {
            shared->textures.erase(texture);
            shared->deadTextures.push_back(handle);
            shared->picturesGone = true;
        }
    });
    textures.emplace(texture, id);
    texture->freePixels();
    return id;
}

std::uint32_t GLRenderer::newTexture(int width, int height, int filter, const void* pixels) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    _boundTexture = id;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return id;
}

bool GLRenderer::prepareTexture(Texture2D* texture) {
    if (!texture || texture->isUploaded()) return false;
    return textureHandle(texture) != 0;
}

int GLRenderer::pendingClip() {
    const Surface& surface = currentSurface();
    if (surface.clips.empty()) return kNoClip;
    if (_clipId == kClipUnknown) {
        _clipBoxes.push_back(surface.clips.back());
        _clipId = static_cast<int>(_clipBoxes.size() - 1);
    }
    return _clipId;
}

namespace {
PixelScale scaleOf(int width, int height, float worldWidth, float worldHeight) {
    return {worldWidth > 0 ? static_cast<float>(width) / worldWidth : 1.0f,
            worldHeight > 0 ? static_cast<float>(height) / worldHeight : 1.0f};
}

constexpr PixelBox kEverywhere{-1000000000, -1000000000, 1000000000, 1000000000};

// World boxes that share no area (touching edges allowed): GL then draws no
// pixel from both, so their order does not matter.
bool disjoint(const WorldBox& a, const WorldBox& b) {
    return a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
}
}  // namespace

void GLRenderer::addQuad(BatchKind kind, std::uint32_t handle, GLProgramState* state, const BlendFunc& blend,
                         const Quad& quad, bool opaque, bool solid) {
    const RenderOptions& o = options();
    const int clip = pendingClip();
    PixelBox touched = kEverywhere, covers;
    bool cut = false;
    {  // what it touches, whatever the stages: the kept layers' boxes need it
        const Surface& surface = currentSurface();
        PixelBox bounds{0, 0, surface.width, surface.height};
        if (clip != kNoClip) {
            const auto& c = _clipBoxes[static_cast<std::size_t>(clip)];
            bounds = bounds.intersect({c[0], c[1], c[0] + c[2], c[1] + c[3]});
        }
        const PixelScale scale = scaleOf(surface.width, surface.height, surface.worldWidth, surface.worldHeight);
        touched = touchedPixels(quad, scale, bounds);
        if (touched.empty()) {
            if (o.has(RenderStage::Cull)) return;  // no area, or nothing of it inside the clip and the surface
            touched = kEverywhere;
        } else {
            if (opaque && o.has(RenderStage::Occlude)) covers = coveredPixels(quad, scale, bounds);
            cut = o.has(RenderStage::Occlude) && o.has(RenderStage::Interiors) && cuttable(quad);
        }
    }
    _pending.push_back({kind, handle, state, blend, clip, solid});
    const Vertex* v = &quad.bl;
    _vertices.insert(_vertices.end(), v, v + 4);
    static_assert(sizeof(Quad) == 4 * sizeof(Vertex));
    _touched.push_back(touched);
    _covers.push_back(covers);
    _cuttable.push_back(cut);
}

void GLRenderer::submitQuads(Texture2D* texture, GLProgramState* program, const BlendFunc& blend,
                             const Quad* quads, std::size_t count) {
    if (!_usable || !texture || !quads || count == 0 || currentSurface().discard) return;
    const std::uint32_t handle = textureHandle(texture);
    if (!handle) return;
    // What surely replaces the pixels below: no blending at all, or an opaque
    // picture through the built-in program at full tint alpha.
    const bool replaces = blend == BlendFunc::OPAQUE;
    const bool opaquePicture = !program && blend == BlendFunc::PREMULTIPLIED && texture->isOpaque();
    const auto& interior = texture->getOpaqueInterior();
    const bool interiors = options().has(RenderStage::Interiors) && !interior.empty() && blend == BlendFunc::PREMULTIPLIED &&
                           (!program || program->opaqueOverOpaqueTexels());
    if (!interiors) {
        for (std::size_t i = 0; i < count; ++i)
            addQuad(BatchKind::TEXTURED, handle, program, blend, quads[i],
                    replaces || (opaquePicture && opaqueTint(quads[i])), texture->isOpaque() && opaqueTint(quads[i]));
        return;
    }
    // Each quad over an opaque interior: that part unblended, the rest (at
    // most four strips around it) blended. Quads that share no area may have
    // their parts regrouped, one draw for the opaque parts and one for the rest.
    bool apart = count <= 64;
    for (std::size_t i = 0; i < count && apart; ++i)
        for (std::size_t j = i + 1; j < count && apart; ++j)
            apart = disjoint(worldBounds(quads[i]), worldBounds(quads[j]));
    _opaqueParts.clear();
    _blendedParts.clear();
    const float tw = static_cast<float>(texture->getPixelsWide()), th = static_cast<float>(texture->getPixelsHigh());
    for (std::size_t i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        if (!cuttable(q) || (!program && !opaqueTint(q)) || tw <= 0 || th <= 0) {
            _blendedParts.push_back(q);
        } else {
            splitOverInterior(q, interior, tw, th);
        }
        if (!apart || i + 1 == count) {
            for (const Quad& part : _opaqueParts)
                addQuad(BatchKind::TEXTURED, handle, program, BlendFunc::OPAQUE, part, true, true);
            for (const Quad& part : _blendedParts)
                addQuad(BatchKind::TEXTURED, handle, program, blend, part, false, false);
            _opaqueParts.clear();
            _blendedParts.clear();
        }
    }
}

void GLRenderer::splitOverInterior(const Quad& whole, const std::vector<PixelRect>& interior, float tw, float th) {
    constexpr float kMinTexels = 16 * 16;  // smaller overlaps are not worth the extra vertices
    // Texels to world along each axis; the quad's own edges stay exact.
    auto along = [](float t, float t0, float t1, float p0, float p1) {
        if (t == t0) return p0;
        if (t == t1) return p1;
        return p0 + (t - t0) / (t1 - t0) * (p1 - p0);
    };
    // Widest strips first: each is cut over the interior rectangle it overlaps
    // most, and the strips around that wait their turn.
    _strips.assign(1, whole);
    std::size_t parts = 0;
    for (std::size_t next = 0; next < _strips.size(); ++next) {
        const Quad q = _strips[next];
        const float u0 = std::min(q.bl.u, q.br.u) * tw, u1 = std::max(q.bl.u, q.br.u) * tw;
        const float v0 = std::min(q.bl.v, q.tl.v) * th, v1 = std::max(q.bl.v, q.tl.v) * th;
        float best = 0, bu0 = 0, bu1 = 0, bv0 = 0, bv1 = 0;
        for (const PixelRect& r : interior) {
            const float a0 = std::max(u0, float(r.x)), a1 = std::min(u1, float(r.x + r.width));
            const float b0 = std::max(v0, float(r.y)), b1 = std::min(v1, float(r.y + r.height));
            if (a0 >= a1 || b0 >= b1 || (a1 - a0) * (b1 - b0) <= best) continue;
            best = (a1 - a0) * (b1 - b0);
            bu0 = a0, bu1 = a1, bv0 = b0, bv1 = b1;
        }
        const std::size_t waiting = _strips.size() - next - 1;
        WorldBox in{};
        const WorldBox w = worldBounds(q);
        if (best >= kMinTexels && parts + waiting + 5 <= kMaxParts) {
            const float xa = along(bu0, q.bl.u * tw, q.br.u * tw, q.bl.x, q.br.x);
            const float xb = along(bu1, q.bl.u * tw, q.br.u * tw, q.bl.x, q.br.x);
            const float ya = along(bv0, q.bl.v * th, q.tl.v * th, q.bl.y, q.tl.y);
            const float yb = along(bv1, q.bl.v * th, q.tl.v * th, q.bl.y, q.tl.y);
            in = {std::clamp(std::min(xa, xb), w.x0, w.x1), std::clamp(std::min(ya, yb), w.y0, w.y1),
                  std::clamp(std::max(xa, xb), w.x0, w.x1), std::clamp(std::max(ya, yb), w.y0, w.y1)};
        }
        ++parts;
        if (in.x0 >= in.x1 || in.y0 >= in.y1) {
            _blendedParts.push_back(q);
            continue;
        }
        _opaqueParts.push_back(cropQuad(q, in));
        if (w.y0 < in.y0) _strips.push_back(cropQuad(q, {w.x0, w.y0, w.x1, in.y0}));
        if (in.y1 < w.y1) _strips.push_back(cropQuad(q, {w.x0, in.y1, w.x1, w.y1}));
        if (w.x0 < in.x0) _strips.push_back(cropQuad(q, {w.x0, in.y0, in.x0, in.y1}));
        if (in.x1 < w.x1) _strips.push_back(cropQuad(q, {in.x1, in.y0, w.x1, in.y1}));
    }
}

void GLRenderer::submitColorQuad(const Quad& quad) {
    if (!_usable || currentSurface().discard) return;
    addQuad(BatchKind::COLOR, 0, nullptr, BlendFunc::PREMULTIPLIED, quad, opaqueTint(quad), opaqueTint(quad));
}

void GLRenderer::useProgram(LinkedProgram& program) {
    if (_boundProgram != program.id) {
        glUseProgram(program.id);
        _boundProgram = program.id;
    }
    if (program.projectionStamp != _projectionStamp) {
        if (program.projection >= 0) glUniformMatrix4fv(program.projection, 1, GL_FALSE, _projection.data());
        program.projectionStamp = _projectionStamp;
    }
}

void GLRenderer::setBlend(const BlendFunc& blend) {
    // ONE, ZERO is a plain copy: blending off spares reading the framebuffer.
    const bool on = !(blend == BlendFunc::OPAQUE);
    if (on != _blendOn) {
        if (on)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        _blendOn = on;
    }
    if (on && !(blend == _blendFunc)) {
        glBlendFunc(blend.src, blend.dst);
        _blendFunc = blend;
    }
}

void GLRenderer::flush() {
    if (_pending.empty()) return;
    if (!_usable) {
        clearPending();
        return;
    }
    Surface& surface = currentSurface();
    _veil = surface.drawn || surface.discard ? 0 : veilToFold(surface);
    const bool kept = options().has(RenderStage::Retain) && !_keptUnavailable && !surface.drawn && !surface.discard && drawKeptLayers();
    surface.drawn = true;
    if (!kept) {
        findVisibleOfAll();
        drawVisible(_order, 0, _order.size(), nullptr);
    }
    _veil = 0;
    clearPending();
}

std::uint8_t GLRenderer::veilOver(const Surface& surface, VeilCandidate& c, Quad& q) {
    if (!options().has(RenderStage::Veils) || _pending.size() < 2) return 0;
    const std::size_t last = _pending.size() - 1;
    const Pending& veil = _pending[last];
    q = {_vertices[last * 4], _vertices[last * 4 + 1], _vertices[last * 4 + 2], _vertices[last * 4 + 3]};
    const PixelBox whole{0, 0, surface.width, surface.height};
    c.window = _targets.empty() && !_frameTarget;
    c.clear = surface.clear;
    c.last = &q;
    c.lastIsColor = veil.kind == BatchKind::COLOR && veil.clip == kNoClip;
    c.lastCoversSurface =
        coveredPixels(q, scaleOf(surface.width, surface.height, surface.worldWidth, surface.worldHeight), whole)
            .contains(whole);
    return veilOverWindow(c);
}

std::uint8_t GLRenderer::veilToFold(const Surface& surface) {
    VeilCandidate c;
    Quad q;
    if (veilOver(surface, c, q) == 0) return 0;
    _darkens.resize(_pending.size());
    for (std::size_t i = 0; i < _pending.size(); ++i) {
        const Pending& p = _pending[i];
        _darkens[i] =
            darkensWithTint(p.kind == BatchKind::COLOR, p.state && p.state->getGLProgram(), p.blend, p.solid);
    }
    c.darkens = &_darkens;
    findVisibleOfAll();
    if (options().has(RenderStage::Occlude)) c.visible = &_occlusion.visible();
    return engine::veilToFold(c);
}

void GLRenderer::appendToBatch(const Vertex* v, std::size_t count) {
    const std::size_t from = _batch.size();
    _batch.insert(_batch.end(), v, v + count);
    if (_veil == 0 || _intoKept) return;
    for (std::size_t i = from; i < _batch.size(); ++i) _batch[i].color = underVeil(_batch[i].color, _veil);
}

void GLRenderer::findVisible(const std::vector<std::uint32_t>& order) {
    _visibleOfAll = false;
    if (options().has(RenderStage::Occlude)) _occlusion.runOver(order, _touched, _covers, _cuttable, options().has(RenderStage::Interiors));
}

void GLRenderer::findVisibleOfAll() {
    if (_visibleOfAll) return;  // a veil's test just found it
    _order.resize(_pending.size());
    for (std::size_t i = 0; i < _order.size(); ++i) _order[i] = static_cast<std::uint32_t>(i);
    findVisible(_order);
    _visibleOfAll = true;
}

void GLRenderer::startBatch(const Pending& p, int clip, std::size_t vertices) {
    const bool same = _kind == p.kind && _batchHandle == p.handle && _batchState == p.state.get() &&
                      _batchBlend == p.blend && _scissor == clip;
    if (same && _batch.size() + vertices <= kMaxQuads * 4) return;
    drawBatch();
    scissorTo(clip);
    _kind = p.kind;
    _batchHandle = p.handle;
    _batchState = p.state.get();
    _batchBlend = p.blend;
}

void GLRenderer::drawVisible(const std::vector<std::uint32_t>& order, std::size_t from, std::size_t to,
                             const std::vector<PixelBox>* within) {
    const bool occlude = options().has(RenderStage::Occlude);
    const Surface& surface = currentSurface();
    const PixelScale scale = scaleOf(surface.width, surface.height, surface.worldWidth, surface.worldHeight);
    _kind = BatchKind::NONE;
    for (std::size_t k = from; k < to; ++k) {
        const std::size_t i = order[k];
        if (_veil && i + 1 == _pending.size()) continue;  // taken into the colours below
        const Vertex* v = _vertices.data() + i * 4;
        const Pending& p = _pending[i];
        const OcclusionPass::Visible all{};
        const OcclusionPass::Visible& vis = occlude ? _occlusion.visible()[k] : all;
        if (vis.hidden) {
            if (!within) prepareHidden(p, v, _touched[i]);
            continue;
        }
        const bool blended = p.kind == BatchKind::COLOR || !(p.blend == BlendFunc::OPAQUE);
        auto countFill = [&](const PixelBox& b) {
            if (b == kEverywhere) return;
            (blended ? _current.blendedPixels : _current.opaquePixels) += static_cast<std::uint64_t>(b.area());
        };
        const PixelBox& t = _touched[i];
        if (!within && vis.count == 0) {  // as submitted
            startBatch(p, p.clip, 4);
            appendToBatch(v, 4);
            ++_current.quads;
            countFill(t);
            continue;
        }
        const Quad q{v[0], v[1], v[2], v[3]};
        if (within && !cuttable(q)) {
            // A turned quad cannot be cut exactly: whole, scissored to each box it touches.
            for (const PixelBox& box : *within) {
                PixelBox clip = box.intersect(t);
                if (p.clip != kNoClip) {
                    const auto& c = _clipBoxes[static_cast<std::size_t>(p.clip)];
                    clip = clip.intersect({c[0], c[1], c[0] + c[2], c[1] + c[3]});
                }
                if (clip.empty()) continue;
                _clipBoxes.push_back({clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0});
                startBatch(p, static_cast<int>(_clipBoxes.size() - 1), 4);
                appendToBatch(v, 4);
                ++_current.quads;
                countFill(clip);
            }
            continue;
        }
        // Cut to pixel boxes: what later opaque quads leave, within the boxes
        // that changed when given; each back to world units, the quad's own
        // edges kept where a box reaches them.
        _parts.clear();
        auto add = [&](const PixelBox& b) {
            if (!within) {
                _parts.push_back(b);
                return;
            }
            for (const PixelBox& box : *within)
                if (const PixelBox x = b.intersect(box); !x.empty()) _parts.push_back(x);
        };
        if (vis.count == 0)
            add(t);
        else
            for (std::uint32_t n = vis.first; n < vis.first + vis.count; ++n) add(_occlusion.pieces()[n]);
        if (_parts.empty()) continue;
        startBatch(p, p.clip, _parts.size() * 4);
        const WorldBox w = worldBounds(q);
        for (const PixelBox& b : _parts) {
            const WorldBox part{b.x0 > t.x0 ? std::clamp(float(b.x0) / scale.sx, w.x0, w.x1) : w.x0,
                                b.y0 > t.y0 ? std::clamp(float(b.y0) / scale.sy, w.y0, w.y1) : w.y0,
                                b.x1 < t.x1 ? std::clamp(float(b.x1) / scale.sx, w.x0, w.x1) : w.x1,
                                b.y1 < t.y1 ? std::clamp(float(b.y1) / scale.sy, w.y0, w.y1) : w.y1};
            if (part.x0 >= part.x1 || part.y0 >= part.y1) continue;
            const Quad piece = cropQuad(q, part);
            appendToBatch(&piece.bl, 4);
            ++_current.quads;
            countFill(b);
        }
    }
    drawBatch();
    _kind = BatchKind::NONE;
    _batchState = nullptr;
    applyScissor(currentSurface());
}

// --- layers kept from frame to frame ----------------------------------------------

bool GLRenderer::drawKeptLayers() {
    const Surface& surface = currentSurface();
    const PixelBox whole{0, 0, surface.width, surface.height};
    const std::uint64_t screen = static_cast<std::uint64_t>(whole.area());
    _entries.resize(_pending.size());
    for (std::size_t i = 0; i < _pending.size(); ++i) {
        const Pending& p = _pending[i];
        KeptEntry& e = _entries[i];
        e.texture = p.kind == BatchKind::COLOR ? 0 : p.handle;
        e.program = p.state;
        e.programVersion = p.state ? p.state->version() : 0;
        e.blend = p.kind == BatchKind::COLOR ? BlendFunc::PREMULTIPLIED : p.blend;
        e.clipped = p.clip != kNoClip;
        if (e.clipped) {
            const auto& c = _clipBoxes[static_cast<std::size_t>(p.clip)];
            e.clip = {c[0], c[1], c[0] + c[2], c[1] + c[3]};
        }
        const Vertex* v = _vertices.data() + i * 4;
        e.quad = {v[0], v[1], v[2], v[3]};
        const bool blended = p.kind == BatchKind::COLOR || !(p.blend == BlendFunc::OPAQUE);
        e.touched = _touched[i];
        e.fill = (_touched[i] == kEverywhere ? screen : static_cast<std::uint64_t>(_touched[i].area())) *
                 (blended ? 2 : 1);
        e.coversSurface = !_covers[i].empty() && _covers[i].contains(whole);
    }
    const KeptSurface ks{surface.width, surface.height, surface.worldWidth, surface.worldHeight, surface.clear,
                         surface.cleared};
    // A picture copied from the window holds the window's rounding: captures
    // and targets draw their own, as they would without it.
    const bool window = _targets.empty() && !_frameTarget;
    if (!window && _keptFromWindow) return false;
    const KeptLayers::Plan& plan = _keptLayers.plan(_entries, ks, window);
    // A veil the picture holds is in its pixels already: drawn as it is.
    const std::size_t last = _pending.size() - 1;
    if (_veil && ((plan.build && last < plan.kept.size() && plan.kept[last]) || (plan.reuse && plan.tail > last)))
        _veil = 0;
    if (plan.prepare) {
        if (!makeKeptPicture(surface.width, surface.height)) {
            _keptLayers.drop();
            return false;
        }
        _keptFromWindow = false;
        Surface kept = surface;
        kept.fbo = _keptFbo;
        kept.clips.clear();
        bindSurface(kept);
        if (plan.prepareFrom == 0) {
            glClearColor(surface.clear.r, surface.clear.g, surface.clear.b, surface.clear.a);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        _order.clear();
        for (std::size_t i = 0; i < plan.kept.size(); ++i)
            if (plan.kept[i]) _order.push_back(static_cast<std::uint32_t>(i));
        findVisible(_order);
        _intoKept = true;
        drawVisible(_order, plan.prepareFrom, plan.prepareTo, nullptr);
        _intoKept = false;
        bindSurface(surface);
        return false;
    }
    bool copied = false;
    if (plan.build) {
        if (!makeKeptPicture(surface.width, surface.height)) {
            _keptLayers.drop();
            return false;
        }
        // What stays, alone: what moves cannot hide any of it there.
        _order.clear();
        for (std::size_t i = 0; i < plan.kept.size(); ++i)
            if (plan.kept[i]) _order.push_back(static_cast<std::uint32_t>(i));
        findVisible(_order);
        if (copiesWindow() && !_veil) {
            // Drawn on the window, just cleared, and copied from there: the
            // frame that makes the picture costs a copy more, not a screen.
            // (Not under a veil taken into the colours: the copy would hold it.)
            drawVisible(_order, 0, _order.size(), nullptr);
            drawBatch();
            glBindTexture(GL_TEXTURE_2D, _keptTexture);
            _boundTexture = _keptTexture;
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, surface.width, surface.height);
            copied = _keptFromWindow = true;
        } else {
            _keptFromWindow = false;
            Surface kept = surface;
            kept.fbo = _keptFbo;
            kept.clips.clear();
            bindSurface(kept);
            glClearColor(surface.clear.r, surface.clear.g, surface.clear.b, surface.clear.a);
            glClear(GL_COLOR_BUFFER_BIT);
            _intoKept = true;
            drawVisible(_order, 0, _order.size(), nullptr);
            _intoKept = false;
            bindSurface(surface);
        }
    }
    if (!plan.reuse) return false;
    // A veil not taken into every colour: the copy of the still layers takes
    // it in, and where something is drawn again (the dirty boxes and the top
    // layers' boxes) the layers are drawn again as they are and veiled.
    std::uint8_t veil = 0;
    bool fullAlpha = surface.clear.a >= 1;  // the copy's alpha is what the veil drawn over it leaves
    for (std::size_t i = 0; i < plan.tail && fullAlpha; ++i) {
        const Pending& p = _pending[i];
        fullAlpha = keepsFullAlpha(p.kind == BatchKind::COLOR, p.state && p.state->getGLProgram(), p.blend, p.solid);
    }
    if (!_veil && !copied && fullAlpha && last >= plan.tail) {
        VeilCandidate c;
        Quad q;
        _veilTop.clear();
        for (std::size_t i = plan.tail; i < last; ++i) _veilTop.push_back(_touched[i]);
        veil = veilOver(surface, c, q);
        if (veil && !veilBoxes(plan.dirty, _veilTop, _veilBoxes)) veil = 0;
    }
    if (!copied) drawKeptPicture(veil);
    _kind = BatchKind::NONE;

    // Then the layers under the top ones again, from the clear colour, inside
    // the boxes that changed (disjoint, so each quad's parts in all of them
    // go in one draw); then the top ones.
    const std::vector<PixelBox>& again = veil ? _veilBoxes : plan.dirty;
    findVisibleOfAll();
    bool opaqueUnder = false;  // something opaque over the whole surface writes every pixel first
    for (std::size_t i = 0; i < plan.tail && !opaqueUnder; ++i) opaqueUnder = _covers[i].contains(whole);
    if (!opaqueUnder) {
        glEnable(GL_SCISSOR_TEST);
        glClearColor(surface.clear.r, surface.clear.g, surface.clear.b, surface.clear.a);
        for (const PixelBox& box : again) {
            glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        _scissor = kClipUnknown;
    }
    if (!again.empty()) drawVisible(_order, 0, plan.tail, &again);
    if (!veil) {
        drawVisible(_order, plan.tail, _order.size(), nullptr);
        return true;
    }
    drawVisible(_order, plan.tail, last, nullptr);
    if (!_veilBoxes.empty()) drawVisible(_order, last, last + 1, &_veilBoxes);
    return true;
}

// The kept picture over the whole surface, unblended, texel for pixel
// (darkened as a veil of that alpha would).
void GLRenderer::drawKeptPicture(std::uint8_t veil) {
    const Surface& surface = currentSurface();
    drawBatch();
    _kind = BatchKind::TEXTURED;
    _batchHandle = _keptTexture;
    _batchState = nullptr;
    _batchBlend = BlendFunc::OPAQUE;
    scissorTo(kNoClip);
    const float w = surface.worldWidth, h = surface.worldHeight;
    const Color4B white = underVeil({255, 255, 255, 255}, veil);
    const Vertex corners[4] = {Vertex{0, 0, white, 0, 0}, Vertex{w, 0, white, 1, 0}, Vertex{0, h, white, 0, 1},
                               Vertex{w, h, white, 1, 1}};
    appendToBatch(corners, 4);
    ++_current.quads;
    _current.opaquePixels += static_cast<std::uint64_t>(surface.width) * static_cast<std::uint64_t>(surface.height);
    drawBatch();
}

// A copy of the window holds what the picture drawn on its own would only
// where the window has the picture's eight bits a channel, alpha included.
bool GLRenderer::copiesWindow() {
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

bool GLRenderer::makeKeptPicture(int width, int height) {
    if (_keptFbo && _keptWidth == width && _keptHeight == height) return true;
    if (_keptFbo) glDeleteFramebuffers(1, &_keptFbo);
    if (_keptTexture) glDeleteTextures(1, &_keptTexture);
    _keptFbo = _keptTexture = 0;
    _keptWidth = _keptHeight = 0;
    if (width <= 0 || height <= 0 || width > _maxTextureSize || height > _maxTextureSize) return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    // Copied texel for pixel: nearest keeps every value exact.
    _keptTexture = newTexture(width, height, GL_NEAREST, nullptr);
    glGenFramebuffers(1, &_keptFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _keptFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _keptTexture, 0);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && glGetError() == GL_NO_ERROR;
    glBindFramebuffer(GL_FRAMEBUFFER, currentSurface().fbo);
    if (!ok) {
        // Drawing goes on as before, every layer each frame, from now on.
        log("GL: no picture of %d x %d can be kept of the still layers; they are drawn each frame", width, height);
        _keptUnavailable = true;
        glDeleteFramebuffers(1, &_keptFbo);
        glDeleteTextures(1, &_keptTexture);
        _keptFbo = _keptTexture = 0;
        _boundTexture = 0;
        return false;
    }
    _keptWidth = width;
    _keptHeight = height;
    return true;
}

void GLRenderer::clearPending() {
    _visibleOfAll = false;
    _pending.clear();
    _vertices.clear();
    _touched.clear();
    _covers.clear();
    _cuttable.clear();
    _clipBoxes.clear();
    _clipId = kClipUnknown;
}

void GLRenderer::scissorTo(int clip) {
    if (clip == _scissor) return;
    if (clip == kNoClip) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        const auto& c = _clipBoxes[static_cast<std::size_t>(clip)];
        glEnable(GL_SCISSOR_TEST);
        glScissor(c[0], c[1], c[2], c[3]);
    }
    _scissor = clip;
}

void GLRenderer::drawBatch() {
    if (_batch.empty()) return;
    GLProgram* program = _colorProgram.get();
    if (_kind == BatchKind::TEXTURED)
        program = _batchState && _batchState->getGLProgram() ? _batchState->getGLProgram() : _texturedProgram.get();
    LinkedProgram* linked = _linker.get(program);
    if (!linked) {  // logged when it failed to build
        _batch.clear();
        return;
    }
    useProgram(*linked);
    if (_batchState && _kind == BatchKind::TEXTURED) applyProgramState(*_batchState, *linked->program);
    if (_kind == BatchKind::TEXTURED) {
        if (_boundTexture != _batchHandle) {
            glBindTexture(GL_TEXTURE_2D, _batchHandle);
            _boundTexture = _batchHandle;
        }
        if (_statTexture && _statTexture != _batchHandle) ++_current.textureSwitches;
        _statTexture = _batchHandle;
    }
    setBlend(_kind == BatchKind::COLOR ? BlendFunc::PREMULTIPLIED : _batchBlend);

    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_batch.size() * sizeof(Vertex)), _batch.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glVertexAttribPointer(kAttribLocationPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(kAttribLocationColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(kAttribLocationTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_batch.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    ++_current.drawCalls;
    _batch.clear();
    _drawnStates.insert(drawState(program, _kind == BatchKind::COLOR ? BlendFunc::PREMULTIPLIED : _batchBlend));
}

std::string GLRenderer::drawState(const GLProgram* program, const BlendFunc& blend) {
    char key[96];
    std::snprintf(key, sizeof key, "%p %d %d %d %u", static_cast<const void*>(program),
                  blend == BlendFunc::OPAQUE ? 0 : 1, int(blend.src), int(blend.dst), currentSurface().fbo);
    return key;
}

// A driver may build its code for a program, blend and surface at the first
// draw that uses them. A quad hidden under a cover (a studio under its
// loading picture) is drawn once, into one of its pixels the cover paints
// over, so that cost is met then, one new state a frame, and not on the
// frame the cover goes. Not counted: it adds nothing to the picture.
void GLRenderer::prepareHidden(const Pending& p, const Vertex* v, const PixelBox& touched) {
    if (_preparedThisFrame) return;
    GLProgram* program = _colorProgram.get();
    if (p.kind == BatchKind::TEXTURED)
        program = p.state && p.state->getGLProgram() ? p.state->getGLProgram() : _texturedProgram.get();
    std::string key = drawState(program, p.kind == BatchKind::COLOR ? BlendFunc::PREMULTIPLIED : p.blend);
    if (_drawnStates.count(key)) return;
    const Surface& surface = currentSurface();
    PixelBox pixel = touched.intersect({0, 0, surface.width, surface.height});
    if (p.clip != kNoClip) {
        const auto& c = _clipBoxes[static_cast<std::size_t>(p.clip)];
        pixel = pixel.intersect({c[0], c[1], c[0] + c[2], c[1] + c[3]});
    }
    if (pixel.empty()) return;
    _preparedThisFrame = true;
    // Drawn beside the batch being gathered, which goes on as it was: the
    // later opaque quads paint that pixel whatever comes between.
    const RenderStats counted = _current;
    const std::uint32_t statTexture = _statTexture;
    const BatchKind kind = _kind;
    const std::uint32_t handle = _batchHandle;
    GLProgramState* const state = _batchState;
    const BlendFunc blend = _batchBlend;
    const int scissor = _scissor;
    _waiting.swap(_batch);
    _kind = BatchKind::NONE;
    _clipBoxes.push_back({pixel.x0, pixel.y0, 1, 1});
    startBatch(p, static_cast<int>(_clipBoxes.size() - 1), 4);
    _batch.insert(_batch.end(), v, v + 4);
    drawBatch();
    _batch.swap(_waiting);
    _kind = kind;
    _batchHandle = handle;
    _batchState = state;
    _batchBlend = blend;
    if (scissor == kClipUnknown)
        _scissor = kClipUnknown;
    else
        scissorTo(scissor);
    _current = counted;
    _statTexture = statTexture;
    _drawnStates.insert(std::move(key));
}

// --- surfaces, clipping, targets ------------------------------------------------------

void GLRenderer::bindSurface(const Surface& surface) {
    glBindFramebuffer(GL_FRAMEBUFFER, surface.fbo);
    glViewport(0, 0, surface.width, surface.height);
    const float w = surface.worldWidth > 0 ? surface.worldWidth : 1.0f;
    const float h = surface.worldHeight > 0 ? surface.worldHeight : 1.0f;
    // World (0, 0)-(w, h) onto clip space; GL's y and the world's both point up.
    _projection = {2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    ++_projectionStamp;
    applyScissor(surface);
}

void GLRenderer::applyScissor(const Surface& surface) {
    _scissor = kClipUnknown;
    if (surface.clips.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const auto& c = surface.clips.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(c[0], c[1], c[2], c[3]);
}

void GLRenderer::pushClip(const Rect& worldRect) {
    _clipId = kClipUnknown;
    Surface& s = currentSurface();
    const float sx = s.worldWidth > 0 ? static_cast<float>(s.width) / s.worldWidth : 1.0f;
    const float sy = s.worldHeight > 0 ? static_cast<float>(s.height) / s.worldHeight : 1.0f;
    PixelBox enclosing{0, 0, s.width, s.height};
    if (!s.clips.empty()) {
        const auto& c = s.clips.back();
        enclosing = {c[0], c[1], c[0] + c[2], c[1] + c[3]};
    }
    const PixelBox b = clipPixels(worldRect, {sx, sy}, enclosing);
    s.clips.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
}

void GLRenderer::popClip() {
    _clipId = kClipUnknown;
    Surface& s = currentSurface();
    if (s.clips.empty()) return;
    s.clips.pop_back();
}

std::unique_ptr<RenderTargetBackend> GLRenderer::createRenderTarget(int width, int height) {
    auto target = std::make_unique<GLRenderTarget>(this, width, height);
    const int w = target->width(), h = target->height();
    if (!_usable || w == 0 || h == 0) return target;
    if (w > _maxTextureSize || h > _maxTextureSize) {
        log("GL: render target of %d x %d is larger than this GPU allows (%d); it stays empty", w, h,
            _maxTextureSize);
        return target;
    }
    if (!_context->makeCurrent()) return target;
    flush();
    // Targets dropped since the last frame go now, not at the next window
    // frame, which a burst of captures may not have.
    releaseDeadObjects();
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
        _boundTexture = 0;
        target->forget();
    } else {
        // A new target starts transparent, so drawing without a clear is defined.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        _shared->targets.insert(target.get());
    }
    const Surface& s = currentSurface();
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    applyScissor(s);
    return target;
}

void GLRenderer::beginTarget(RenderTargetBackend& target, bool clear, const Color4F& clearColor) {
    flush();
    auto* t = dynamic_cast<GLRenderTarget*>(&target);
    Surface s;
    s.width = std::max(1, target.width());
    s.height = std::max(1, target.height());
    s.worldWidth = static_cast<float>(s.width);
    s.worldHeight = static_cast<float>(s.height);
    s.cleared = clear;
    s.clear = clearColor;
    if (!_usable || !t || !t->fbo || !_shared->targets.count(t) || !_context->makeCurrent()) {
        s.discard = true;
        _targets.push_back(s);
        return;
    }
    s.fbo = t->fbo;
    _targets.push_back(s);
    // Outside a frame the attribute arrays may not be set up yet.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glEnableVertexAttribArray(kAttribLocationPosition);
    glEnableVertexAttribArray(kAttribLocationColor);
    glEnableVertexAttribArray(kAttribLocationTexCoord);
    bindSurface(_targets.back());
    if (clear) {
        glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

void GLRenderer::endTarget() {
    flush();
    if (_targets.empty()) {
        log("GL: endTarget without beginTarget; ignored");
        return;
    }
    _targets.pop_back();
    if (_usable) bindSurface(currentSurface());
}

bool GLRenderer::readFramebuffer(std::uint32_t fbo, int width, int height, Image& out) {
    out.clear();
    if (!_usable || !_context->makeCurrent()) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const std::size_t stride = std::size_t(width) * 4;
    std::vector<std::uint8_t> rgba(stride * static_cast<std::size_t>(height));
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, currentSurface().fbo);
    // GL's rows run bottom up; an Image is top row first.
    std::vector<std::uint8_t> row(stride);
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

// --- frame capture -------------------------------------------------------------------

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
    _frameTarget = t;
    draw();
    _frameTarget = previous;
    const bool ok = t->readPixels(out);  // straight alpha, as a picture file holds
    target.reset();
    releaseDeadObjects();  // the capture's framebuffer goes now
    _base = savedBase;
    if (_usable && _targets.empty()) bindSurface(_base);
    if (!ok && error) *error = "the frame could not be read back";
    return ok;
}

}  // namespace engine
