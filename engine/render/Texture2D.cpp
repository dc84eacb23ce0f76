// Texture2D: header now, pixels on demand (premultiplied), GPU handle kept for
// the renderer. A file that turns out broken is logged once and stays broken.
#include "engine/render/Texture2D.h"

#include "engine/render/DecodeQueue.h"

#include "engine/base/Log.h"

namespace engine {

// Opacity and visible rectangle are provisional until a decode replaces them: an RGBA file whose
// alpha is 255 throughout starts as not opaque and turns opaque once its pixels are examined.
Texture2D* Texture2D::createFromFile(const std::string& fullPath, std::string* error) {
    ImageHeader header;
    if (!Image::readHeader(fullPath, header, error)) return nullptr;
    auto* texture = new Texture2D();
    texture->_path = fullPath;
    texture->_fromFile = true;
    texture->_width = header.width;
    texture->_height = header.height;
    texture->_opaque = !header.hasAlpha;
    texture->_visible = {0, 0, header.width, header.height};
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createFromImage(const Image& image, const std::string& name) {
    Image copy;
    if (!copy.initWithRGBA(image.width(), image.height(), image.pixels())) return nullptr;
    return createFromImage(std::move(copy), name);
}

Texture2D* Texture2D::createFromImage(Image&& image, const std::string& name) {
    // The buffer must hold exactly four bytes a pixel, so a 2 x 3 picture needs 24.
    if (image.empty() || image.pixels().size() != std::size_t(image.width()) * image.height() * 4) return nullptr;
    auto* texture = new Texture2D();
    texture->_path = name;
    texture->_width = image.width();
    texture->_height = image.height();
    // Comes after the size was copied, since adoptImage takes the pixels and clears the image.
    texture->adoptImage(image);
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() {
    if (_pending) _pending->cancel();
    if (_gpuHandle && _releaseGpu) _releaseGpu(_gpuHandle);
}

void Texture2D::decodeInBackground(DecodeQueue& queue) {
    // A job already pending is kept, so repeated calls, or a mix with decodeInSlices, queue the
    // file once.
    if (hasPixels() || _broken || !_fromFile || _pending) return;
    _pending = queue.submit(_path);
}

void Texture2D::decodeInSlices(DecodeQueue& queue) {
    if (hasPixels() || _broken || !_fromFile || _pending) return;
    _pending = queue.submitSliced(_path);
}

bool Texture2D::pixelsReady() const { return hasPixels() || (_pending && _pending->isDone()); }

bool Texture2D::decodeFailed() const { return _pending && _pending->failed(); }

bool Texture2D::takePending() {
    // The job leaves _pending before its result is known, so it is taken only once; from then on a
    // failure shows in _broken, no longer in decodeFailed().
    std::shared_ptr<DecodeJob> job = std::move(_pending);
    _pending.reset();
    if (!job->wait()) {
        _broken = true;
        log("broken picture: %s (%s)", _path.c_str(), job->error.c_str());
        return false;
    }
    // The header's size has been given out since creation, so a file that now decodes to another
    // size is refused rather than resized.
    if (job->image.width() != _width || job->image.height() != _height) {
        _broken = true;
        log("broken picture: %s (now %u x %u, its header said %u x %u)", _path.c_str(), job->image.width(),
            job->image.height(), _width, _height);
        return false;
    }
    _opaque = job->opaque;
    _visible = job->visible;
    _bands = std::move(job->bands);
    _interior = std::move(job->interior);
    _pixels = std::move(job->image.pixels());
    job->image.clear();
    return true;
}

// A pending job takes precedence over decoding here, and the call waits for it. Freed pixels of a
// file texture are decoded again; one made from an image returns false.
bool Texture2D::ensurePixels() {
    if (hasPixels()) return true;
    if (_broken || !_fromFile) return false;
    if (_pending) return takePending();
    Image image;
    std::string error;
    if (!image.initWithFile(_path, &error)) {
        _broken = true;
        log("broken picture: %s (%s)", _path.c_str(), error.c_str());
        return false;
    }
    if (image.width() != _width || image.height() != _height) {
        _broken = true;
        log("broken picture: %s (now %u x %u, its header said %u x %u)", _path.c_str(), image.width(),
            image.height(), _width, _height);
        return false;
    }
    adoptImage(image);
    return true;
}

// Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
void Texture2D::freePixels() { std::vector<std::uint8_t>().swap(_pixels); }

// Order matters: the bands are worked out within the visible rectangle just found, the interior
// depends on the opacity, and all of them read the pixels before these are moved out.
void Texture2D::adoptImage(Image& image) {
    image.premultiplyAlpha();
    _opaque = image.isFullyOpaque();
    _visible = image.visibleRect();
    _bands = image.visibleBands(_visible);
    _interior = _opaque ? std::vector<PixelRect>{} : image.opaqueInterior();
    _pixels = std::move(image.pixels());
    image.clear();
}

}  // namespace engine
