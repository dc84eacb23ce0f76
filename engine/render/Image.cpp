// Image: PNG decoding through libspng, PNG encoding assembled here around
// libdeflate (level 1), so a frame capture costs a few milliseconds.
#include "engine/render/Image.h"

#include <libdeflate.h>
#include <spng.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/platform/FileUtils.h"
#include "engine/render/PngParts.h"

namespace engine {

namespace {

// Ancillary chunks (text, profiles, unknown) are kept in memory by the
// decoder, decompressed ones included; these caps make a file that goes past
// them fail instead of making the decoder hold much. (The image data is
// streamed and not counted. The chunk count keeps libspng's default of 1000:
// libspng 0.7.3 refuses to change it.)
constexpr std::size_t kChunkSizeLimit = 4u << 20;
// The cap on all kept chunks together, 16 MiB. It must not drop below kChunkSizeLimit: libspng
// refuses a single-chunk limit above the total, and configure would then fail for every picture.
constexpr std::size_t kChunkCacheLimit = 16u << 20;
// The largest size the PNG format itself allows.
constexpr std::uint32_t kPngMaxDimension = 0x7fffffffu;

// Owns one decoder context. ctx is null when libspng could not allocate it, which configure turns
// into an error. Copying is deleted because two owners would free the same context.
struct SpngContext {
    spng_ctx* ctx = spng_ctx_new(0);
    SpngContext() = default;
    SpngContext(const SpngContext&) = delete;
    SpngContext& operator=(const SpngContext&) = delete;
    ~SpngContext() { spng_ctx_free(ctx); }
};

// Owns the open file; f is null when fopen failed. Declare it before the SpngContext that reads
// from it: destruction runs in reverse, so the context goes first and never outlives its stream.
struct File {
    std::FILE* f = nullptr;
    explicit File(const std::string& path) : f(std::fopen(path.c_str(), "rb")) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() {
        if (f) std::fclose(f);
    }
};

void setError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// Returns false every time, so a caller can report a libspng code and leave with a single return
// statement.
bool fail(std::string* error, const char* what, int rc) {
    setError(error, std::string(what) + ": " + spng_strerror(rc));
    return false;
}

std::string limitsText(const ImageLimits& limits) {
    return std::to_string(limits.maxWidth) + " x " + std::to_string(limits.maxHeight) + ", " +
           std::to_string(limits.maxPixels) + " pixels";
}

// Must run before any data is read, since the decoder applies these limits while parsing. A limit
// of 0 is passed on as 1, and the exact comparison in readHeaderFromContext still refuses even a 1
// x 1 picture then.
bool configure(spng_ctx* ctx, const ImageLimits& limits, std::string* error) {
    if (!ctx) {
        setError(error, "out of memory for the PNG decoder");
        return false;
    }
    const std::uint32_t w = std::min(std::max<std::uint32_t>(limits.maxWidth, 1), kPngMaxDimension);
    const std::uint32_t h = std::min(std::max<std::uint32_t>(limits.maxHeight, 1), kPngMaxDimension);
    int rc = spng_set_image_limits(ctx, w, h);
    if (!rc) rc = spng_set_chunk_limits(ctx, kChunkSizeLimit, kChunkCacheLimit);
    return rc ? fail(error, "cannot set up the PNG decoder", rc) : true;
}

// IHDR plus the chunks before the image data (that is where tRNS lives).
bool readHeaderFromContext(spng_ctx* ctx, const ImageLimits& limits, ImageHeader& out, std::string* error) {
    spng_ihdr ihdr{};
    int rc = spng_get_ihdr(ctx, &ihdr);
    // The decoder has already refused the size here, so ihdr holds nothing to report and the
    // message names only the limits.
    if (rc == SPNG_EUSER_WIDTH || rc == SPNG_EUSER_HEIGHT) {
        setError(error, "picture larger than the limit (" + limitsText(limits) + ")");
        return false;
    }
    if (rc) return fail(error, "not a readable PNG", rc);
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and slip under
    // maxPixels.
    const std::uint64_t pixels = std::uint64_t(ihdr.width) * ihdr.height;
    if (ihdr.width > limits.maxWidth || ihdr.height > limits.maxHeight || pixels > limits.maxPixels) {
        setError(error, "picture of " + std::to_string(ihdr.width) + " x " + std::to_string(ihdr.height) +
                            " is larger than the limit (" + limitsText(limits) + ")");
        return false;
    }
    // spng_get_trns reads every chunk up to the first IDAT, so a broken
    // palette or a missing image data chunk shows up here already.
    spng_trns trns{};
    rc = spng_get_trns(ctx, &trns);
    // SPNG_ECHUNKAVAIL only means that the file has no tRNS chunk, which is normal; any other code
    // is a real failure.
    if (rc && rc != SPNG_ECHUNKAVAIL) return fail(error, "broken PNG", rc);
    out.width = ihdr.width;
    out.height = ihdr.height;
    // rc still holds the result of spng_get_trns, and 0 means a tRNS chunk was found. Another call
    // stored in rc before this line would break the answer for palette and colour-key pictures.
    out.hasAlpha = ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                   ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA || rc == 0;
    return true;
}

// Shared by the whole-image loaders and by PngRowDecoder for interlaced files. The header check
// comes first, so the pixel buffer is sized only for a picture within the limits.
bool decodeFromContext(spng_ctx* ctx, const ImageLimits& limits, ImageHeader& header,
                       std::vector<std::uint8_t>& pixels, std::string* error) {
    if (!readHeaderFromContext(ctx, limits, header, error)) return false;
    std::size_t size = 0;
    int rc = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
    if (rc) return fail(error, "broken PNG", rc);
    try {
        pixels.assign(size, 0);
    } catch (const std::bad_alloc&) {
        setError(error, "out of memory for " + std::to_string(size) + " bytes of pixels");
        return false;
    }
    // SPNG_DECODE_TRNS turns palette and colour-key transparency into alpha; without it those
    // pixels would come out opaque.
    rc = spng_decode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    // The last image data chunk's checksum is only checked when the chunks
    // after it are read.
    if (!rc) rc = spng_decode_chunks(ctx);
    if (rc) {
        // A failure can come after many rows were written, or only at the closing checksum, so the
        // partial picture is dropped rather than left for the caller.
        pixels.clear();
        pixels.shrink_to_fit();
        return fail(error, "broken PNG", rc);
    }
    return true;
}

// The reason is taken from errno as fopen left it, so a call placed between opening and this check
// that touches errno would change the message.
bool openFile(const File& file, std::string* error) {
    if (file.f) return true;
    setError(error, std::string("cannot open: ") + std::strerror(errno));
    return false;
}

}  // namespace

bool Image::readHeader(const std::string& path, ImageHeader& out, std::string* error, const ImageLimits& limits) {
    File file(path);
    if (!openFile(file, error)) return false;
    SpngContext spng;
    if (!configure(spng.ctx, limits, error)) return false;
    const int rc = spng_set_png_file(spng.ctx, file.f);
    if (rc) return fail(error, "cannot read", rc);
    return readHeaderFromContext(spng.ctx, limits, out, error);
}

bool Image::readHeaderFromMemory(const std::uint8_t* data, std::size_t size, ImageHeader& out, std::string* error,
                                 const ImageLimits& limits) {
    if (!data || size == 0) {
        setError(error, "no data");
        return false;
    }
    SpngContext spng;
    if (!configure(spng.ctx, limits, error)) return false;
    // libspng reads from the caller's buffer in place, so data has to stay valid until spng is
    // destroyed at the end of this call.
    const int rc = spng_set_png_buffer(spng.ctx, data, size);
    if (rc) return fail(error, "cannot read", rc);
    return readHeaderFromContext(spng.ctx, limits, out, error);
}

// Clears first and sets the size fields only after a complete decode. Any early return therefore
// leaves an empty image, never the previous picture or a size without pixels.
bool Image::initWithFile(const std::string& path, std::string* error, const ImageLimits& limits) {
    clear();
    File file(path);
    if (!openFile(file, error)) return false;
    SpngContext spng;
    if (!configure(spng.ctx, limits, error)) return false;
    const int rc = spng_set_png_file(spng.ctx, file.f);
    if (rc) return fail(error, "cannot read", rc);
    ImageHeader header;
    if (!decodeFromContext(spng.ctx, limits, header, _pixels, error)) return false;
    _width = header.width;
    _height = header.height;
    _hasAlpha = header.hasAlpha;
    return true;
}

bool Image::initWithMemory(const std::uint8_t* data, std::size_t size, std::string* error,
                           const ImageLimits& limits) {
    clear();
    if (!data || size == 0) {
        setError(error, "no data");
        return false;
    }
    SpngContext spng;
    if (!configure(spng.ctx, limits, error)) return false;
    const int rc = spng_set_png_buffer(spng.ctx, data, size);
    if (rc) return fail(error, "cannot read", rc);
    ImageHeader header;
    if (!decodeFromContext(spng.ctx, limits, header, _pixels, error)) return false;
    _width = header.width;
    _height = header.height;
    _hasAlpha = header.hasAlpha;
    return true;
}

// Everything a decode needs to survive between calls to step. file is declared before spng so that
// the context is destroyed while its stream is still open. pixels holds the full picture from open
// onwards for progressive files, but is filled only inside step for interlaced ones.
struct PngRowDecoder::State {
    File file;
    SpngContext spng;
    ImageHeader header;
    ImageLimits limits;
    std::vector<std::uint8_t> pixels;
    bool progressive = false;
    std::uint32_t rowsDone = 0;
    explicit State(const std::string& path) : file(path) {}
};

PngRowDecoder::PngRowDecoder() = default;
// Defined here because State is an incomplete type in the header, where delete could not run its
// destructor.
PngRowDecoder::~PngRowDecoder() { delete _state; }

// May be called again on a used decoder: the earlier state is dropped first. After a failure the
// new state stays allocated until the next open or the destructor, and take refuses it because
// _done is false.
bool PngRowDecoder::open(const std::string& path, std::string* error, const ImageLimits& limits) {
    delete _state;
    _state = new State(path);
    _done = false;
    State& st = *_state;
    st.limits = limits;
    if (!openFile(st.file, error) || !configure(st.spng.ctx, limits, error)) return false;
    int rc = spng_set_png_file(st.spng.ctx, st.file.f);
    if (rc) return fail(error, "cannot read", rc);
    if (!readHeaderFromContext(st.spng.ctx, limits, st.header, error)) return false;
    // Asked for again because ImageHeader does not carry the interlace method, which decides
    // between row-wise and whole decoding.
    spng_ihdr ihdr{};
    rc = spng_get_ihdr(st.spng.ctx, &ihdr);
    if (rc) return fail(error, "broken PNG", rc);
    _width = st.header.width;
    _height = st.header.height;
    st.progressive = ihdr.interlace_method == 0;
    // Interlaced rows arrive in several passes over the picture, so no buffer is prepared here;
    // the first step hands the whole job to decodeFromContext.
    if (!st.progressive) return true;
    std::size_t size = 0;
    rc = spng_decoded_image_size(st.spng.ctx, SPNG_FMT_RGBA8, &size);
    if (rc) return fail(error, "broken PNG", rc);
    try {
        st.pixels.assign(size, 0);
    } catch (const std::bad_alloc&) {
        setError(error, "out of memory for " + std::to_string(size) + " bytes of pixels");
        return false;
    }
    // With the progressive flag this call only prepares the decoder, hence the null buffer; the
    // pixels come from spng_decode_row in step.
    rc = spng_decode_image(st.spng.ctx, nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
    if (rc) return fail(error, "broken PNG", rc);
    return true;
}

// True means no error, not that the picture is complete, so callers repeat it until done(). A row
// count of 0 is treated as 1, so such a loop still makes progress.
bool PngRowDecoder::step(std::uint32_t rows, std::string* error) {
    if (!_state) {
        setError(error, "not open");
        return false;
    }
    if (_done) return true;
    State& st = *_state;
    if (!st.progressive) {
        if (!decodeFromContext(st.spng.ctx, st.limits, st.header, st.pixels, error)) return false;
        _done = true;
        return true;
    }
    const std::size_t stride = std::size_t(_width) * 4;
    // After the last row one more call meets the end of the image data.
    for (std::uint32_t i = 0; i < std::max(rows, 1u) || st.rowsDone == _height; ++i) {
        // The decoder names the row it will deliver next, and that number places it in the buffer;
        // rowsDone only steers the loop. With 8 rows and steps of 4, the second step has used its
        // count after row 7, but rowsDone == _height keeps the loop going, so the end can be met
        // in that same step.
        spng_row_info info{};
        int rc = spng_get_row_info(st.spng.ctx, &info);
        if (!rc) rc = spng_decode_row(st.spng.ctx, st.pixels.data() + std::size_t(info.row_num) * stride, stride);
        // SPNG_EOI marks the end of the image data and is not a failure, so it has to be handled
        // before the general error check below.
        if (rc == SPNG_EOI) {
            // As a whole decode: the last chunk's checksum is read after it.
            rc = spng_decode_chunks(st.spng.ctx);
            if (rc) return fail(error, "broken PNG", rc);
            _done = true;
            return true;
        }
        if (rc) return fail(error, "broken PNG", rc);
        ++st.rowsDone;
    }
    return true;
}

// Moves the buffer out without copying, then frees the decoder. Afterwards done() stays true, but
// a second take returns false and step reports "not open" until the next open.
bool PngRowDecoder::take(Image& out) {
    if (!_done || !_state) return false;
    const bool ok = out.initWithRGBA(_width, _height, std::move(_state->pixels));
    delete _state;
    _state = nullptr;
    return ok;
}

bool Image::initWithRGBA(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba) {
    clear();
    // Compared in std::size_t, as a 32-bit product could wrap. A zero size with an empty vector
    // passes and gives an empty image.
    if (rgba.size() != std::size_t(width) * height * 4) return false;
    _width = width;
    _height = height;
    // Raw pixels bring no colour type to judge by, so alpha is assumed; isFullyOpaque looks at the
    // actual values.
    _hasAlpha = true;
    _pixels = std::move(rgba);
    return true;
}

void Image::clear() {
    _width = _height = 0;
    _hasAlpha = false;
    // Swapping with a temporary releases the memory; vector::clear would keep the capacity.
    std::vector<std::uint8_t>().swap(_pixels);
}

// Works in place and records nowhere that it was done, so the caller has to keep track: a second
// call would darken translucent pixels again.
void Image::premultiplyAlpha() {
    std::uint8_t* p = _pixels.data();
    const std::size_t n = _pixels.size();
    for (std::size_t i = 0; i + 3 < n; i += 4) {
        const unsigned a = p[i + 3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c) {
            // Exact round(v·a / 255) for 8-bit v and a.
            const unsigned t = p[i + c] * a + 128;
            // For v = 255 and a = 128, t is 32768, t >> 8 is 128, and 32896 >> 8 gives 128.
            // Shifting v·a by 8 alone would give 127.
            p[i + c] = static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
        }
    }
}

void Image::unpremultiplyRow(std::uint8_t* p, std::size_t bytes) {
    for (std::size_t x = 0; x + 3 < bytes; x += 4) {
        const unsigned a = p[x + 3];
        if (a == 255) continue;
        // Avoids the division by zero below; the colour of a fully transparent pixel cannot be
        // recovered anyway.
        if (a == 0) {
            p[x] = p[x + 1] = p[x + 2] = 0;
            continue;
        }
        // Adding a / 2 rounds to nearest: 100 at alpha 128 gives 25564 / 128 = 199. The cap
        // matters for a colour above its alpha: 200 at alpha 100 gives 510, which would wrap in 8
        // bits.
        for (int c = 0; c < 3; ++c) p[x + c] = static_cast<std::uint8_t>(std::min(255u, (p[x + c] * 255u + a / 2) / a));
    }
}

void Image::unpremultiplyAlpha() { unpremultiplyRow(_pixels.data(), _pixels.size()); }

// ANDs all alpha bytes together, so the result stays 255 only if none has a cleared bit. An image
// without pixels counts as opaque.
bool Image::isFullyOpaque() const {
    const std::uint8_t* p = _pixels.data();
    const std::size_t n = _pixels.size();
    unsigned all = 255;
    for (std::size_t i = 3; i < n; i += 4) all &= p[i];
    return all == 255;
}

// Cuts visible into horizontal bands, finds the runs of used columns in each, and joins runs and
// bands where separate draws would not pay. A band without visible pixels yields no rectangle.
std::vector<PixelRect> Image::visibleBands(const PixelRect& visible) const {
    if (visible.empty() || _pixels.size() != std::size_t(_width) * _height * 4 ||
        visible.x + visible.width > _width || visible.y + visible.height > _height)
        return {};
    constexpr std::uint32_t kBands = 12, kRunsPerBand = 4, kGap = 24;
    // Rounded up so that at most kBands bands result, and at least 8 rows each. A height of 100
    // gives 9 rows and 12 bands, the last with one row; a height of 50 would give 5 and is raised
    // to 8, so 7 bands.
    const std::uint32_t bandHeight = std::max<std::uint32_t>(8, (visible.height + kBands - 1) / kBands);
    std::vector<PixelRect> bands;
    std::vector<std::uint8_t> used(visible.width);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;  // [first, last) columns within visible
    std::uint64_t area = 0;
    for (std::uint32_t r0 = 0; r0 < visible.height; r0 += bandHeight) {
        const std::uint32_t r1 = std::min(visible.height, r0 + bandHeight);
        // Columns with a visible pixel in the band or the rows next to it
        // (filtering reaches a pixel across), widened by one on each side.
        std::fill(used.begin(), used.end(), 0);
        // The extra row above and below is clamped to the visible rectangle, which also keeps r0 -
        // 1 from wrapping at the top.
        for (std::uint32_t r = r0 > 0 ? r0 - 1 : 0; r < std::min(visible.height, r1 + 1); ++r) {
            const std::uint8_t* row = _pixels.data() + (std::size_t(visible.y + r) * _width + visible.x) * 4;
            for (std::uint32_t x = 0; x < visible.width; ++x)
                if (row[x * 4 + 3]) {
                    used[x] = 1;
                    if (x > 0) used[x - 1] = 1;
                    if (x + 1 < visible.width) used[x + 1] = 1;
                }
        }
        runs.clear();
        for (std::uint32_t x = 0; x < visible.width;) {
            if (!used[x]) {
                ++x;
                continue;
            }
            std::uint32_t end = x;
            while (end < visible.width && used[end]) ++end;
            // Runs are half-open, so this difference is the number of unused columns between them.
            // [0, 10) and [30, 40) are 20 apart and become [0, 40); a gap of 24 stays.
            if (!runs.empty() && x - runs.back().second < kGap)
                runs.back().second = end;  // a narrow gap is not worth a draw of its own
            else
                runs.push_back({x, end});
            x = end;
        }
        while (runs.size() > kRunsPerBand) {  // close the narrowest gap
            // best is the index of the run left of the narrowest gap. With gaps of 30, 25, 40 and
            // 50 between five runs, best is 1 and the second and third runs merge. The leftmost
            // wins a tie.
            std::size_t best = 0;
            for (std::size_t i = 1; i + 1 < runs.size(); ++i)
                if (runs[i + 1].first - runs[i].second < runs[best + 1].first - runs[best].second) best = i;
            runs[best].second = runs[best + 1].second;
            runs.erase(runs.begin() + std::ptrdiff_t(best) + 1);
        }
        for (const auto& [first, last] : runs) {
            const PixelRect band{visible.x + first, visible.y + r0, last - first, r1 - r0};
            // Only a band with a single run is joined to the rectangle before it, and only if the
            // columns match exactly and the two touch, so a skipped transparent band keeps them
            // apart.
            if (runs.size() == 1 && !bands.empty() && bands.back().x == band.x && bands.back().width == band.width &&
                bands.back().y + bands.back().height == band.y)
                bands.back().height += band.height;
            else
                bands.push_back(band);
            area += std::uint64_t(band.width) * band.height;
        }
    }
    // Gives up when the bands cover more than 80 % of the rectangle: of 10000 pixels, 8000 still
    // pass and 8001 do not.
    if (area * 10 > std::uint64_t(visible.width) * visible.height * 8) return {};
    return bands;
}

std::vector<PixelRect> Image::opaqueInterior() const {
    // Worked on blocks of 4 x 4 pixels: a block is usable when the block and a
    // pixel around it are all opaque. Rectangles come a block short at worst.
    constexpr std::uint32_t kBlock = 4, kMinArea = 32 * 32;
    if (_pixels.size() != std::size_t(_width) * _height * 4 || _width < 2 * kBlock || _height < 2 * kBlock) return {};
    // Rounded down, so up to 3 columns and rows at the right and bottom are never covered: a width
    // of 10 gives 2 blocks, pixels 0 to 7.
    const std::uint32_t bw = _width / kBlock, bh = _height / kBlock;
    // rowOk[y·bw + bx]: pixels bx·4 - 1 .. bx·4 + 4 of row y (within the image) are opaque.
    std::vector<std::uint8_t> rowOk(std::size_t(bw) * _height);
    std::vector<std::uint32_t> holes(_width + 1);  // non-opaque pixels of the row before x
    bool anyOpaque = false;
    for (std::uint32_t y = 0; y < _height; ++y) {
        const std::uint8_t* row = _pixels.data() + std::size_t(y) * _width * 4;
        // A running count lets each block be tested with one comparison. Alphas 255, 0, 255 give
        // holes 0, 0, 1, 1, and equal counts at two positions mean that no hole lies between them.
        for (std::uint32_t x = 0; x < _width; ++x) holes[x + 1] = holes[x] + (row[x * 4 + 3] != 255);
        for (std::uint32_t bx = 0; bx < bw; ++bx) {
            // x1 is exclusive. Block 2 of a wide image spans pixels 8 to 11 and is tested over 7
            // to 12, so x0 is 7 and x1 is 13. At the image edges the margin is cut off.
            const std::uint32_t x0 = bx ? bx * kBlock - 1 : 0, x1 = std::min(_width, bx * kBlock + kBlock + 1);
            const bool ok = holes[x1] == holes[x0];
            rowOk[std::size_t(y) * bw + bx] = ok;
            anyOpaque |= ok;
        }
    }
    if (!anyOpaque) return {};
    std::vector<std::uint8_t> good(std::size_t(bw) * bh);
    for (std::uint32_t by = 0; by < bh; ++by) {
        // The same one-pixel margin as for columns, now across rows; together they cover the
        // corner pixels too.
        const std::uint32_t y0 = by ? by * kBlock - 1 : 0, y1 = std::min(_height, by * kBlock + kBlock + 1);
        for (std::uint32_t bx = 0; bx < bw; ++bx) {
            bool ok = true;
            for (std::uint32_t y = y0; y < y1 && ok; ++y) ok = rowOk[std::size_t(y) * bw + bx];
            good[std::size_t(by) * bw + bx] = ok;
        }
    }
    // The largest all-good rectangle, found from each row's column heights
    // with a stack; then its blocks are taken and the next one sought.
    std::vector<PixelRect> rects;
    std::vector<std::uint32_t> height(bw), stack;
    while (rects.size() < kInteriorRects) {
        std::fill(height.begin(), height.end(), 0);
        std::uint64_t bestArea = 0;
        PixelRect best;
        for (std::uint32_t by = 0; by < bh; ++by) {
            // height[bx] counts the good blocks in an unbroken column ending at row by, and one
            // bad block resets it to 0.
            for (std::uint32_t bx = 0; bx < bw; ++bx) height[bx] = good[std::size_t(by) * bw + bx] ? height[bx] + 1 : 0;
            stack.clear();
            for (std::uint32_t bx = 0; bx <= bw; ++bx) {
                // The extra step at bx == bw has height 0, which empties the stack, so rectangles
                // reaching the right edge are measured too.
                const std::uint32_t h = bx < bw ? height[bx] : 0;
                while (!stack.empty() && height[stack.back()] >= h) {
                    const std::uint32_t top = height[stack.back()];
                    stack.pop_back();
                    // The stack holds columns of rising height, so a popped column's rectangle
                    // starts just after the lower one beneath it and ends before bx. Heights 2, 3,
                    // 1: at bx 2, column 1 gives 3 · 1 = 3, then column 0 gives 2 · 2 = 4, which
                    // wins.
                    const std::uint32_t left = stack.empty() ? 0 : stack.back() + 1;
                    const std::uint64_t area = std::uint64_t(top) * (bx - left);
                    if (area > bestArea) {
                        bestArea = area;
                        best = {left, by + 1 - top, bx - left, top};
                    }
                }
                if (bx < bw) stack.push_back(bx);
            }
        }
        // Blocks are turned into pixels, so anything below 64 blocks ends the search. This also
        // stops it when no good block is left and bestArea is 0.
        if (bestArea * kBlock * kBlock < kMinArea) break;
        // Clearing the taken blocks keeps later rectangles from overlapping this one. Since blocks
        // are only ever removed, each round's best is no larger than the one before.
        for (std::uint32_t by = best.y; by < best.y + best.height; ++by)
            std::fill_n(good.begin() + std::ptrdiff_t(std::size_t(by) * bw + best.x), best.width, 0);
        rects.push_back({best.x * kBlock, best.y * kBlock, best.width * kBlock, best.height * kBlock});
    }
    return rects;
}

PixelRect Image::visibleRect() const {
    // Guards the row arithmetic below, because pixels() hands out a mutable vector that callers
    // can resize.
    if (_pixels.size() != std::size_t(_width) * _height * 4) return {};
    std::uint32_t minX = _width, minY = _height, maxX = 0, maxY = 0;
    bool any = false;
    const std::uint8_t* p = _pixels.data();
    for (std::uint32_t y = 0; y < _height; ++y) {
        const std::uint8_t* row = p + std::size_t(y) * _width * 4;
        std::uint32_t first = _width;
        for (std::uint32_t x = 0; x < _width; ++x) {
            if (row[x * 4 + 3]) {
                first = x;
                break;
            }
        }
        if (first == _width) continue;
        std::uint32_t last = first;
        // Scans from the right edge and stops at first at the latest, so the pixels between the
        // outermost two are not read. The test comes before the decrement, which keeps the
        // unsigned x from wrapping.
        for (std::uint32_t x = _width; x-- > first;) {
            if (row[x * 4 + 3]) {
                last = x;
                break;
            }
        }
        any = true;
        minY = std::min(minY, y);
        maxY = y;
        minX = std::min(minX, first);
        maxX = std::max(maxX, last);
    }
    if (!any) return {};
    // The maxima are inclusive, hence + 1: columns 3 to 5 give a width of 3.
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// The pixels are written as they stand, and PNG means straight alpha, so premultiplied pixels need
// unpremultiplyAlpha first. out is empty after any failure.
bool Image::encodePNG(std::vector<std::uint8_t>& out, std::string* error) const {
    out.clear();
    if (_width == 0 || _height == 0 || _pixels.size() != std::size_t(_width) * _height * 4) {
        setError(error, "cannot encode an empty picture");
        return false;
    }
    const std::size_t stride = std::size_t(_width) * 4;
    std::vector<std::uint8_t> filtered;
    try {
        // Each row takes one byte more than its pixels, for the filter type that PNG puts in front
        // of it.
        filtered.resize((stride + 1) * _height);
    } catch (const std::bad_alloc&) {
        setError(error, "out of memory while encoding");
        return false;
    }
    const std::uint8_t* src = _pixels.data();
    // PNG filters predict from the row above and define it as zeros for the first row.
    const std::vector<std::uint8_t> zeros(stride, 0);  // the line above the first
    for (std::uint32_t y = 0; y < _height; ++y) {
        const std::uint8_t* row = src + y * stride;
        png::filterRow(row, y ? row - stride : zeros.data(), stride, filtered.data() + y * (stride + 1));
    }

    struct Compressor {
        libdeflate_compressor* c = libdeflate_alloc_compressor(1);
        ~Compressor() { libdeflate_free_compressor(c); }
    } compressor;
    if (!compressor.c) {
        setError(error, "out of memory for the compressor");
        return false;
    }
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.c, filtered.size());
    // The whole picture goes into a single IDAT chunk, and PNG limits a chunk's length to 2^31 - 1
    // bytes.
    if (bound > 0x7fffffffu) {
        setError(error, "picture too large to encode");
        return false;
    }

    try {
        // Signature 8, IHDR 25, then IDAT and IEND with 12 bytes each of length, type and
        // checksum. Reserving the worst case up front avoids copying the compressed data when the
        // vector grows.
        out.reserve(8 + 25 + 12 + bound + 12);
        png::appendHeader(out, _width, _height);

        std::size_t start = out.size();
        // Leaves 8 bytes for the chunk's length and type, which can be completed only once the
        // compressed size n is known; the compressor writes directly behind them.
        out.resize(start + 8 + bound);
        const std::size_t n =
            libdeflate_zlib_compress(compressor.c, filtered.data(), filtered.size(), &out[start + 8], bound);
        if (n == 0) {
            out.clear();
            setError(error, "compression failed");
            return false;
        }
        // Cuts off the unused part of the bound, so that the chunk's data ends exactly at the end
        // of out before it is finished.
        out.resize(start + 8 + n);
        png::finishChunk(out, start, "IDAT", n);

        start = out.size();
        out.resize(start + 8);
        png::finishChunk(out, start, "IEND", 0);
    } catch (const std::bad_alloc&) {
        out.clear();
        setError(error, "out of memory while encoding");
        return false;
    }
    return true;
}

// Encodes completely in memory first, so a failed encode never touches the target file.
bool Image::saveToFile(const std::string& path, std::string* error) const {
    std::vector<std::uint8_t> png;
    if (!encodePNG(png, error)) return false;
    return FileUtils::writeFileAtomically(path, png.data(), png.size(), error);
}

}  // namespace engine
