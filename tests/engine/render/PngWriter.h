// PNG files written byte by byte for the picture tests: any colour type, bit
// depth and interlacing, palette and transparency chunks, several image data
// chunks; and the raw pieces (chunks of any type, length and checksum) to
// build broken files from.
#pragma once

#include <zlib.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pngtest {

using Bytes = std::vector<std::uint8_t>;

inline const Bytes kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

inline void putU32(Bytes& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(std::uint8_t(v >> s));
}

inline std::uint32_t chunkCrc(const std::uint8_t* typeAndData, std::size_t n) {
    return static_cast<std::uint32_t>(::crc32(::crc32(0, nullptr, 0), typeAndData, static_cast<uInt>(n)));
}

inline void appendChunk(Bytes& out, const char* type, const Bytes& data) {
    putU32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putU32(out, chunkCrc(&out[start], data.size() + 4));
}

struct Ihdr {
    std::uint32_t width = 1, height = 1;
    std::uint8_t bitDepth = 8, colourType = 6, compression = 0, filter = 0, interlace = 0;
};

inline Bytes ihdrData(const Ihdr& h) {
    Bytes d;
    putU32(d, h.width);
    putU32(d, h.height);
    d.insert(d.end(), {h.bitDepth, h.colourType, h.compression, h.filter, h.interlace});
    return d;
}

inline int channelsOf(std::uint8_t colourType) {
    switch (colourType) {
        case 2: return 3;
        case 4: return 2;
        case 6: return 4;
        default: return 1;  // grey, palette index
    }
}

struct Picture {
    Ihdr header;
    std::vector<std::uint16_t> samples;  // width·height·channels, rows top first, each below 2^bitDepth
    std::vector<std::array<std::uint8_t, 3>> palette;
    std::vector<std::uint8_t> paletteAlpha;              // tRNS of a palette picture
    std::optional<std::array<std::uint16_t, 3>> colourKey;  // tRNS of grey ([0]) or RGB
    std::size_t idatSize = 0;                            // split the image data into chunks this big (0: one chunk)
};

// Scanlines (filter type 0) of the pixels (x0 + i·dx, y0 + j·dy).
inline void appendScanlines(Bytes& raw, const Picture& p, std::uint32_t x0, std::uint32_t y0, std::uint32_t dx,
                            std::uint32_t dy) {
    const auto& h = p.header;
    const int channels = channelsOf(h.colourType);
    for (std::uint32_t y = y0; y < h.height; y += dy) {
        if (x0 >= h.width) return;
        raw.push_back(0);
        std::uint32_t bits = 0, used = 0;
        for (std::uint32_t x = x0; x < h.width; x += dx) {
            for (int c = 0; c < channels; ++c) {
                const std::uint16_t v = p.samples[(std::size_t(y) * h.width + x) * channels + std::size_t(c)];
                if (h.bitDepth == 16) {
                    raw.push_back(std::uint8_t(v >> 8));
                    raw.push_back(std::uint8_t(v));
                } else if (h.bitDepth == 8) {
                    raw.push_back(std::uint8_t(v));
                } else {
                    bits = (bits << h.bitDepth) | v;
                    used += h.bitDepth;
                    if (used == 8) raw.push_back(std::uint8_t(bits)), bits = used = 0;
                }
            }
        }
        if (used) raw.push_back(std::uint8_t(bits << (8 - used)));
    }
}

inline Bytes writePng(const Picture& p) {
    Bytes raw;
    if (p.header.interlace == 1) {
        static constexpr std::uint32_t pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& a : pass) appendScanlines(raw, p, a[0], a[1], a[2], a[3]);
    } else {
        appendScanlines(raw, p, 0, 0, 1, 1);
    }
    uLongf zsize = ::compressBound(static_cast<uLong>(raw.size()));
    Bytes z(zsize);
    ::compress2(z.data(), &zsize, raw.data(), static_cast<uLong>(raw.size()), 9);
    z.resize(zsize);

    Bytes png = kSignature;
    appendChunk(png, "IHDR", ihdrData(p.header));
    if (!p.palette.empty()) {
        Bytes plte;
        for (const auto& e : p.palette) plte.insert(plte.end(), e.begin(), e.end());
        appendChunk(png, "PLTE", plte);
    }
    if (!p.paletteAlpha.empty()) appendChunk(png, "tRNS", p.paletteAlpha);
    if (p.colourKey) {
        Bytes trns;
        const int n = p.header.colourType == 0 ? 1 : 3;
        for (int c = 0; c < n; ++c) trns.insert(trns.end(), {std::uint8_t((*p.colourKey)[c] >> 8), std::uint8_t((*p.colourKey)[c])});
        appendChunk(png, "tRNS", trns);
    }
    const std::size_t step = p.idatSize ? p.idatSize : z.size();
    for (std::size_t at = 0; at < z.size(); at += step)
        appendChunk(png, "IDAT", Bytes(z.begin() + std::ptrdiff_t(at),
                                       z.begin() + std::ptrdiff_t(std::min(z.size(), at + step))));
    appendChunk(png, "IEND", {});
    return png;
}

// Deterministic samples in range for the header's bit depth (palette indices
// below paletteSize), with a smooth part and a noisy part.
inline std::vector<std::uint16_t> patternSamples(const Ihdr& h, std::uint32_t paletteSize = 0, std::uint32_t seed = 7) {
    const std::size_t n = std::size_t(h.width) * h.height * std::size_t(channelsOf(h.colourType));
    const std::uint32_t range = h.colourType == 3 ? paletteSize : (1u << h.bitDepth);
    std::vector<std::uint16_t> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        s[i] = std::uint16_t((i % 3 == 0 ? std::uint32_t(i * 37) : seed >> 8) % range);
    }
    return s;
}

}  // namespace pngtest
