/*
 * Lets nodes be drawn into an offscreen target and the result be read back or saved as an image.
 * Drawing goes begin, visitNode, end, and the renderer noted at begin marks the open state; calls
 * out of that order are logged and ignored. The target is made on demand by renderer(), which
 * drawing and reading both go through. Saving either finishes within the call or goes through
 * ImageSave with a deferred read.
 */
#include "engine/scene/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/ImageSave.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneServices.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) {
    auto* rt = new RenderTexture();
    if (!rt->initWithSize(width, height)) {
        delete rt;
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

RenderTexture::~RenderTexture() {
    if (_begun) log("RenderTexture destroyed between begin and end");
    // The target belongs to its renderer's context; it hands its GL names back
    // to that renderer (or finds it gone), so dropping it here is safe.
}

bool RenderTexture::initWithSize(int width, int height) {
    // Zero is accepted as a size; reading and saving then report that there is nothing to give.
    if (width < 0 || height < 0 || !Node::init()) return false;
    _width = width;
    _height = height;
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    return true;
}

Renderer* RenderTexture::renderer() {
    SceneServices* s = SceneServices::current();
    Renderer* r = s ? s->renderer() : nullptr;
    if (!r) return nullptr;
    // Made on first use, and again if the director's renderer was replaced.
    if (!_target || _targetRenderer != r) {
        // A new target does not take over what was drawn into the old one. It may also come back
        // null, so callers test _target as well as the returned renderer.
        _target = r->createRenderTarget(_width, _height);
        _targetRenderer = r;
    }
    return r;
}

void RenderTexture::beginTarget(bool clear, float r, float g, float b, float a) {
    if (_begun) {
        log("RenderTexture::begin twice without end; ignored");
        return;
    }
    Renderer* rr = renderer();
    // Leaves _begun null, so the visitNode and end calls that follow are ignored too.
    if (!rr || !_target) return;
    rr->beginTarget(*_target, clear, Color4F{r, g, b, a});
    _begun = rr;
}

void RenderTexture::begin() { beginTarget(false, 0, 0, 0, 0); }
void RenderTexture::beginWithClear(float r, float g, float b, float a) { beginTarget(true, r, g, b, a); }

void RenderTexture::visitNode(Node* node) {
    if (!node) return;
    if (!_begun) {
        log("RenderTexture::visitNode outside begin/end; ignored");
        return;
    }
    // The identity transform makes the target's own space the parent space: where this
    // RenderTexture sits in the scene has no effect on what is drawn into it.
    node->visit(*_begun, AffineTransform::IDENTITY);
}

void RenderTexture::end() {
    if (!_begun) {
        log("RenderTexture::end without begin; ignored");
        return;
    }
    Renderer* r = _begun;
    // Cleared before the check, so a new begin is possible even when the old renderer is gone. The
    // old pointer is then only compared, not used.
    _begun = nullptr;
    // Only the renderer that began can end (it may have been replaced since).
    if (SceneServices* s = SceneServices::current(); s && s->renderer() == r) r->endTarget();
}

bool RenderTexture::newImage(Image& out) {
    if (_width == 0 || _height == 0) {
        out.clear();
        return false;
    }
    // renderer() is called for its side effect of making or replacing the target.
    if (!renderer() || !_target) return false;
    return _target->readPixels(out);
}

namespace {
// Straight-alpha pixels flattened over black: the premultiplied colour, opaque.
void flattenRow(std::uint8_t* px, std::size_t bytes) {
    for (std::size_t i = 0; i + 3 < bytes; i += 4) {
        const unsigned a = px[i + 3];
        // Adding 127 rounds to nearest: 150 at alpha 100 is 58.8 and becomes 59.
        for (int c = 0; c < 3; ++c) px[i + c] = static_cast<std::uint8_t>((px[i + c] * a + 127) / 255);
        px[i + 3] = 255;
    }
}
}  // namespace

bool RenderTexture::savePath(const std::string& name, std::string& path) {
    path = name;
    // A name starting with a slash is used as it stands; others are appended to the writable path
    // with no separator added.
    if (name.empty() || name[0] != '/') {
        FileUtils* files = FileUtils::getInstance();
        if (!files) {
            log("RenderTexture: no writable directory for %s", name.c_str());
            return false;
        }
        path = files->getWritablePath() + name;
    }
    return true;
}

bool RenderTexture::saveToFile(const std::string& name, bool alpha) {
    Image image;
    std::string path;
    if (!newImage(image)) {
        log("RenderTexture: nothing to save as %s (%d x %d)", name.c_str(), _width, _height);
        return false;
    }
    // Pixels are four bytes each, so the whole buffer can be flattened as one long row.
    if (!alpha) flattenRow(image.pixels().data(), image.pixels().size());
    if (!savePath(name, path)) return false;
    std::string error;
    if (!image.saveToFile(path, &error)) {
        log("RenderTexture: cannot save %s: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

std::shared_ptr<ImageSave> RenderTexture::saveToFileInBackground(const std::string& name, bool alpha,
                                                                 std::function<void(const Image&)> onRead) {
    std::string path;
    // Checked now so that the caller gets null at once instead of a save that fails later.
    if (_width == 0 || _height == 0 || !renderer() || !_target) {
        log("RenderTexture: nothing to save as %s (%d x %d)", name.c_str(), _width, _height);
        return nullptr;
    }
    if (!savePath(name, path)) return nullptr;
    // Read as drawn, once the save starts (by then the GPU has drawn it); the
    // target is kept until then. Turning the colours straight is left to the
    // save, off the frame.
    auto source = [self = RefPtr<RenderTexture>(this), onRead = std::move(onRead)](Image& out) {
        // Runs after this call has returned: the captured reference keeps the node alive, and the
        // target is tested again because it may have been replaced meanwhile. onRead sees the
        // pixels still premultiplied.
        if (!self->_target || !self->_target->readPremultiplied(out)) return false;
        if (onRead) onRead(out);
        return true;
    };
    SceneServices* services = SceneServices::current();
    return ImageSave::startReading(std::move(source), std::move(path), services ? &services->frameSlices() : nullptr,
                                   [alpha](std::uint8_t* row, std::size_t bytes) {
                                       // The order matters: flattenRow multiplies by alpha itself,
                                       // so premultiplied input would be darkened twice.
                                       Image::unpremultiplyRow(row, bytes);
                                       if (!alpha) flattenRow(row, bytes);
                                   });
}

}  // namespace engine
