// States met before they show. A driver may build its code for a program at
// the first draw with each new state: the blend, the surface's format and
// the shape of the texture sampled (a side a power of two or not, nearest or
// linear filtering). Building it costs many frames' time on a software
// rasteriser, so the frame that meets a new state hitches.
// - Before the first frame, each program is drawn once with every state the
//   game draws it with, into the window and into a picture target, as a
//   quad of no area: the driver builds its code, no pixel changes.
// - A quad hidden under a cover (a studio under its loading picture) whose
//   state is still new is drawn once, into one of its pixels the cover
//   paints over, one new state a frame (the plan's rule).
// Failures leave a state to be met at its first real draw, as without these.
#include <GLES2/gl2.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/render/gl/GLRenderer.h"

namespace engine {

namespace {
constexpr std::uint8_t kPowerWide = 1, kPowerHigh = 2, kNearest = 4, kNoTexture = 0xff;
bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }
}  // namespace

std::uint8_t GLRenderer::textureShape(int width, int height, int filter) {
    return static_cast<std::uint8_t>((powerOfTwo(width) ? kPowerWide : 0) | (powerOfTwo(height) ? kPowerHigh : 0) |
                                     (filter == GL_NEAREST ? kNearest : 0));
}

GLRenderer::DrawState GLRenderer::drawState(const GLProgram* program, const BlendFunc& blend,
                                            std::uint32_t texture) const {
    std::uint8_t shape = kNoTexture;
    if (texture)
        if (auto it = _textureShapes.find(texture); it != _textureShapes.end()) shape = it->second;
    // Every target and the kept picture are RGBA8 textures; the window has a format of its own.
    const std::uint8_t surface = _boundFbo == _base.fbo ? 0 : 1;
    return {program, !(blend == BlendFunc::OPAQUE), blend.src, blend.dst, surface, shape};
}

std::size_t GLRenderer::DrawStateHash::operator()(const DrawState& s) const {
    std::size_t h = std::hash<const void*>()(s.program);
    for (const std::size_t part : {std::size_t(s.blended), std::size_t(s.src), std::size_t(s.dst),
                                   std::size_t(s.surface), std::size_t(s.shape)})
        h = h * 1000003u ^ part;
    return h;
}

bool GLRenderer::warmUp(const BatchKey& key, const Vertex* quad, const PixelBox& pixel) {
    const BlendFunc blend = key.kind == BatchKey::Kind::Color ? BlendFunc::PREMULTIPLIED : key.blend;
    const std::uint32_t texture = key.kind == BatchKey::Kind::Color  ? 0
                                  : key.kind == BatchKey::Kind::Kept ? _keptTexture
                                                                     : static_cast<std::uint32_t>(key.texture);
    if (_drawnStates.count(drawState(programOf(key), blend, texture))) return false;
    // Beside the batch the plan is gathering, which goes on as it was: the
    // later opaque quads paint that pixel whatever comes between.
    draw(key, {true, pixel}, quad, 1);
    return true;
}

void GLRenderer::prepareProgram(GLProgram* program) {
    if (!program || !_usable || !_context->makeCurrent()) return;
    flush();
    warmStates(program);
}

void GLRenderer::warmStates(GLProgram* program) {
    LinkedProgram* linked = _linker.get(program);
    if (!linked) return;  // logged by the linker
    const bool colour = program == _colorProgram.get();
    const bool builtin = program == _texturedProgram.get();
    // Colour quads blend premultiplied; pictures draw opaque or premultiplied,
    // and the built-in program also adds (particles) and draws the kept
    // picture and frame copies with nearest filtering, unblended.
    std::vector<BlendFunc> blends{BlendFunc::PREMULTIPLIED};
    if (!colour) blends.push_back(BlendFunc::OPAQUE);
    if (builtin) blends.push_back(BlendFunc{GL_ONE, GL_ONE});

    // One texture of each shape: 1 x 1, 3 x 1, 1 x 3, 3 x 3, linear and nearest.
    struct Shaped {
        GLuint name;
        bool nearest;
    };
    std::vector<Shaped> textures;
    if (!colour)
        for (const int filter : {GL_LINEAR, GL_NEAREST}) {
            if (filter == GL_NEAREST && !builtin) continue;
            for (const auto& [w, h] : {std::pair{1, 1}, {3, 1}, {1, 3}, {3, 3}}) {
                const std::vector<std::uint8_t> clear(static_cast<std::size_t>(w * h * 4), 0);
                textures.push_back({newTexture(w, h, filter, clear.data()), filter == GL_NEAREST});
            }
        }
    if (colour) textures.push_back({0, false});

    // A picture target of the format every target has.
    std::uint32_t pictureTexture = 0, pictureFbo = 0;
    const bool pictureMade = newPictureTarget(4, 4, pictureTexture, pictureFbo);

    const Vertex nowhere[4]{};  // no area: nothing is drawn
    takeGLState();  // as frames draw
    setScissor({});
    loadVertices(nowhere, 1);
    useProgram(*linked);
    std::vector<std::uint32_t> surfaces{_base.fbo};
    if (pictureMade) surfaces.push_back(pictureFbo);
    for (const std::uint32_t fbo : surfaces) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        _boundFbo = fbo;
        for (const Shaped& t : textures) {
            if (t.name && _boundTexture != t.name) {
                glBindTexture(GL_TEXTURE_2D, t.name);
                _boundTexture = t.name;
            }
            for (const BlendFunc& blend : blends) {
                if (t.nearest && !(blend == BlendFunc::OPAQUE)) continue;
                if (!_drawnStates.insert(drawState(program, blend, t.name)).second) continue;
                setBlend(blend);
                glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
            }
        }
    }

    glBindFramebuffer(GL_FRAMEBUFFER, currentSurface().fbo);
    _boundFbo = currentSurface().fbo;
    glDeleteFramebuffers(1, &pictureFbo);
    glDeleteTextures(1, &pictureTexture);
    for (const Shaped& t : textures)
        if (t.name) {
            glDeleteTextures(1, &t.name);
            _textureShapes.erase(t.name);
        }
    _textureShapes.erase(pictureTexture);
    _boundTexture = 0;
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace engine
