// PNG decoding against the PngSuite corpus, hostile headers and chunks, the
// encoder's round trip, and the pixel facts (premultiply, opacity, bounds).
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "PngWriter.h"
#include "engine/render/Image.h"

namespace fs = std::filesystem;
using engine::Image;
using engine::ImageHeader;
using engine::ImageLimits;
using engine::PixelRect;

namespace {

// The PngSuite corpus is an outside check: only when VELMORA_PNGSUITE_DIR names it.
fs::path suiteDir() {
    const char* dir = std::getenv("VELMORA_PNGSUITE_DIR");
    // Unset and set-but-empty both give an empty path, which the suite fixture takes as a reason
    // to skip.
    return dir && *dir ? fs::path(dir) : fs::path();
}


// The stream is a temporary, closed when the statement ends, so the bytes can be read back by path
// as soon as this returns.
void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

using pngtest::appendChunk;
using pngtest::Bytes;
using pngtest::putU32;

// A well-formed RGBA8 PNG signature and IHDR of any claimed size, then the
// given chunks, a small IDAT (zlib stream of one stored empty block) and IEND.
std::vector<std::uint8_t> craftPng(std::uint32_t width, std::uint32_t height,
                                   const std::vector<std::uint8_t>& beforeIdat = {}) {
    std::vector<std::uint8_t> png = pngtest::kSignature;
    appendChunk(png, "IHDR", pngtest::ihdrData({width, height}));
    png.insert(png.end(), beforeIdat.begin(), beforeIdat.end());
    // The stream inflates to nothing, so the file stays 68 bytes long (8 + 25 + 23 + 12) however
    // large a size the header claims. It suits header reads and refusals, not a decode to pixels.
    appendChunk(png, "IDAT", {0x78, 0x01, 0x01, 0x00, 0x00, 0xff, 0xff, 0x00, 0x00, 0x00, 0x01});
    appendChunk(png, "IEND", {});
    return png;
}

// Deterministic pixels with smooth areas, noise and transparency, so every
// filter choice of the encoder is exercised.
Image testPicture(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    std::uint32_t seed = 12345;
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(std::size_t(y) * w + x) * 4];
            // Steps once per pixel in all three areas, and unsigned arithmetic wraps the same
            // everywhere, so a given size gives the same picture on every run.
            seed = seed * 1664525u + 1013904223u;
            // Integer division sets the areas: 48 rows split 16, 16 and 16, while 5 rows split 1,
            // 2 and 2. A 1x1 picture has h / 3 and 2 * h / 3 both 0, so its pixel falls in the
            // stripes.
            if (y < h / 3) {  // horizontal gradient
                p[0] = std::uint8_t(x * 3), p[1] = std::uint8_t(x), p[2] = 200, p[3] = 255;
            } else if (y < 2 * h / 3) {  // noise with varied alpha
                p[0] = std::uint8_t(seed >> 24), p[1] = std::uint8_t(seed >> 16), p[2] = std::uint8_t(seed >> 8);
                p[3] = std::uint8_t(seed >> 4);
            } else {  // vertical stripes over transparency
                p[0] = p[1] = p[2] = std::uint8_t((x / 4) * 40);
                // Transparent and half-transparent runs of four pixels. Colour is kept under alpha
                // 0 (x = 8 has colour 80, alpha 0), so a round trip that cleared hidden colours
                // would be noticed.
                p[3] = (x % 8 < 4) ? 0 : 128;
            }
        }
    }
    Image image;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot be
    // used in a function that returns one.
    EXPECT_TRUE(image.initWithRGBA(w, h, std::move(px)));
    return image;
}

// A new, uniquely named folder that lives as long as the object. Declared as a local, it is
// removed even when an ASSERT leaves the test early.
struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp() writes the final name over the six X characters, so it needs a string it can
        // change.
        std::string t = (fs::temp_directory_path() / "velmora-image-XXXXXX").string();
        path = ::mkdtemp(t.data());
    }
    ~TempDir() {
        // The error_code overload keeps remove_all() from throwing out of a destructor; a failed
        // clean-up goes unreported.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Works out the size from the file name alone, so the decoder is checked against something it did
// not produce. The few names that break the pattern are looked up first.
std::pair<std::uint32_t, std::uint32_t> expectedSuiteSize(const std::string& name) {
    static const std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> odd = {
        {"cdfn2c08.png", {8, 32}}, {"cdhn2c08.png", {32, 8}}, {"cdsn2c08.png", {8, 8}}};
    if (auto it = odd.find(name); it != odd.end()) return it->second;
    if (name[0] == 's') {  // sNN...: NxN
        // "s09n3p02" gives "09", so 9 by 9. A name that starts with s but has no digits after it
        // would make stoi() throw.
        const auto n = static_cast<std::uint32_t>(std::stoi(name.substr(1, 2)));
        return {n, n};
    }
    return {32, 32};
}

// Colour types with alpha, or the suite's transparency files (tRNS chunk).
bool expectedSuiteAlpha(const std::string& name) {
    // The fifth character holds the colour type: '6' in "basn6a08", '3' in "tbbn3p08". The second
    // has alpha only through its transparency chunk, so it is caught by its prefix.
    const char colourType = name[4];
    // rfind(prefix, 0) == 0 asks whether the name starts with the prefix, without searching the
    // rest of it.
    return colourType == '4' || colourType == '6' || name.rfind("tb", 0) == 0 || name.rfind("tp1", 0) == 0 ||
           name.rfind("tm3", 0) == 0;
}

std::vector<std::string> suiteFiles(const fs::path& suite) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(suite))
        if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting makes runs go through the files in the same order.
    std::sort(names.begin(), names.end());
    return names;
}

// What the decoder must give for a written picture: RGBA8, low bit depths
// scaled to 0..255, 16 bits reduced to their high byte, palette entries
// looked up, transparency from tRNS (a colour key compares all 16 bits).
std::vector<std::uint8_t> expectedRgba(const pngtest::Picture& p) {
    const auto& h = p.header;
    const int channels = pngtest::channelsOf(h.colourType);
    // The largest sample at this depth. Just the depths below 8 use it for scaling, and 1, 3 and
    // 15 divide 255 evenly, so no rounding is involved: at 4 bits, 5 becomes 5 * 255 / 15 = 85.
    const std::uint32_t max = (1u << h.bitDepth) - 1;
    auto to8 = [&](std::uint16_t v) {
        return std::uint8_t(h.bitDepth == 16 ? v >> 8 : h.bitDepth == 8 ? v : v * 255 / max);
    };
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < std::size_t(h.width) * h.height; ++i) {
        // Samples lie pixel after pixel, with one 16-bit entry per channel at any depth.
        const std::uint16_t* s = &p.samples[i * std::size_t(channels)];
        std::array<std::uint8_t, 4> px{};
        switch (h.colourType) {
            case 0: px = {to8(s[0]), to8(s[0]), to8(s[0]), 255}; break;
            case 2: px = {to8(s[0]), to8(s[1]), to8(s[2]), 255}; break;
            case 3: {
                const auto& e = p.palette[s[0]];
                // The alpha list may be shorter than the palette: with four alphas, index 3 takes
                // the last of them and index 4 is opaque. The palette sample is an index and so is
                // not scaled by to8().
                px = {e[0], e[1], e[2], s[0] < p.paletteAlpha.size() ? p.paletteAlpha[s[0]] : std::uint8_t(255)};
                break;
            }
            case 4: px = {to8(s[0]), to8(s[0]), to8(s[0]), to8(s[1])}; break;
            default: px = {to8(s[0]), to8(s[1]), to8(s[2]), to8(s[3])}; break;
        }
        if (p.colourKey) {
            const auto& k = *p.colourKey;
            // Compares the samples as written, before reduction: 0x1234 and 0x1235 both end as
            // 0x12, but only the first matches a key of 0x1234. Grey has one channel, so the other
            // two key slots are ignored.
            const bool match = h.colourType == 0 ? s[0] == k[0] : s[0] == k[0] && s[1] == k[1] && s[2] == k[2];
            // The colour stays as it is; a match takes away the alpha alone.
            if (match) px[3] = 0;
        }
        out.insert(out.end(), px.begin(), px.end());
    }
    return out;
}

pngtest::Picture pictureOf(std::uint8_t colourType, std::uint8_t bitDepth, std::uint32_t w, std::uint32_t h,
                           bool interlaced) {
    pngtest::Picture p;
    p.header = {w, h, bitDepth, colourType, 0, 0, std::uint8_t(interlaced ? 1 : 0)};
    std::uint32_t paletteSize = 0;
    if (colourType == 3) {
        // An 8-bit index could reach 255, so this palette is shorter than the index range. At
        // lower depths it fills the range, as with 16 entries at 4 bits.
        paletteSize = bitDepth == 8 ? 200 : (1u << bitDepth);
        // The second channel, 255 - i, differs for each entry, so a wrongly unpacked index shows
        // up as a wrong colour.
        for (std::uint32_t i = 0; i < paletteSize; ++i)
            p.palette.push_back({std::uint8_t(i * 7), std::uint8_t(255 - i), std::uint8_t(i * 13 + 5)});
    }
    // The palette size goes along because expectedRgba() indexes the palette without a check:
    // samples have to stay below it. It is 0 for pictures without a palette.
    p.samples = pngtest::patternSamples(p.header, paletteSize, w * 31 + h);
    return p;
}

// Runs one written picture through both the full decode and the header read, which must agree on
// size and alpha. The alpha argument is about what the format can carry, so a type 6 picture
// counts even if all its pixels are opaque.
void expectDecodesTo(const pngtest::Picture& p, bool alpha) {
    const Bytes png = pngtest::writePng(p);
    Image image;
    std::string error;
    // A fatal failure returns from this helper only; the calling test goes on with its next
    // picture.
    ASSERT_TRUE(image.initWithMemory(png.data(), png.size(), &error)) << error;
    EXPECT_EQ(image.width(), p.header.width);
    EXPECT_EQ(image.height(), p.header.height);
    EXPECT_EQ(image.hasAlpha(), alpha);
    EXPECT_EQ(image.pixels(), expectedRgba(p));
    ImageHeader header;
    ASSERT_TRUE(Image::readHeaderFromMemory(png.data(), png.size(), header, &error)) << error;
    EXPECT_EQ(header.width, p.header.width);
    EXPECT_EQ(header.height, p.header.height);
    EXPECT_EQ(header.hasAlpha, alpha);
}

class ImagePngSuite : public testing::Test {
protected:
    void SetUp() override {
        suite = suiteDir();
        // No corpus configured is a skip, but a configured folder that does not exist is a
        // failure, so a mistyped path cannot pass unnoticed. In SetUp() either one keeps the test
        // body from running.
        if (suite.empty()) GTEST_SKIP() << "VELMORA_PNGSUITE_DIR is not set: the PngSuite corpus is not checked";
        ASSERT_TRUE(fs::is_directory(suite)) << "VELMORA_PNGSUITE_DIR is not a folder: " << suite;
    }
    fs::path suite;
};

}  // namespace

// Every colour type and bit depth, plain and interlaced, at sizes whose rows
// end inside a byte and whose interlace passes are partly empty.
TEST(ImageDecode, EveryColourTypeAndBitDepth) {
    struct Kind {
        std::uint8_t colourType, bitDepth;
    };
    // The fifteen pairs PNG allows. Pairs outside the list, such as RGB at 4 bits or a palette at
    // 16, are in BrokenFilesFailCleanly as errors.
    const std::vector<Kind> kinds = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8},  {2, 16}, {3, 1},
                                     {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
    // At 1 bit a row of 13 pixels takes two bytes with three bits left over. A 1x1 interlaced
    // picture has its single pixel in the first pass and nothing in the other six.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes = {{13, 11}, {1, 1}, {9, 2}};
    for (const Kind k : kinds) {
        for (const auto& [w, h] : sizes) {
            for (const bool interlaced : {false, true}) {
                SCOPED_TRACE("type " + std::to_string(k.colourType) + " depth " + std::to_string(k.bitDepth) + " " +
                             std::to_string(w) + "x" + std::to_string(h) + (interlaced ? " interlaced" : ""));
                // pictureOf() adds no transparency chunk, so the colour types with an alpha
                // channel are the ones expected to report alpha.
                expectDecodesTo(pictureOf(k.colourType, k.bitDepth, w, h, interlaced),
                                k.colourType == 4 || k.colourType == 6);
            }
        }
    }
    // The image data split over many chunks decodes the same.
    auto split = pictureOf(6, 8, 13, 11, true);
    // Seven bytes a chunk make the boundaries fall at arbitrary places in the compressed stream,
    // so the decoder has to carry its state from one chunk to the next.
    split.idatSize = 7;
    expectDecodesTo(split, true);
}

TEST(ImageDecode, TransparencyChunksBecomeAlpha) {
    struct Case {
        const char* what;
        std::uint8_t colourType, bitDepth;
        std::array<std::uint16_t, 3> key;
    };
    // Palette with fewer alpha entries than colours: the rest are opaque.
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "palette, interlaced" : "palette");
        auto p = pictureOf(3, 4, 13, 11, interlaced);
        // Four alphas for a palette of 16: entries 4 to 15 have none of their own.
        p.paletteAlpha = {0, 64, 255, 128};
        expectDecodesTo(p, true);
    }
    const std::vector<Case> keys = {{"grey 8", 0, 8, {77, 0, 0}},
                                    {"grey 16", 0, 16, {0x1234, 0, 0}},
                                    {"grey 2", 0, 2, {1, 0, 0}},
                                    {"rgb 8", 2, 8, {10, 20, 30}},
                                    {"rgb 16", 2, 16, {0x1234, 0x5678, 0x9abc}}};
    for (const auto& c : keys) {
        SCOPED_TRACE(c.what);
        auto p = pictureOf(c.colourType, c.bitDepth, 13, 11, false);
        const int channels = pngtest::channelsOf(c.colourType);
        // The key itself, and (16 bits) one that differs in the low byte only:
        // transparent and opaque.
        for (int ch = 0; ch < channels; ++ch) {
            p.samples[std::size_t(ch)] = c.key[std::size_t(ch)];
            // At 16 bits the second pixel differs from the key in the lowest bit of each channel,
            // 0x1235 against 0x1234. Both pixels have the same colour once reduced, so a
            // comparison made after the reduction would hide the second one too.
            p.samples[std::size_t(channels + ch)] = std::uint16_t(c.key[std::size_t(ch)] ^ (c.bitDepth == 16 ? 1 : 0));
        }
        // At lower depths the second pixel was just set equal to the key; changing its first
        // channel by one bit makes it a near miss. For "rgb 8" that is 11, 20, 30 against 10, 20,
        // 30.
        if (c.bitDepth != 16) p.samples[std::size_t(channels)] = std::uint16_t(c.key[0] ^ 1);
        p.colourKey = c.key;
        const auto expected = expectedRgba(p);
        // Checks the expectation itself before the decoder is measured by it: bytes 3 and 7 are
        // the alphas of the first two pixels.
        ASSERT_EQ(expected[3], 0);
        ASSERT_EQ(expected[7], 255);
        expectDecodesTo(p, true);
    }
}

// Broken files of every kind fail with a message and leave the image empty;
// those broken in the signature or header fail the header read too.
TEST(ImageDecode, BrokenFilesFailCleanly) {
    const Bytes good = pngtest::writePng(pictureOf(6, 8, 16, 16, false));
    // IHDR takes 4 bytes of length, 4 of type, 13 of data and 4 of checksum, so the next chunk
    // starts at 33. In an RGBA picture without extra chunks that is the image data.
    const std::size_t idat = 8 + 25;  // signature, IHDR chunk
    // The file around the header is well framed, so a refusal comes from the header field under
    // test and not from a damaged chunk.
    auto withIhdr = [](pngtest::Ihdr h) {
        Bytes png = pngtest::kSignature;
        appendChunk(png, "IHDR", pngtest::ihdrData(h));
        appendChunk(png, "IDAT", {0x78, 0x01, 0x01, 0x00, 0x00, 0xff, 0xff, 0x00, 0x00, 0x00, 0x01});
        appendChunk(png, "IEND", {});
        return png;
    };
    // Works on a copy, so each case has exactly one altered byte and the good file stays good for
    // the next.
    auto changed = [&](std::size_t at, std::uint8_t xorWith) {
        Bytes b = good;
        b[at] ^= xorWith;
        return b;
    };
    struct Case {
        const char* what;
        Bytes png;
        // True when the fault lies in what a header read looks at. Damage further on must pass the
        // header read and show up in the full decode.
        bool headerFails;
    };
    Bytes noPalette = pngtest::writePng(pictureOf(3, 8, 4, 4, false));
    noPalette.erase(noPalette.begin() + std::ptrdiff_t(idat), noPalette.begin() + std::ptrdiff_t(idat + 12 + 600));
    Bytes notZlib = pngtest::kSignature;
    appendChunk(notZlib, "IHDR", pngtest::ihdrData({4, 4}));
    // The chunk itself is sound; its content does not begin as a zlib stream, so the fault appears
    // only when inflating starts.
    appendChunk(notZlib, "IDAT", Bytes(40, 0x55));
    appendChunk(notZlib, "IEND", {});
    Bytes firstNotIhdr = pngtest::kSignature;
    appendChunk(firstNotIhdr, "tEXt", {'a', 0, 'b'});
    // Everything after the good file's signature follows, so a valid IHDR is present but comes
    // second. Searching ahead for it would wrongly accept the file.
    firstNotIhdr.insert(firstNotIhdr.end(), good.begin() + 8, good.end());
    // Offsets used below: 8 + 4 + 4 + 13 = 29 is the first byte of the IHDR checksum, after
    // signature, length, type and data. IEND is 12 bytes long, so size - 12 - 1 is the last byte
    // of the image data's checksum. The cut at idat + 8 + 20 keeps 20 bytes of compressed data.
    const std::vector<Case> cases = {
        {"bad signature", changed(0, 0xff), true},
        {"line ends changed in the signature", changed(4, '\r' ^ '\n'), true},
        {"bad header checksum", changed(8 + 4 + 4 + 13, 1), true},
        {"bad image data checksum", changed(good.size() - 12 - 1, 1), false},
        {"cut in the image data", Bytes(good.begin(), good.begin() + std::ptrdiff_t(idat + 8 + 20)), false},
        {"cut in the header", Bytes(good.begin(), good.begin() + 20), true},
        {"signature only", pngtest::kSignature, true},
        {"empty", {}, true},
        {"zero width", withIhdr({0, 4}), true},
        {"zero height", withIhdr({4, 0}), true},
        {"width over 2^31", withIhdr({0x80000000u, 4}), true},
        {"bit depth 3", withIhdr({4, 4, 3, 0}), true},
        {"colour type 1", withIhdr({4, 4, 8, 1}), true},
        {"colour type 5", withIhdr({4, 4, 8, 5}), true},
        {"RGB at 4 bits", withIhdr({4, 4, 4, 2}), true},
        {"palette at 16 bits", withIhdr({4, 4, 16, 3}), true},
        {"compression method 1", withIhdr({4, 4, 8, 6, 1}), true},
        {"filter method 1", withIhdr({4, 4, 8, 6, 0, 1}), true},
        {"interlace method 2", withIhdr({4, 4, 8, 6, 0, 0, 2}), true},
        {"image data not zlib", notZlib, false},
        {"first chunk not the header", firstNotIhdr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        std::string error;
        // For the "empty" case the size is 0 and data() may be null, so this also covers a call
        // with no buffer.
        EXPECT_FALSE(image.initWithMemory(c.png.data(), c.png.size(), &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(image.empty());
        EXPECT_EQ(image.width(), 0u);
        ImageHeader header;
        // Cleared so that the message checked below comes from the header read and is not left
        // over from the decode.
        error.clear();
        const bool headerOk = Image::readHeaderFromMemory(c.png.data(), c.png.size(), header, &error);
        EXPECT_EQ(headerOk, !c.headerFails) << error;
        if (c.headerFails) {
            EXPECT_FALSE(error.empty());
        }
    }
}

// A file decoded a few rows a step gives the pixels of a whole decode, for
// every colour type (interlaced files whole in the first step), and a file
// broken in its image data fails in a step, as a whole decode does.
TEST(ImageDecode, RowByRowGivesTheSamePixelsAndTheSameFailures) {
    const fs::path dir = fs::temp_directory_path() / ("velmora-rows-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Feeds one file through PngRowDecoder: open(), then step() until done(), then take(). On
    // failure it returns before take(), leaving out empty, which is how a failed whole decode
    // leaves its image.
    auto decodeInRows = [](const fs::path& file, std::uint32_t rows, Image& out, std::string& error) {
        engine::PngRowDecoder decoder;
        if (!decoder.open(file.string(), &error)) return false;
        // done() marks the end, so a false from step() is a failure. The step limit turns a
        // decoder that makes no progress into a failed test instead of a hang.
        for (int steps = 0; !decoder.done(); ++steps)
            if (steps > 10000 || !decoder.step(rows, &error)) return false;
        return decoder.take(out);
    };
    struct Case {
        const char* what;
        Bytes png;
    };
    const Bytes good = pngtest::writePng(pictureOf(6, 8, 16, 16, false));
    Bytes badChecksum = good;
    // The last checksum byte of the image data: the pixels themselves are intact, so the fault can
    // be found only after the data has been read.
    badChecksum[good.size() - 12 - 1] ^= 1;
    const std::vector<Case> cases = {
        {"rgba", good},
        {"grey 1 bit", pngtest::writePng(pictureOf(0, 1, 13, 11, false))},
        {"palette", pngtest::writePng(pictureOf(3, 4, 13, 11, false))},
        {"rgb 16 bits", pngtest::writePng(pictureOf(2, 16, 9, 2, false))},
        {"interlaced", pngtest::writePng(pictureOf(6, 8, 13, 11, true))},
        {"bad image data checksum", badChecksum},
        {"cut in the image data", Bytes(good.begin(), good.begin() + 8 + 25 + 8 + 20)},
    };
    for (const auto& c : cases) {
        // One row at a time, and a size that does not divide the heights: 16 rows by 5 take steps
        // of 5, 5, 5 and 1. For the picture two rows high, 5 is more than there is.
        for (const std::uint32_t rows : {1u, 5u}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(rows) + " rows a step");
            const fs::path file = dir / "p.png";
            // The same path is used each round; opening it truncates, so a short file does not
            // keep the tail of a longer one.
            std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(c.png.data()),
                                                        std::streamsize(c.png.size()));
            Image whole, inRows;
            std::string wholeError, rowsError;
            const bool ok = whole.initWithFile(file.string(), &wholeError);
            // The whole decode sets the standard, so the table needs no column for which files are
            // broken.
            EXPECT_EQ(decodeInRows(file, rows, inRows, rowsError), ok) << rowsError;
            EXPECT_EQ(rowsError.empty(), ok);
            // Holds for failures too, where both images must have been left without pixels.
            EXPECT_EQ(inRows.pixels(), whole.pixels());
            EXPECT_EQ(inRows.width(), whole.width());
        }
    }
    // Reached after failed checks as well, because the loop uses EXPECT and does not return early.
    fs::remove_all(dir);
}

TEST_F(ImagePngSuite, ValidFilesDecodeAndBrokenOnesFailCleanly) {
    const auto names = suiteFiles(suite);
    // Guards against a folder that exists but holds something else, for which the loop would have
    // little or nothing to check.
    ASSERT_GT(names.size(), 150u) << "PngSuite missing under " << suite;
    int valid = 0, broken = 0;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const std::string path = (suite / name).string();
        Image image;
        std::string error;
        const bool ok = image.initWithFile(path, &error);
        // The corpus marks its deliberately broken files with a leading x; the name decides which
        // outcome is expected.
        if (name[0] == 'x') {
            ++broken;
            EXPECT_FALSE(ok);
            EXPECT_FALSE(error.empty());
            EXPECT_TRUE(image.empty());
            EXPECT_EQ(image.width(), 0u);
            continue;
        }
        ++valid;
        ASSERT_TRUE(ok) << error;
        const auto [w, h] = expectedSuiteSize(name);
        EXPECT_EQ(image.width(), w);
        EXPECT_EQ(image.height(), h);
        EXPECT_EQ(image.pixels().size(), std::size_t(w) * h * 4);
        EXPECT_EQ(image.hasAlpha(), expectedSuiteAlpha(name));

        ImageHeader header;
        ASSERT_TRUE(Image::readHeader(path, header, &error)) << error;
        EXPECT_EQ(header.width, w);
        EXPECT_EQ(header.height, h);
        // Compared with the decoded image and not the name, so the two ways of reading a file
        // cannot drift apart.
        EXPECT_EQ(header.hasAlpha, image.hasAlpha());
    }
    // Without the counts, a corpus lacking its broken files would pass the loop with that half
    // untested.
    EXPECT_EQ(broken, 14);
    EXPECT_GT(valid, 140);
}

// Files the suite encodes differently (interlacing, IDAT splitting,
// compression level) must decode to the same pixels.
TEST_F(ImagePngSuite, EquivalentEncodingsGiveSamePixels) {
    const std::vector<std::vector<std::string>> groups = {
        {"basn0g01", "basi0g01"}, {"basn0g02", "basi0g02"}, {"basn0g04", "basi0g04"},
        {"basn0g08", "basi0g08"}, {"basn0g16", "basi0g16", "oi1n0g16", "oi2n0g16", "oi4n0g16", "oi9n0g16"},
        {"basn2c08", "basi2c08"}, {"basn2c16", "basi2c16", "oi1n2c16", "oi2n2c16", "oi4n2c16", "oi9n2c16"},
        {"basn3p01", "basi3p01"}, {"basn3p02", "basi3p02"}, {"basn3p04", "basi3p04"},
        {"basn3p08", "basi3p08"}, {"basn4a08", "basi4a08"}, {"basn4a16", "basi4a16"},
        {"basn6a08", "basi6a08"}, {"basn6a16", "basi6a16"}, {"s09n3p02", "s09i3p02"},
        {"s35n3p04", "s35i3p04"}, {"z00n2c08", "z03n2c08", "z06n2c08", "z09n2c08"},
    };
    // The first name of a group is the reference. Equality carries over, so matching it is enough
    // to show that the members match each other.
    for (const auto& group : groups) {
        Image reference;
        ASSERT_TRUE(reference.initWithFile((suite / (group[0] + ".png")).string()));
        for (std::size_t i = 1; i < group.size(); ++i) {
            SCOPED_TRACE(group[i]);
            Image other;
            ASSERT_TRUE(other.initWithFile((suite / (group[i] + ".png")).string()));
            EXPECT_EQ(other.pixels(), reference.pixels());
        }
    }
}

TEST_F(ImagePngSuite, PixelsOfRgbaAndPaletteTransparency) {
    Image rgba;
    ASSERT_TRUE(rgba.initWithFile((suite / "basn6a08.png").string()));
    // The channels widen to int so that a failed comparison prints plain numbers.
    auto at = [&](const Image& img, std::uint32_t x, std::uint32_t y) {
        const std::uint8_t* p = &img.pixels()[(std::size_t(y) * img.width() + x) * 4];
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    // Reference values from an independent decode of the file.
    EXPECT_EQ(at(rgba, 0, 0), (std::array<int, 4>{255, 0, 8, 0}));
    // The same colour as at (0, 0), with alpha 255 in place of 0: decoding gives straight alpha
    // and keeps the colour of a transparent pixel.
    EXPECT_EQ(at(rgba, 31, 0), (std::array<int, 4>{255, 0, 8, 255}));
    EXPECT_EQ(at(rgba, 0, 31), (std::array<int, 4>{0, 32, 255, 0}));
    EXPECT_EQ(at(rgba, 16, 16), (std::array<int, 4>{4, 255, 0, 131}));
    EXPECT_EQ(at(rgba, 5, 20), (std::array<int, 4>{3, 255, 127, 41}));

    // 16-bit grey with alpha: grey spread to r, g, b, both reduced to 8 bits.
    Image greyAlpha16;
    ASSERT_TRUE(greyAlpha16.initWithFile((suite / "basn4a16.png").string()));
    // The low byte is cut off, not rounded in: 0x79e7 gives 0x79 although 0xe7 is more than half a
    // step.
    EXPECT_EQ(at(greyAlpha16, 10, 5), (std::array<int, 4>{0x79, 0x79, 0x79, 0x52}));   // 0x79e7, 0x5295
    EXPECT_EQ(at(greyAlpha16, 20, 27), (std::array<int, 4>{0x9b, 0x9b, 0x9b, 0x42}));  // 0x9bd2, 0x4211

    // Palette with tRNS: some pixels fully transparent, some opaque.
    Image palette;
    ASSERT_TRUE(palette.initWithFile((suite / "tbbn3p08.png").string()));
    EXPECT_FALSE(palette.isFullyOpaque());
    bool transparent = false, opaque = false;
    // Starts at 3 and moves by 4, so it visits the alpha bytes alone.
    for (std::size_t i = 3; i < palette.pixels().size(); i += 4) {
        transparent |= palette.pixels()[i] == 0;
        opaque |= palette.pixels()[i] == 255;
    }
    EXPECT_TRUE(transparent && opaque);
}

TEST(ImageHeader, ReadsSizeWithoutTouchingImageData) {
    // Cut the file right after the first IDAT chunk header: the header read
    // must not need any of what follows; a full decode must fail.
    pngtest::Picture p;
    p.header = {32, 32, 8, 3};
    // Sixteen equal colours will do, as this test compares no pixels; what counts is that palette
    // and transparency chunks come before the image data.
    p.palette.assign(16, {10, 20, 30});
    p.paletteAlpha = {0, 128};
    p.samples = pngtest::patternSamples(p.header, 16);
    auto bytes = pngtest::writePng(p);
    // Walks the chunks from just behind the signature, since the position of IDAT depends on the
    // chunks written before it.
    std::size_t idat = 8;
    while (std::string(bytes.begin() + std::ptrdiff_t(idat + 4), bytes.begin() + std::ptrdiff_t(idat + 8)) !=
           "IDAT") {
        // Chunk lengths are big-endian. The bytes are widened to unsigned first, because shifting
        // a promoted int left by 24 could run into its sign bit.
        const std::uint32_t len = std::uint32_t(bytes[idat]) << 24 | std::uint32_t(bytes[idat + 1]) << 16 |
                                  std::uint32_t(bytes[idat + 2]) << 8 | bytes[idat + 3];
        // A chunk is 12 bytes more than its data: length, type and checksum. IHDR with 13 bytes of
        // data moves the offset from 8 to 33.
        idat += 12 + len;
        // Keeps the next look at a type inside the buffer if no IDAT is found.
        ASSERT_LT(idat + 8, bytes.size());
    }
    // Keeps the length and type of IDAT and not one byte of its data.
    bytes.resize(idat + 8);
    TempDir dir;
    const fs::path cut = dir.path / "cut.png";
    writeBytes(cut, bytes);

    ImageHeader header;
    std::string error;
    ASSERT_TRUE(Image::readHeader(cut.string(), header, &error)) << error;
    EXPECT_EQ(header.width, 32u);
    EXPECT_EQ(header.height, 32u);
    EXPECT_TRUE(header.hasAlpha);  // from the tRNS chunk before the image data
    ASSERT_TRUE(Image::readHeaderFromMemory(bytes.data(), bytes.size(), header, &error)) << error;
    EXPECT_EQ(header.width, 32u);

    Image image;
    // The same file that served the header read: its header is good, so the failure has to come
    // from the absent image data.
    EXPECT_FALSE(image.initWithFile(cut.string(), &error));
    EXPECT_FALSE(error.empty());
}

TEST(ImageHeader, MissingFileAndGarbageFail) {
    ImageHeader header;
    std::string error;
    EXPECT_FALSE(Image::readHeader("/nonexistent/picture.png", header, &error));
    // The text matters here: a file that cannot be opened must be distinguishable from one that is
    // not a PNG.
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    const std::vector<std::uint8_t> garbage(100, 0x42);
    EXPECT_FALSE(Image::readHeaderFromMemory(garbage.data(), garbage.size(), header, &error));
    // A null pointer with size 0 must be refused like any other input that is too short.
    EXPECT_FALSE(Image::readHeaderFromMemory(nullptr, 0, header, &error));
    Image image;
    EXPECT_FALSE(image.initWithMemory(garbage.data(), garbage.size(), &error));
    EXPECT_TRUE(image.empty());
}

// The claimed size is refused before any pixel memory is asked for (under
// AddressSanitizer a 40 GB request would abort the run).
TEST(ImageLimitsTest, OversizedHeadersAreRefusedBeforeAllocation) {
    struct Case {
        std::uint32_t w, h;
        ImageLimits limits;
    };
    // Empty braces mean the default limits: the second case is over in width alone, the third in
    // height alone. In the fourth both sides are within 200000, but 10^10 pixels exceed 2^24. In
    // the last, 64 * 64 = 4096 pixels would fit and the sides do not.
    const std::vector<Case> cases = {
        {100000, 100000, {}},
        {100000, 16, {}},
        {16, 9000, {}},
        {100000, 100000, {200000, 200000, 1ull << 24}},  // only the pixel count is over
        {64, 64, {32, 32, 1ull << 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const auto png = craftPng(c.w, c.h);
        ImageHeader header;
        std::string error;
        EXPECT_FALSE(Image::readHeaderFromMemory(png.data(), png.size(), header, &error, c.limits));
        // The crafted image data is empty, so a decode would fail in any case; the word in the
        // message shows that the size check did the refusing.
        EXPECT_NE(error.find("limit"), std::string::npos) << error;
        Image image;
        error.clear();
        EXPECT_FALSE(image.initWithMemory(png.data(), png.size(), &error, c.limits));
        EXPECT_NE(error.find("limit"), std::string::npos) << error;
        EXPECT_TRUE(image.empty());
    }
    // Within the limits the same crafted header reads fine.
    const auto small = craftPng(64, 64);
    ImageHeader header;
    EXPECT_TRUE(Image::readHeaderFromMemory(small.data(), small.size(), header));
    EXPECT_EQ(header.width, 64u);
}

TEST(ImageLimitsTest, HostileChunksFailCleanly) {
    // An ancillary chunk larger than the decoder keeps in memory.
    std::vector<std::uint8_t> bigText;
    std::vector<std::uint8_t> text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
    // Grows the chunk to 5 MiB, keeping the keyword and its zero byte and filling the rest with
    // 'a'.
    text.resize(5u << 20, 'a');
    appendChunk(bigText, "tEXt", text);
    // A chunk that claims 2 GB in a file of a few dozen bytes.
    std::vector<std::uint8_t> liar;
    putU32(liar, 0x7ffffff0u);
    // The type and three bytes of data are all that stand behind the claimed length, 11 bytes with
    // the length itself.
    liar.insert(liar.end(), {'t', 'E', 'X', 't', 'x', 'y', 'z'});
    auto liarPng = craftPng(4, 4, liar);
    // 33 is the end of IHDR, where craftPng() put the chunk. Cutting at 44 drops the chunks behind
    // it, so the file ends inside the data it promised.
    liarPng.resize(33 + liar.size());  // the lie ends the file
    for (const auto& png : {craftPng(4, 4, bigText), liarPng}) {
        Image image;
        std::string error;
        EXPECT_FALSE(image.initWithMemory(png.data(), png.size(), &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(image.empty());
    }
}

TEST(ImageEncode, RoundTripKeepsEveryPixel) {
    TempDir dir;
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes = {{1, 1}, {3, 7}, {257, 5}, {64, 48}};
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Image original = testPicture(w, h);
        std::vector<std::uint8_t> png;
        std::string error;
        ASSERT_TRUE(original.encodePNG(png, &error)) << error;
        Image decoded;
        ASSERT_TRUE(decoded.initWithMemory(png.data(), png.size(), &error)) << error;
        EXPECT_EQ(decoded.width(), w);
        EXPECT_EQ(decoded.height(), h);
        // True for all sizes, since the encoder's output carries an alpha channel.
        EXPECT_TRUE(decoded.hasAlpha());
        EXPECT_EQ(decoded.pixels(), original.pixels());

        // One path for all sizes, so from the second round on saveToFile() has to replace an
        // existing file. That is also what lets the count after the loop expect a single entry.
        const std::string path = (dir.path / "out.png").string();
        ASSERT_TRUE(original.saveToFile(path, &error)) << error;
        Image loaded;
        ASSERT_TRUE(loaded.initWithFile(path, &error)) << error;
        EXPECT_EQ(loaded.pixels(), original.pixels());
    }
    // Only the target is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(ImageEncode, FailuresReportAndWriteNothing) {
    Image empty;
    std::vector<std::uint8_t> png;
    std::string error;
    EXPECT_FALSE(empty.encodePNG(png, &error));
    EXPECT_FALSE(error.empty());
    // The output buffer stays empty on failure, so it cannot be mistaken for an encoded picture.
    EXPECT_TRUE(png.empty());

    Image wrongSize;
    // 4 * 4 pixels need 64 bytes. A buffer of another size is refused and the image is left empty.
    EXPECT_FALSE(wrongSize.initWithRGBA(4, 4, std::vector<std::uint8_t>(10)));
    EXPECT_TRUE(wrongSize.empty());

    // Folders that cannot hold the file (running as root, permissions would
    // not stop the write, so use a missing folder and a file in the way).
    TempDir dir;
    writeBytes(dir.path / "plain-file", {1, 2, 3});
    const Image picture = testPicture(8, 8);
    for (const fs::path& target : {dir.path / "missing" / "a.png", dir.path / "plain-file" / "a.png"}) {
        SCOPED_TRACE(target.string());
        // Dropped between targets so that each failure has to supply its own message.
        error.clear();
        EXPECT_FALSE(picture.saveToFile(target.string(), &error));
        EXPECT_FALSE(error.empty());
        // exists() answers false, without throwing, also when a parent in the path is a plain
        // file.
        EXPECT_FALSE(fs::exists(target));
    }
}

TEST(ImagePixels, PremultiplyRoundsEveryValueExactly) {
    std::vector<std::uint8_t> px;
    for (int a = 0; a < 256; ++a)
        for (int v = 0; v < 256; ++v) px.insert(px.end(), {std::uint8_t(v), std::uint8_t(255 - v), 0, std::uint8_t(a)});
    Image image;
    // Row a, column v holds colour v with alpha a, so the 256 by 256 picture contains every pair
    // once, and a second time through 255 - v.
    ASSERT_TRUE(image.initWithRGBA(256, 256, px));
    image.premultiplyAlpha();
    for (int a = 0; a < 256; ++a) {
        for (int v = 0; v < 256; ++v) {
            const std::uint8_t* p = &image.pixels()[(std::size_t(a) * 256 + std::size_t(v)) * 4];
            // v = 100 with a = 130 is 50.98 and must give 51, where cutting off would give 50. As
            // 255 is odd, no product falls exactly on a half, so there is one right answer. ASSERT
            // stops at the first wrong pair instead of listing thousands.
            ASSERT_EQ(p[0], std::lround(v * a / 255.0)) << "v=" << v << " a=" << a;
            ASSERT_EQ(p[1], std::lround((255 - v) * a / 255.0)) << "v=" << v << " a=" << a;
            ASSERT_EQ(p[3], a);
        }
    }
}

TEST(ImagePixels, OpacityAndVisibleRect) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> visible;  // pixels with alpha 1, others 0
        // Fills the input with alpha 255, while opaque further down is the answer expected from
        // isFullyOpaque().
        bool allOpaque;
        PixelRect rect;
        bool opaque;
    };
    const std::uint32_t w = 10, h = 6;
    // The rectangle comes from the outermost pixels, both ends included: in "middle span" x runs
    // from 2 to 7 and y from 1 to 4, giving a width of 6 and a height of 4.
    const std::vector<Case> cases = {
        {"transparent", {}, false, {0, 0, 0, 0}, false},
        {"one pixel", {{5, 3}}, false, {5, 3, 1, 1}, false},
        {"two corners", {{9, 0}, {0, 5}}, false, {0, 0, 10, 6}, false},
        {"middle span", {{2, 1}, {7, 1}, {4, 4}}, false, {2, 1, 6, 4}, false},
        {"opaque", {}, true, {0, 0, 10, 6}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> px(w * h * 4, 0);
        for (std::size_t i = 3; i < px.size(); i += 4) px[i] = c.allOpaque ? 255 : 0;
        // Alpha 1 is the faintest a pixel can be and still count as visible. Colours stay 0, so
        // the result rests on alpha alone.
        for (const auto& [x, y] : c.visible) px[(y * w + x) * 4 + 3] = 1;
        Image image;
        ASSERT_TRUE(image.initWithRGBA(w, h, px));
        EXPECT_EQ(image.isFullyOpaque(), c.opaque);
        const PixelRect r = image.visibleRect();
        EXPECT_EQ(r.empty(), c.rect.empty());
        EXPECT_EQ(r.x, c.rect.x);
        EXPECT_EQ(r.y, c.rect.y);
        EXPECT_EQ(r.width, c.rect.width);
        EXPECT_EQ(r.height, c.rect.height);
    }
}

// Bands replace the visible rectangle only where that is exact: they never
// overlap, hold every visible pixel with its neighbours (what linear
// filtering reads), stay inside the rectangle, and leave out most of a
// picture that is mostly transparent.
TEST(ImagePixels, VisibleBandsCoverEveryVisiblePixelOnce) {
    struct Case {
        const char* what;
        std::function<bool(std::uint32_t, std::uint32_t)> visible;
        // False expects an empty list, which tells the caller to use the whole rectangle: a full
        // picture has nothing to leave out.
        bool banded;  // worth cutting
    };
    const std::uint32_t w = 200, h = 160;
    const std::vector<Case> cases = {
        {"diagonal stroke", [](std::uint32_t x, std::uint32_t y) { return x / 5 == y / 4; }, true},
        {"ring", [](std::uint32_t x, std::uint32_t y) {
             const double d = std::hypot(double(x) - 100, double(y) - 80);
             return d > 60 && d < 70;
         }, true},  // the hole in the middle is left out
        {"two far spots", [](std::uint32_t x, std::uint32_t y) { return (x < 6 && y < 6) || (x > 193 && y > 153); },
         true},
        {"full", [](std::uint32_t, std::uint32_t) { return true; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> px(w * h * 4, 0);
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x)
                if (c.visible(x, y)) px[(y * w + x) * 4 + 3] = 200;
        Image image;
        ASSERT_TRUE(image.initWithRGBA(w, h, px));
        const PixelRect box = image.visibleRect();
        const std::vector<PixelRect> bands = image.visibleBands(box);
        ASSERT_EQ(!bands.empty(), c.banded);
        if (bands.empty()) continue;
        // Counts how many bands hold each pixel; a 2 is an overlap, a 0 a pixel that would not be
        // drawn.
        std::vector<int> cover(w * h, 0);
        std::uint64_t area = 0;
        for (const PixelRect& b : bands) {
            // Checked before counting, since the counting below indexes by the band's own
            // coordinates.
            ASSERT_TRUE(b.x >= box.x && b.y >= box.y && b.x + b.width <= box.x + box.width &&
                        b.y + b.height <= box.y + box.height);
            for (std::uint32_t y = b.y; y < b.y + b.height; ++y)
                for (std::uint32_t x = b.x; x < b.x + b.width; ++x) ++cover[y * w + x];
            area += std::uint64_t(b.width) * b.height;
        }
        EXPECT_LE(*std::max_element(cover.begin(), cover.end()), 1);
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x) {
                if (!c.visible(x, y)) continue;
                // Walks the visible pixel and its eight neighbours. They are signed because x - 1
                // at column 0 would wrap, and those outside the box are passed over, as bands may
                // not reach there.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const long nx = long(x) + dx, ny = long(y) + dy;
                        if (nx < long(box.x) || ny < long(box.y) || nx >= long(box.x + box.width) ||
                            ny >= long(box.y + box.height))
                            continue;
                        ASSERT_EQ(cover[std::size_t(ny) * w + std::size_t(nx)], 1) << nx << ", " << ny;
                    }
            }
        // The bands together must take less than half of the box. For "two far spots" the box is
        // the full 200 * 160 = 32000 pixels, so the limit is just under 16000.
        EXPECT_LT(area * 2, std::uint64_t(box.width) * box.height);
    }
}

TEST(ImagePixels, OpaqueInteriorReadsOnlyOpaquePixels) {
    struct Case {
        const char* what;
        std::function<std::uint8_t(std::uint32_t, std::uint32_t)> alpha;
        double share;  // of the opaque pixels the rectangles cover at least
    };
    const std::uint32_t w = 200, h = 160;
    // In the stripes two opaque columns stand between transparent ones, so even a rectangle one
    // pixel wide has a transparent column within a pixel of it. That leaves no valid rectangle,
    // although two thirds of the picture are opaque. The pinhole's 254 is the nearest miss to
    // opaque.
    const std::vector<Case> cases = {
        {"disc", [](std::uint32_t x, std::uint32_t y) {
             return std::uint8_t(std::hypot(double(x) - 100, double(y) - 80) < 70 ? 255 : 0);
         }, 0.55},
        // One translucent pixel in the middle of an opaque picture: nothing may reach it.
        {"pinhole", [](std::uint32_t x, std::uint32_t y) { return std::uint8_t(x == 77 && y == 41 ? 254 : 255); }, 0.7},
        {"soft throughout", [](std::uint32_t, std::uint32_t) { return std::uint8_t(200); }, 0},
        {"stripes of one pixel", [](std::uint32_t x, std::uint32_t) { return std::uint8_t(x % 3 ? 255 : 0); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> px(w * h * 4, 0);
        std::uint64_t opaque = 0;
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x) {
                px[(y * w + x) * 4 + 3] = c.alpha(x, y);
                // The total against which the share is measured; 254 does not count.
                opaque += c.alpha(x, y) == 255;
            }
        Image image;
        ASSERT_TRUE(image.initWithRGBA(w, h, px));
        const std::vector<PixelRect> rects = image.opaqueInterior();
        // The list has a fixed upper length, so a ragged shape may be covered in part but not by
        // ever more rectangles.
        EXPECT_LE(rects.size(), Image::kInteriorRects);
        std::vector<int> cover(w * h, 0);
        std::uint64_t area = 0;
        for (const PixelRect& r : rects) {
            ASSERT_TRUE(r.x + r.width <= w && r.y + r.height <= h);
            // Filtering at any point of the rectangle reads at most a pixel beyond it.
            for (long y = long(r.y) - 1; y <= long(r.y + r.height); ++y)
                for (long x = long(r.x) - 1; x <= long(r.x + r.width); ++x) {
                    // Positions beyond the picture fall back on its edge pixel, so a rectangle may
                    // touch the border if the edge is opaque. The loops use long because r.x - 1
                    // is -1 at the left edge.
                    const auto cx = std::uint32_t(std::clamp(x, 0L, long(w) - 1));
                    const auto cy = std::uint32_t(std::clamp(y, 0L, long(h) - 1));
                    ASSERT_EQ(c.alpha(cx, cy), 255) << cx << ", " << cy;
                }
            for (std::uint32_t y = r.y; y < r.y + r.height; ++y)
                for (std::uint32_t x = r.x; x < r.x + r.width; ++x) ++cover[y * w + x];
            area += std::uint64_t(r.width) * r.height;
        }
        EXPECT_LE(*std::max_element(cover.begin(), cover.end()), 1);
        // A lower bound against answers that are correct but useless: the pinhole picture has
        // 31999 opaque pixels, of which at least 70 percent, some 22400, must be covered.
        EXPECT_GE(double(area), c.share * double(opaque));
        // With a share of 0 the check above holds for any list, so that these pictures yield no
        // rectangles is asked separately.
        if (c.share == 0) {
            EXPECT_TRUE(rects.empty());
        }
    }
}
