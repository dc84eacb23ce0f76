// Small builders shared by the particle tests: plist documents, PNG, gzip /
// zlib wrapping, base64, and a log capture.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace particle_test {

// Copies each character as one byte, embedded zeros included, and adds no terminator.
inline std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A property list around the given <key>/<value> pairs.
inline std::string plist(const std::string& pairs) {
    // The pairs go in as they are, without escaping, which lets tests pass in incomplete or
    // invalid content on purpose.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n" +
           pairs + "</dict>\n</plist>\n";
}

// The value has to bring its own element, for example <real>4</real>, since nothing is escaped or
// wrapped here.
inline std::string pair(const std::string& key, const std::string& valueXml) {
    return "<key>" + key + "</key>" + valueXml + "\n";
}
// std::to_string writes six decimals and no exponent: 0.001 becomes 0.001000, and 1e30 is written
// out with all its digits. Anything below half a millionth would come out as zero.
inline std::string real(double v) { return "<real>" + std::to_string(v) + "</real>"; }

// Every line logged while it lives.
class LogCapture {
public:
    // The sink holds a pointer to this object, so a capture must stay where it was built. Lines
    // are kept here and not passed on to the previous sink.
    LogCapture() {
        _previous = engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    // Putting back the sink found at construction means that nested captures have to end in
    // reverse order, as local variables do.
    ~LogCapture() { engine::setLogSink(std::move(_previous)); }
    // The text has to lie within a single logged line; it is not matched across two.
    bool contains(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    engine::LogSink _previous;
};

// A w x h picture whose pixels are all different, encoded as PNG.
inline std::vector<std::uint8_t> tinyPng(std::uint32_t w, std::uint32_t h, engine::Image* decoded = nullptr) {
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
    // 37 is odd, so 256 bytes in a row take 256 different values and up to 64 pixels differ from
    // one another; after that the pattern repeats. The first pixel is 11, 48, 85, 122, so alpha
    // varies too.
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 37 + 11);
    engine::Image img;
    img.initWithRGBA(w, h, rgba);
    std::vector<std::uint8_t> png;
    img.encodePNG(png);
    // This is the source picture and not the PNG read back, so a test can compare a decoder's
    // result with the true pixels.
    if (decoded) *decoded = img;
    return png;
}

// windowBits 15 + 16 writes gzip, 15 writes zlib. `repeat` feeds the input
// that many times without holding it all in memory (for compression bombs).
inline std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& in, int windowBits, int repeat = 1) {
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::vector<std::uint8_t> out;
    std::uint8_t buf[16384];
    for (int r = 0; r < repeat; ++r) {
        // zlib declares its input pointer without const but does not write through it. Pointer and
        // count are set again for each repeat because deflate uses them up.
        zs.next_in = const_cast<Bytef*>(in.data());
        zs.avail_in = static_cast<uInt>(in.size());
        // Finishing is left to the last repeat, as a finished stream takes no more input. With the
        // default of one repeat, the first pass is already the last.
        const int flush = r + 1 == repeat ? Z_FINISH : Z_NO_FLUSH;
        int rc;
        // A completely filled buffer means more output may be waiting, so the loop runs again. On
        // the last repeat it also goes on until zlib reports the end of the stream, or the trailer
        // could be missing.
        do {
            zs.next_out = buf;
            zs.avail_out = sizeof buf;
            rc = deflate(&zs, flush);
            // Just the part of the buffer that was written: its size less what zlib left free.
            out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
        } while (zs.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    }
    deflateEnd(&zs);
    return out;
}

inline std::string base64(const std::vector<std::uint8_t>& in) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Three bytes make four characters of six bits each. Missing bytes count as zero and are
    // marked with '=': the single byte 'M' (77) gives T for its upper six bits, Q for the other
    // two, then ==.
    for (std::size_t i = 0; i < in.size(); i += 3) {
        std::uint32_t v = std::uint32_t(in[i]) << 16;
        if (i + 1 < in.size()) v |= std::uint32_t(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= in[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? kAlphabet[v & 63] : '=';
        // Each line is 76 characters and a newline, 77 in all, so the remainder is 76 exactly when
        // a line is full. A text that ends on a full line also ends with a newline, and a decoder
        // has to skip these.
        if (out.size() % 77 == 76) out += '\n';  // line breaks, as exporters write them
    }
    return out;
}

// A PNG whose header claims w x h; its image data is a few bytes only.
inline std::vector<std::uint8_t> pngWithHeaderOnly(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Writes one chunk: data length, type, data, checksum, with both numbers highest byte first.
    // The checksum covers type and data but not the length, which is why start is noted after the
    // length has been written.
    auto chunk = [&png](const char* type, const std::vector<std::uint8_t>& data) {
        const std::uint32_t n = static_cast<std::uint32_t>(data.size());
        for (int s = 24; s >= 0; s -= 8) png.push_back(std::uint8_t(n >> s));
        const std::size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, &png[start], static_cast<uInt>(4 + n)));
        for (int s = 24; s >= 0; s -= 8) png.push_back(std::uint8_t(crc >> s));
    };
    std::vector<std::uint8_t> ihdr;
    // Width, then height, each as four bytes with the highest first; 2000 becomes 00 00 07 D0.
    for (std::uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) ihdr.push_back(std::uint8_t(v >> s));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    chunk("IHDR", ihdr);
    // A valid zlib stream of 64 zero bytes, far less than a large header promises. Signature,
    // chunks and checksums are all in order, so the claimed size is what a decoder has to object
    // to.
    chunk("IDAT", compress(std::vector<std::uint8_t>(64, 0), 15));
    // No data at all: the length is 0 and the checksum covers the type alone.
    chunk("IEND", {});
    return png;
}

// A short burst of star sparks as an editor exports it: 54 keys in sorted
// order, y up, and a 16 x 16 PNG embedded as gzip + base64.
inline const char* const kSparksPlist = R"PLIST(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>angle</key>
	<real>90</real>
	<key>angleVariance</key>
	<real>180</real>
	<key>blendFuncDestination</key>
	<integer>1</integer>
	<key>blendFuncSource</key>
	<integer>770</integer>
	<key>duration</key>
	<real>0.1</real>
	<key>emitterType</key>
	<real>0</real>
	<key>finishColorAlpha</key>
	<real>0</real>
	<key>finishColorBlue</key>
	<real>0.05</real>
	<key>finishColorGreen</key>
	<real>0.35</real>
	<key>finishColorRed</key>
	<real>1</real>
	<key>finishColorVarianceAlpha</key>
	<real>0</real>
	<key>finishColorVarianceBlue</key>
	<real>0.05</real>
	<key>finishColorVarianceGreen</key>
	<real>0.1</real>
	<key>finishColorVarianceRed</key>
	<real>0</real>
	<key>finishParticleSize</key>
	<real>4</real>
	<key>finishParticleSizeVariance</key>
	<real>2</real>
	<key>gravityx</key>
	<real>0</real>
	<key>gravityy</key>
	<real>-400</real>
	<key>maxParticles</key>
	<integer>200</integer>
	<key>maxRadius</key>
	<real>0</real>
	<key>maxRadiusVariance</key>
	<real>0</real>
	<key>minRadius</key>
	<real>0</real>
	<key>minRadiusVariance</key>
	<real>0</real>
	<key>particleLifespan</key>
	<real>0.5</real>
	<key>particleLifespanVariance</key>
	<real>0.2</real>
	<key>radialAccelVariance</key>
	<real>0</real>
	<key>radialAcceleration</key>
	<real>0</real>
	<key>rotatePerSecond</key>
	<real>0</real>
	<key>rotatePerSecondVariance</key>
	<real>0</real>
	<key>rotationEnd</key>
	<real>270</real>
	<key>rotationEndVariance</key>
	<real>90</real>
	<key>rotationStart</key>
	<real>0</real>
	<key>rotationStartVariance</key>
	<real>45</real>
	<key>sourcePositionVariancex</key>
	<real>2</real>
	<key>sourcePositionVariancey</key>
	<real>2</real>
	<key>sourcePositionx</key>
	<real>384</real>
	<key>sourcePositiony</key>
	<real>512</real>
	<key>speed</key>
	<real>240</real>
	<key>speedVariance</key>
	<real>80</real>
	<key>startColorAlpha</key>
	<real>1</real>
	<key>startColorBlue</key>
	<real>0.5</real>
	<key>startColorGreen</key>
	<real>0.9</real>
	<key>startColorRed</key>
	<real>1</real>
	<key>startColorVarianceAlpha</key>
	<real>0</real>
	<key>startColorVarianceBlue</key>
	<real>0.2</real>
	<key>startColorVarianceGreen</key>
	<real>0.1</real>
	<key>startColorVarianceRed</key>
	<real>0</real>
	<key>startParticleSize</key>
	<real>20</real>
	<key>startParticleSizeVariance</key>
	<real>6</real>
	<key>tangentialAccelVariance</key>
	<real>60</real>
	<key>tangentialAcceleration</key>
	<real>0</real>
	<key>textureFileName</key>
	<string>star_spark.png</string>
	<key>textureImageData</key>
	<string>H4sIAAAAAAAC/+sM8HPn5ZLiYmBg4PX0cAkC0gIgzMEGJOU//08EUnM9XRxDKm6tnbyXt0FBwuVj+6G+iEvBwTsboi16uC1aD+/oTn4w08ZLSMig8uzTdy38BpqqwQe6RHNOhnPxH+rklYkqPaixx+LA4lBxH6UOYSYgV2fRDsVFotxs0ywSY47oyd24mGaTPM9z3rbk+Y37/zZ67ylY6Gozr8dU5vKxDX7T/gicud9d9tjyxJpYrlnbL9gc0Tt+46+SafzTZ8dD/s6xP5ejqnf7Y38L0KEMnq5+LuucEpoAswP1VtYAAAA=</string>
	<key>yCoordFlipped</key>
	<integer>1</integer>
</dict>
</plist>
)PLIST";

}  // namespace particle_test
