/*
 * Draws the director's scene once more through the GL renderer and hands back the pixels. The path
 * overload builds on the image one, then writes the result to disk.
 */
#include "engine/capture/FrameCapture.h"

#include <filesystem>

#include "engine/core/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/Image.h"
#include "engine/render/gl/GLRenderer.h"

namespace engine {

bool captureFrame(Director& director, Image& out, std::string* error) {
    auto* renderer = dynamic_cast<GLRenderer*>(director.getRenderer());
    if (!renderer) {
        if (error) *error = "frame capture needs the gl renderer";
        return false;
    }
    Size frame;
    // Without a view, or with one of width 0, frame keeps its default value and is passed on like
    // that.
    if (GLView* view = director.getOpenGLView(); view && view->getFrameSize().width > 0) frame = view->getFrameSize();
    return renderer->captureFrame(frame, [&director] { director.drawScene(); }, out, error);
}

bool captureFrame(Director& director, const std::string& path, std::string* error) {
    Image image;
    if (!captureFrame(director, image, error)) return false;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        // The error_code overload reports failure without throwing, so the save below decides the
        // result.
        std::filesystem::create_directories(parent, ec);
    }
    return image.saveToFile(path, error);
}

}  // namespace engine
