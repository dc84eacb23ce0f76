/*
 * Turns a picture into a PNG held in memory, a slice of rows per call. The constructor writes the
 * header and leaves room for one IDAT chunk's framing. Each step then prepares, filters and
 * deflates rows straight onto the end of that chunk, and the final step flushes zlib, frames the
 * chunk and adds IEND. Failures go through one exit that drops the picture, the partial file and
 * the compressor, after which stepping does nothing.
 */
#include "engine/render/SlicedPngEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <new>

#include "engine/render/PngParts.h"

namespace engine {

struct SlicedPngEncoder::Stream {
    z_stream z{};
    bool open = false;
    ~Stream() {
        if (open) deflateEnd(&z);
    }
};

SlicedPngEncoder::SlicedPngEncoder(Image image, RowPrepare prepare)
    : _image(std::move(image)), _prepare(std::move(prepare)), _stream(std::make_unique<Stream>()) {
    const std::uint32_t w = _image.width(), h = _image.height();
    // Later steps index the pixels by row with no further check, so the buffer must hold exactly
    // four bytes a pixel. Widening to size_t first keeps the product from wrapping at 32 bits.
    if (w == 0 || h == 0 || _image.pixels().size() != std::size_t(w) * h * 4) {
        fail("cannot encode an empty picture");
        return;
    }
    // Fastest level: the aim is few milliseconds a step, as the whole-picture encoder.
    if (deflateInit(&_stream->z, 1) != Z_OK) {
        fail("out of memory for the compressor");
        return;
    }
    _stream->open = true;
    try {
        // One byte more than the pixels, for the filter type that starts a PNG scanline: a row 100
        // pixels wide takes 401 bytes.
        _line.resize(std::size_t(w) * 4 + 1);
        png::appendHeader(_file, w, h);
        _idatStart = _file.size();
        _file.resize(_idatStart + 8);  // IDAT's length and type, framed at the end
    } catch (const std::bad_alloc&) {
        fail("out of memory while encoding");
    }
}

SlicedPngEncoder::~SlicedPngEncoder() = default;

bool SlicedPngEncoder::fail(const std::string& why) {
    _state = State::FAILED;
    _error = why;
    _image.clear();
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(_file);
    _stream.reset();
    return false;
}

// Output goes directly into _file, whose storage can move whenever it grows, so next_out is set
// afresh on each pass. After a failure the stream is gone, and callers must return at once.
bool SlicedPngEncoder::deflateSome(const std::uint8_t* data, std::size_t size, bool last) {
    z_stream& z = _stream->z;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    const int flush = last ? Z_FINISH : Z_NO_FLUSH;
    for (;;) {
        const std::size_t used = _file.size();
        const std::size_t room = std::max<std::size_t>(64 * 1024, size / 2);
        try {
            _file.resize(used + room);
        } catch (const std::bad_alloc&) {
            return fail("out of memory while encoding");
        }
        z.next_out = _file.data() + used;
        z.avail_out = static_cast<uInt>(room);
        const int rc = deflate(&z, flush);
        // Cuts off the part deflate left unused, so the next write follows on without a gap.
        _file.resize(used + room - z.avail_out);
        if (rc == Z_STREAM_ERROR) return fail("compression failed");
        // While rows are fed, spare output room shows that zlib has nothing more to hand over now;
        // a full buffer calls for another pass. When finishing, only Z_STREAM_END means the
        // trailer is out.
        if (last ? rc == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0)) return true;
        if (_file.size() - _idatStart > 0x7fffffffu) return fail("picture too large to encode");
    }
}

bool SlicedPngEncoder::step(std::uint32_t rows) {
    if (_state != State::ENCODING) return false;
    const std::uint32_t h = _image.height();
    const std::size_t stride = std::size_t(_image.width()) * 4;
    std::uint8_t* px = _image.pixels().data();
    // Asking for 0 rows still encodes one, so a loop on step() always gets to the end.
    const std::uint32_t end = std::min(h, _row + std::max(1u, rows));
    for (; _row < end; ++_row) {
        std::uint8_t* row = px + _row * stride;
        if (_prepare) _prepare(row, stride);
        if (_row == 0) {
            const std::vector<std::uint8_t> zeros(stride, 0);  // the line above the first
            png::filterRow(row, zeros.data(), stride, _line.data());
        } else {
            // Rows must go top down: the row above was already prepared in place, and a decoder
            // undoes the filter from those prepared bytes.
            png::filterRow(row, row - stride, stride, _line.data());
        }
        if (!deflateSome(_line.data(), _line.size(), false)) return false;
    }
    if (_row < h) return true;
    if (!deflateSome(nullptr, 0, true)) return false;
    _stream.reset();
    _image.clear();
    try {
        // The data length leaves out the 8 bytes kept for the chunk's own length and type.
        png::finishChunk(_file, _idatStart, "IDAT", _file.size() - _idatStart - 8);
        const std::size_t start = _file.size();
        _file.resize(start + 8);
        png::finishChunk(_file, start, "IEND", 0);
    } catch (const std::bad_alloc&) {
        return fail("out of memory while encoding");
    }
    _state = State::DONE;
    return false;
}

}  // namespace engine
