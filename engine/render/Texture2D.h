// Texture2D: a picture as the scene knows it. Its size is always known (from
// the PNG header); its pixels are decoded only when a renderer needs them and
// freed once uploaded. The renderer that uploaded it keeps its GPU handle
// here, reached only through TextureGpu.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"

namespace engine {

class DecodeJob;
class DecodeQueue;

class Texture2D : public Ref {
public:
    // Factories return an autoreleased texture (retain it to keep it).
    // From a file: reads the header now; pixels later (ensurePixels). Null
    // (the reason in error) when the header cannot be read.
    static Texture2D* createFromFile(const std::string& fullPath, std::string* error = nullptr);
    // From decoded pixels (straight alpha; premultiplied here): the image is
    // copied, or moved from with the rvalue overload. Null for an empty image.
    static Texture2D* createFromImage(const Image& image, const std::string& name = "");
    static Texture2D* createFromImage(Image&& image, const std::string& name = "");

    ~Texture2D() override;

    const std::string& getPath() const { return _path; }
    std::uint32_t getPixelsWide() const { return _width; }
    std::uint32_t getPixelsHigh() const { return _height; }
    // Content size in design units (one pixel = one unit; the game's pictures
    // are drawn for the 768 x 1024 design space).
    Size getContentSize() const { return {static_cast<float>(_width), static_cast<float>(_height)}; }

    // Decodes the pixels if they are not here yet. False (logged once) if the
    // file cannot be decoded after all, or decodes to another size than its
    // header said; the texture is then broken and draws nothing. A texture
    // made from an image cannot decode again once its pixels were freed.
    bool ensurePixels();
    // Starts decoding on the queue's workers; ensurePixels() then waits for
    // (or finishes) that job instead of decoding from scratch.
    void decodeInBackground(DecodeQueue& queue);
    // The same as a sliced job: the queue's runSlices decodes it on this
    // thread over frames (a picture wanted ahead).
    void decodeInSlices(DecodeQueue& queue);
    // Pixels there, or decoded and waiting to be taken (ensurePixels won't block).
    bool pixelsReady() const;
    // Its background decoding ended in failure, not taken yet (the texture
    // turns broken, and says so, when its pixels are first needed).
    bool decodeFailed() const;
    bool hasPixels() const { return !_pixels.empty(); }
    bool isBroken() const { return _broken; }
    const std::vector<std::uint8_t>& getPixels() const { return _pixels; }  // premultiplied RGBA8
    void freePixels();

    // Fill-rate facts, exact once pixels were decoded. Before that they come
    // from the header: opaque only without an alpha channel or tRNS, and the
    // visible rectangle is the whole picture.
    bool isOpaque() const { return _opaque; }
    const PixelRect& getVisibleRect() const { return _visible; }
    // Bands of rows to draw instead of the visible rectangle (Image::visibleBands);
    // empty when the rectangle itself is drawn.
    const std::vector<PixelRect>& getVisibleBands() const { return _bands; }
    // Rectangles of texels that draw opaque (Image::opaqueInterior); empty for
    // a fully opaque picture, which is opaque throughout.
    const std::vector<PixelRect>& getOpaqueInterior() const { return _interior; }

    // Whether a renderer holds the picture on the GPU (its pixels may be gone).
    bool isUploaded() const { return _gpuHandle != 0; }

private:
    friend class TextureGpu;
    Texture2D() = default;
    void adoptImage(Image& image);  // premultiplies and takes the pixels
    bool takePending();

    std::shared_ptr<DecodeJob> _pending;

    std::string _path;
    bool _fromFile = false;
    std::uint32_t _width = 0, _height = 0;
    std::vector<std::uint8_t> _pixels;
    bool _opaque = false;
    bool _broken = false;
    PixelRect _visible;
    std::vector<PixelRect> _bands;
    std::vector<PixelRect> _interior;
    // GPU side, owned by the renderer that uploaded it.
    std::uint32_t _gpuHandle = 0;
    std::function<void(std::uint32_t)> _releaseGpu;  // called from the destructor
};

}  // namespace engine
