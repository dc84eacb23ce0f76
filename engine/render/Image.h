// Image: PNG files decoded to 8-bit RGBA, and RGBA written back to PNG.
// Depends on libspng (and libdeflate for writing). Never throws: a missing,
// truncated, hostile or oversized file is an error with a message. Sizes are
// bounded (ImageLimits) before any pixel memory is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ImageLimits {
    std::uint32_t maxWidth = 8192;
    std::uint32_t maxHeight = 8192;
    std::uint64_t maxPixels = 8192ull * 8192ull;
};

struct ImageHeader {
    std::uint32_t width = 0, height = 0;
    bool hasAlpha = false;  // colour type with alpha, or a tRNS chunk
};

// Visible area of an image: the smallest rectangle holding every pixel with
// alpha > 0, in pixels from the top-left. Empty for a fully transparent image.
struct PixelRect {
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width == 0 || height == 0; }
};

class Image {
public:
    // Reads only the header (size, alpha): the IHDR and the chunks before the
    // image data, never the image data itself; for the renderer "none".
    static bool readHeader(const std::string& path, ImageHeader& out, std::string* error = nullptr,
                           const ImageLimits& limits = {});
    static bool readHeaderFromMemory(const std::uint8_t* data, std::size_t size, ImageHeader& out,
                                     std::string* error = nullptr, const ImageLimits& limits = {});

    // Decodes every pixel to RGBA8 (straight alpha), whatever the colour type,
    // bit depth (16-bit keeps the high byte) or interlacing; palette and
    // colour-key transparency become alpha. Checksums are verified to the end
    // of the file. On failure the image is left empty.
    bool initWithFile(const std::string& path, std::string* error = nullptr, const ImageLimits& limits = {});
    bool initWithMemory(const std::uint8_t* data, std::size_t size, std::string* error = nullptr,
                        const ImageLimits& limits = {});
    // Takes straight-alpha RGBA8, rows top first. False (and an empty image)
    // when the vector is not width·height·4 bytes.
    bool initWithRGBA(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba);
    void clear();
    bool empty() const { return _pixels.empty(); }

    std::uint32_t width() const { return _width; }
    std::uint32_t height() const { return _height; }
    bool hasAlpha() const { return _hasAlpha; }
    std::vector<std::uint8_t>& pixels() { return _pixels; }  // width·height·4 bytes, rows top first
    const std::vector<std::uint8_t>& pixels() const { return _pixels; }

    void premultiplyAlpha();         // c = round(c·a / 255)
    void unpremultiplyAlpha();       // c = min(255, round(c·255 / a)); 0 where a is 0
    static void unpremultiplyRow(std::uint8_t* rgba, std::size_t bytes);
    bool isFullyOpaque() const;     // every alpha is 255
    PixelRect visibleRect() const;  // see PixelRect
    // The visible rectangle cut into a few bands of rows, each as narrow as
    // the pixels in it allow, with a pixel to spare around them (what linear
    // filtering reaches): drawing the bands instead of the rectangle leaves
    // every pixel as it was. Empty when the bands would save little.
    std::vector<PixelRect> visibleBands(const PixelRect& visible) const;
    // A few large rectangles (at most kInteriorRects, largest first, not
    // overlapping) whose every pixel and every neighbour of one is alpha 255:
    // linear filtering inside them reads only opaque pixels, so they may be
    // drawn without blending and hide what lies below. Empty when there are
    // none worth drawing apart (or the image is fully opaque: all of it is).
    static constexpr std::size_t kInteriorRects = 8;
    std::vector<PixelRect> opaqueInterior() const;

    // Writes a PNG with alpha (RGBA8), atomically: a temporary file beside the
    // target, then a rename. Fast deflate, so a frame capture does not stall.
    bool saveToFile(const std::string& path, std::string* error = nullptr) const;
    // Encodes to PNG in memory.
    bool encodePNG(std::vector<std::uint8_t>& out, std::string* error = nullptr) const;

private:
    std::uint32_t _width = 0, _height = 0;
    bool _hasAlpha = false;
    std::vector<std::uint8_t> _pixels;
};

// Decodes a PNG file a few rows at a time, so a large picture can be spread
// over frames: the same pixels and checks as Image::initWithFile. Interlaced
// files decode whole in the first step.
class PngRowDecoder {
public:
    PngRowDecoder();
    ~PngRowDecoder();
    PngRowDecoder(const PngRowDecoder&) = delete;
    PngRowDecoder& operator=(const PngRowDecoder&) = delete;

    // Reads the header; false (the reason in error) when the file is not a PNG.
    bool open(const std::string& path, std::string* error = nullptr, const ImageLimits& limits = {});
    // Decodes up to `rows` more rows (at least one); false on a broken file.
    bool step(std::uint32_t rows, std::string* error = nullptr);
    bool done() const { return _done; }
    std::uint32_t width() const { return _width; }
    std::uint32_t height() const { return _height; }
    // The decoded picture (straight alpha) once done; the decoder is spent.
    bool take(Image& out);

private:
    struct State;
    State* _state = nullptr;
    std::uint32_t _width = 0, _height = 0;
    bool _done = false;
};

}  // namespace engine
