// Fuzzes the picture loader: the header reader and the full decode must agree,
// and whatever decodes must survive an encode and a second decode unchanged.
// Each input is tried as it is and with its chunk checksums repaired, so
// mutations reach the decoder instead of stopping at the first checksum.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzCommon.h"
#include "engine/render/Image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

namespace {

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The same bytes with every whole chunk's CRC recomputed.
std::vector<std::uint8_t> withRepairedChecksums(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> out(data, data + size);
    std::size_t at = 8;  // after the signature
    while (at + 12 <= out.size()) {
        const std::uint32_t length = be32(&out[at]);
        if (length > out.size() - at - 12) break;
        const uLong crc = crc32(0, &out[at + 4], static_cast<uInt>(length + 4));
        std::uint8_t* c = &out[at + 8 + length];
        c[0] = static_cast<std::uint8_t>(crc >> 24), c[1] = static_cast<std::uint8_t>(crc >> 16);
        c[2] = static_cast<std::uint8_t>(crc >> 8), c[3] = static_cast<std::uint8_t>(crc);
        at += 12 + length;
    }
    return out;
}

void checkPicture(const std::uint8_t* data, std::size_t size) {
    // Small enough that a run does many inputs; the checks do not depend on it.
    const engine::ImageLimits limits{512, 512, 512 * 512};
    engine::ImageHeader header;
    const bool headerOk = engine::Image::readHeaderFromMemory(data, size, header, nullptr, limits);

    engine::Image image;
    if (!image.initWithMemory(data, size, nullptr, limits)) {
        fuzz::check(image.empty() && image.width() == 0, "a failed decode left pixels behind");
        return;
    }
    fuzz::check(headerOk, "the picture decodes but its header was refused");
    fuzz::check(header.width == image.width() && header.height == image.height(), "header and decode disagree on size");
    fuzz::check(image.pixels().size() == std::size_t{image.width()} * image.height() * 4, "wrong pixel buffer size");
    (void)image.visibleRect();
    (void)image.isFullyOpaque();

    std::vector<std::uint8_t> png;
    fuzz::check(image.encodePNG(png), "a decoded picture cannot be encoded");
    engine::Image again;
    fuzz::check(again.initWithMemory(png.data(), png.size(), nullptr, limits), "our own encoding does not decode");
    fuzz::check(again.width() == image.width() && again.height() == image.height() &&
                    again.pixels() == image.pixels(),
                "encode and decode changed the pixels");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkPicture(data, size);
    const std::vector<std::uint8_t> repaired = withRepairedChecksums(data, size);
    if (size >= 8 && repaired != std::vector<std::uint8_t>(data, data + size))
        checkPicture(repaired.data(), repaired.size());
    return 0;
}
