// SlicedPngEncoder: a picture encoded as a PNG a few rows at a time, for a
// main thread that must not stop for the whole of it (no thread to hand it
// to). Rows are filtered as Image::encodePNG filters them and fed to zlib's
// streaming deflate, so the file decodes to the same pixels. Work per step
// is a count of rows, never a time: the same picture takes the same steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace engine {

class SlicedPngEncoder {
public:
    // What is done to each row, in place, before it is encoded.
    using RowPrepare = std::function<void(std::uint8_t* row, std::size_t bytes)>;

    // Takes the picture (RGBA8, rows top first; straight alpha once prepared).
    explicit SlicedPngEncoder(Image image, RowPrepare prepare = {});
    ~SlicedPngEncoder();
    SlicedPngEncoder(const SlicedPngEncoder&) = delete;
    SlicedPngEncoder& operator=(const SlicedPngEncoder&) = delete;

    // Encodes up to rows more rows (the last step also closes the file).
    // False once nothing is left to do: done, or failed.
    bool step(std::uint32_t rows);
    bool done() const { return _state == State::DONE; }
    bool failed() const { return _state == State::FAILED; }
    const std::string& error() const { return _error; }
    // The whole file once done(); taken by the caller.
    std::vector<std::uint8_t> takeFile() { return std::move(_file); }

private:
    enum class State { ENCODING, DONE, FAILED };
    struct Stream;
    bool fail(const std::string& why);
    bool deflateSome(const std::uint8_t* data, std::size_t size, bool last);

    Image _image;
    RowPrepare _prepare;
    std::unique_ptr<Stream> _stream;
    std::uint32_t _row = 0;
    std::vector<std::uint8_t> _line;  // one filtered scanline
    std::vector<std::uint8_t> _file;  // signature, IHDR, then the IDAT being filled
    std::size_t _idatStart = 0;
    State _state = State::ENCODING;
    std::string _error;
};

}  // namespace engine
