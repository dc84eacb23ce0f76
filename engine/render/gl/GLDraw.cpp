// The GL renderer's draw calls, as the frame plan asks for them, and the GL
// state they need (program, texture, blend, scissor, surface), set only
// where it changes.
#include <GLES2/gl2.h>

#include <cstddef>

#include "engine/render/GLProgramState.h"
#include "engine/render/gl/GLRenderer.h"

namespace engine {

// Each call replaces the buffer's whole store, so the caller's vertices need to live only until it
// returns, and every draw starts at vertex 0. The vertex buffer has to be bound before the
// pointers are set, because GL ties each pointer to the buffer bound at that moment.
void GLRenderer::loadVertices(const Vertex* vertices, std::size_t quads) {
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads * 4 * sizeof(Vertex)), vertices, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glVertexAttribPointer(kAttribLocationPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(kAttribLocationColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(kAttribLocationTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
}

// A textured key without a usable program of its own falls back to the built-in textured one, and
// so does a Kept key.
GLProgram* GLRenderer::programOf(const BatchKey& key) const {
    if (key.kind == BatchKey::Kind::Color) return _colorProgram.get();
    if (key.kind == BatchKey::Kind::Textured && key.program && key.program->getGLProgram())
        return key.program->getGLProgram();
    return _texturedProgram.get();
}

// The index buffer filled in initGL covers FramePlan::kMaxQuads quads, so quads must not exceed
// that. One quad is 4 vertices and 6 indices: 10 quads load 40 vertices and draw 120 indices.
void GLRenderer::draw(const BatchKey& key, const Scissor& scissor, const Vertex* vertices, std::size_t quads) {
    GLProgram* program = programOf(key);
    LinkedProgram* linked = _linker.get(program);
    if (!linked) return;  // logged when it failed to build
    useProgram(*linked);
    if (key.kind == BatchKey::Kind::Textured && key.program) applyProgramState(*key.program, *linked->program);
    if (key.kind != BatchKey::Kind::Color) {
        const auto texture = key.kind == BatchKey::Kind::Kept ? _keptTexture : static_cast<GLuint>(key.texture);
        if (_boundTexture != texture) {
            glBindTexture(GL_TEXTURE_2D, texture);
            _boundTexture = texture;
        }
    }
    const BlendFunc blend = key.kind == BatchKey::Kind::Color ? BlendFunc::PREMULTIPLIED : key.blend;
    setBlend(blend);
    setScissor(scissor);

    loadVertices(vertices, quads);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, nullptr);
    // insert reports true only for a combination of program, blend and texture not drawn before,
    // so _firstDraws counts distinct states. Colour quads pass 0 because they leave whatever
    // texture was bound.
    if (_drawnStates.insert(drawState(program, blend, key.kind == BatchKey::Kind::Color ? 0 : _boundTexture)).second)
        ++_firstDraws;
}

void GLRenderer::clearBoxes(const Color4F& color, const std::vector<PixelBox>& boxes) {
    glEnable(GL_SCISSOR_TEST);
    glClearColor(color.r, color.g, color.b, color.a);
    for (const PixelBox& box : boxes) {
        glScissor(_boundX + box.x0, _boundY + box.y0, box.x1 - box.x0, box.y1 - box.y0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The loop set the scissor directly, so the remembered one no longer matches GL and the next
    // setScissor must not be skipped.
    forgetScissor();
}

void GLRenderer::bindSurface(const Surface& surface) {
    glBindFramebuffer(GL_FRAMEBUFFER, surface.fbo);
    _boundFbo = surface.fbo;
    // Scissor boxes are relative to the surface's origin, so an equal Scissor means other pixels
    // once the origin moves.
    if (_boundX != surface.x || _boundY != surface.y) forgetScissor();
    _boundX = surface.x;
    _boundY = surface.y;
    glViewport(surface.x, surface.y, surface.width, surface.height);
    // A world size of 0 would divide by zero below.
    const float w = surface.worldWidth > 0 ? surface.worldWidth : 1.0f;
    const float h = surface.worldHeight > 0 ? surface.worldHeight : 1.0f;
    // World (0, 0)-(w, h) onto clip space; GL's y and the world's both point up.
    _projection = {2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    // Programs hold their own projection uniform; the new stamp makes each one upload the matrix
    // the next time it is used.
    ++_projectionStamp;
}

// With the surface at x = 240, a box from x0 = 10 to x1 = 110 becomes a GL scissor at 250, 100
// wide.
void GLRenderer::setScissor(const Scissor& scissor) {
    if (_scissorKnown && scissor == _scissor) return;
    if (!scissor.on) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        glEnable(GL_SCISSOR_TEST);
        const PixelBox& b = scissor.box;
        glScissor(_boundX + b.x0, _boundY + b.y0, b.x1 - b.x0, b.y1 - b.y0);
    }
    _scissor = scissor;
    _scissorKnown = true;
}

void GLRenderer::useProgram(LinkedProgram& program) {
    if (_boundProgram != program.id) {
        glUseProgram(program.id);
        _boundProgram = program.id;
    }
    // This is checked even when the program was bound already, since the surface may have changed
    // between two draws with it.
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
    // While blending is off the factors stay as they were, so returning to the same blend needs
    // only the enable above.
    if (on && !(blend == _blendFunc)) {
        glBlendFunc(blend.src, blend.dst);
        _blendFunc = blend;
    }
}

}  // namespace engine
