// Texture2D: a picture as the scene knows it. Its size is always known (from
// the PNG header); its pixels are decoded only when a renderer needs them and
// freed once uploaded. The renderer keeps its GPU handle here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"

namespace engine {

class Texture2D : public Ref {
public:
    // From a file: reads the header now; pixels later (ensurePixels).
    static Texture2D* createFromFile(const std::string& fullPath, std::string* error = nullptr);
    // From decoded pixels (straight alpha; premultiplied here).
    static Texture2D* createFromImage(Image& image, const std::string& name = "");

    ~Texture2D() override;

    const std::string& getPath() const { return _path; }
    std::uint32_t getPixelsWide() const { return _width; }
    std::uint32_t getPixelsHigh() const { return _height; }
    // Content size in design units (one pixel = one unit; the game's pictures
    // are drawn for the 768 x 1024 design space).
    Size getContentSize() const { return {static_cast<float>(_width), static_cast<float>(_height)}; }

    // Decodes the pixels if they are not here yet. False (logged once) if the
    // file cannot be decoded after all; the texture then draws nothing.
    bool ensurePixels();
    bool hasPixels() const { return !_pixels.empty(); }
    bool isBroken() const { return _broken; }
    const std::vector<std::uint8_t>& getPixels() const { return _pixels; }  // premultiplied RGBA8
    void freePixels();

    // Fill-rate facts, known once pixels were decoded.
    bool isOpaque() const { return _opaque; }
    const PixelRect& getVisibleRect() const { return _visible; }

    // GPU side, owned by the renderer that uploaded it.
    std::uint32_t gpuHandle = 0;
    std::function<void(std::uint32_t)> releaseGpu;  // called from the destructor

private:
    Texture2D() = default;
    void adoptImage(Image& image);

    std::string _path;
    std::uint32_t _width = 0, _height = 0;
    std::vector<std::uint8_t> _pixels;
    bool _opaque = false;
    bool _broken = false;
    PixelRect _visible;
};

}  // namespace engine
