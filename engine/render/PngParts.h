// PngParts: what both PNG encoders share (the whole-picture one in Image and
// the one that works a slice of rows at a time): a scanline's filter and the
// frame of a chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::png {

inline constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Writes one filtered scanline to dst (stride + 1 bytes: the filter type,
// then the residuals): the cheapest of None, Sub and Up for deflate. prev is
// the line above, a row of zeros for the first.
void filterRow(const std::uint8_t* row, const std::uint8_t* prev, std::size_t stride, std::uint8_t* dst);

void putU32(std::uint8_t* p, std::uint32_t v);

// Frames a chunk whose data is already at out[start + 8 ..] and ends the buffer:
// length and type before it, its CRC after.
void finishChunk(std::vector<std::uint8_t>& out, std::size_t start, const char type[4], std::size_t length);

// Appends the signature and the IHDR of an 8-bit RGBA picture.
void appendHeader(std::vector<std::uint8_t>& out, std::uint32_t width, std::uint32_t height);

}  // namespace engine::png
