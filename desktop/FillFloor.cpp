/*
 * Draws one opaque picture over the whole window as a single quad, with the renderer's options
 * replaced by none, using either linear or nearest filtering. draw goes through prepare, which
 * loads both textures on the first call and remembers the outcome for later ones. The renderer is
 * borrowed: its own options are back in place once the frame is finished.
 */
#include "FillFloor.h"

#include <GLES2/gl2.h>

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureGpu.h"

using namespace engine;

namespace {
constexpr const char* kPicture = "Splash_Screen.png";

// The renderer uploads with linear filtering; the floor's second copy is
// switched to nearest, the binding the renderer left restored.
void useNearest(const Texture2D& texture) {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, TextureGpu::handle(texture));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}
}  // namespace

bool FillFloor::prepare(Director& director, FileUtils& files, std::string* error) {
    // A failure is final: later calls do not load again and give only this general message.
    if (_tried) {
        if (!_linear && error) *error = "the fill floor cannot be drawn";
        return _linear != nullptr;
    }
    _tried = true;
    Renderer* renderer = director.getRenderer();
    if (!renderer || !renderer->drawsPixels()) {
        if (error) *error = "the fill floor needs --renderer gl";
        return false;
    }
    const std::string path = files.fullPathForFilename(kPicture);
    // Two textures of one file, because OpenGL ES 2 keeps the filter in the texture object and not
    // in the draw call.
    RefPtr<Texture2D> copies[2];
    for (auto& copy : copies) {
        copy = path.empty() ? nullptr : Texture2D::createFromFile(path, error);
        // The upload comes last, after the cheaper refusals, and must precede useNearest, which
        // works on the texture's GL handle.
        if (!copy || !copy->ensurePixels() || !copy->isOpaque() || !renderer->prepareTexture(copy.get())) {
            if (error) *error = std::string("the fill floor needs an opaque ") + kPicture;
            return false;
        }
    }
    useNearest(*copies[1]);
    // Set only when both copies are ready, so a non-null _linear vouches for _nearest as well.
    _linear = copies[0];
    _nearest = copies[1];
    return true;
}

bool FillFloor::draw(Director& director, FileUtils& files, bool nearest, std::string* error) {
    if (!prepare(director, files, error)) return false;
    Renderer& renderer = *director.getRenderer();
    const Size win = director.getWinSize();
    const Color4B white{255, 255, 255, 255};
    Quad quad;
    // The last two numbers are texture coordinates, and v runs against y: 1 at the bottom edge, 0
    // at win.height.
    quad.bl = {0, 0, white, 0, 1};
    quad.br = {win.width, 0, white, 1, 1};
    quad.tl = {0, win.height, white, 0, 0};
    quad.tr = {win.width, win.height, white, 1, 0};
    // Saved before the switch to none and put back after finish; a return added in between would
    // leave the game drawing with the wrong options.
    const RenderOptions game = renderer.options();
    renderer.setOptions(RenderOptions::none());
    renderer.beginFrame(win, Color4F{0, 0, 0, 1});
    renderer.submitQuads(nearest ? _nearest.get() : _linear.get(), nullptr, BlendFunc::OPAQUE, &quad, 1);
    renderer.endFrame();
    renderer.finish();
    renderer.setOptions(game);
    return true;
}
