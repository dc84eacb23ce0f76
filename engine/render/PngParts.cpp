#include "engine/render/PngParts.h"

#include <libdeflate.h>

#include <cstring>

namespace engine::png {

namespace {

// |d| for a residual read as a signed byte.
inline std::uint32_t magnitude(std::uint8_t d) {
    const auto negated = static_cast<std::uint8_t>(-d);
    return d < negated ? d : negated;
}

// Filter type for one scanline: the cheapest of None, Sub and Up by the sum
// of absolute residuals, a usual predictor of deflate's output size. prev is
// a row of zeros for the first line. The work is done in fixed blocks, which
// the compiler vectorises at -O2 (it runs over every byte of a capture).
std::uint8_t chooseFilter(const std::uint8_t* row, const std::uint8_t* prev, std::size_t stride) {
    constexpr std::size_t kBlock = 32;
    std::uint32_t none = 0, sub = 0, up = 0;  // at most 128 a byte: no overflow for any row we write
    std::size_t i = 0;
    for (; i < 4 && i < stride; ++i) {
        none += magnitude(row[i]);
        sub += magnitude(row[i]);
        up += magnitude(std::uint8_t(row[i] - prev[i]));
    }
    for (; i + kBlock <= stride; i += kBlock) {
        const std::uint8_t* r = row + i;
        const std::uint8_t* left = row + i - 4;
        const std::uint8_t* p = prev + i;
        std::uint32_t n = 0, s = 0, u = 0;
        for (std::size_t k = 0; k < kBlock; ++k) {
            n += magnitude(r[k]);
            s += magnitude(std::uint8_t(r[k] - left[k]));
            u += magnitude(std::uint8_t(r[k] - p[k]));
        }
        none += n, sub += s, up += u;
    }
    for (; i < stride; ++i) {
        none += magnitude(row[i]);
        sub += magnitude(std::uint8_t(row[i] - row[i - 4]));
        up += magnitude(std::uint8_t(row[i] - prev[i]));
    }
    if (none <= sub && none <= up) return 0;
    return sub <= up ? 1 : 2;
}

// dst[i] = row[i] - ref[i] over one scanline; dst never overlaps the inputs.
void subtractRow(std::uint8_t* __restrict dst, const std::uint8_t* __restrict row,
                 const std::uint8_t* __restrict ref, std::size_t n) {
    constexpr std::size_t kBlock = 32;
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock)
        for (std::size_t k = 0; k < kBlock; ++k) dst[i + k] = std::uint8_t(row[i + k] - ref[i + k]);
    for (; i < n; ++i) dst[i] = std::uint8_t(row[i] - ref[i]);
}

}  // namespace

void filterRow(const std::uint8_t* row, const std::uint8_t* prev, std::size_t stride, std::uint8_t* dst) {
    const std::uint8_t type = chooseFilter(row, prev, stride);
    dst[0] = type;
    ++dst;
    if (type == 0) {
        std::memcpy(dst, row, stride);
    } else if (type == 1) {
        std::memcpy(dst, row, 4);
        subtractRow(dst + 4, row + 4, row, stride - 4);
    } else {
        subtractRow(dst, row, prev, stride);
    }
}

void putU32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

void finishChunk(std::vector<std::uint8_t>& out, std::size_t start, const char type[4], std::size_t length) {
    putU32(&out[start], static_cast<std::uint32_t>(length));
    std::memcpy(&out[start + 4], type, 4);
    const std::uint32_t crc = libdeflate_crc32(0, &out[start + 4], length + 4);
    std::uint8_t tail[4];
    putU32(tail, crc);
    out.insert(out.end(), tail, tail + 4);
}

void appendHeader(std::vector<std::uint8_t>& out, std::uint32_t width, std::uint32_t height) {
    out.insert(out.end(), kSignature, kSignature + 8);
    const std::size_t start = out.size();
    out.resize(start + 8 + 13);
    std::uint8_t* ihdr = &out[start + 8];
    putU32(ihdr, width);
    putU32(ihdr + 4, height);
    ihdr[8] = 8;   // bit depth
    ihdr[9] = 6;   // colour type RGBA
    ihdr[10] = 0;  // deflate
    ihdr[11] = 0;  // adaptive filtering
    ihdr[12] = 0;  // not interlaced
    finishChunk(out, start, "IHDR", 13);
}

}  // namespace engine::png
