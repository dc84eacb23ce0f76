// ParticleConfig: one particle emitter as described by a property-list file
// (a flat <plist><dict> of key/value pairs). Every key has a default, so a
// sparse file still gives a complete, finite description. Values are kept in
// the file's units (points, seconds, degrees); the simulation converts.
//
// The loader never fetches or expands anything: DOCTYPEs are skipped, entity
// declarations refuse the file, and sizes, nesting and counts are bounded.
// A structural fault (not XML, no root dict, over a limit) refuses the whole
// file; a bad single value falls back to its default (or is clamped into its
// range) with a log line, and the file still loads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Image.h"

namespace engine {

enum class ParticleEmitterMode { Gravity = 0, Radial = 1 };

struct ParticleLimits {
    static constexpr std::size_t kMaxFileBytes = 4u << 20;
    // Four-vertex quads under a 16-bit vertex index.
    static constexpr int kMaxParticles = 16383;
    static constexpr std::size_t kMaxBase64Bytes = 4u << 20;
    static constexpr std::size_t kMaxInflatedBytes = 4u << 20;
    static constexpr std::uint32_t kMaxTextureSide = 1024;
    static constexpr int kMaxDepth = 8;
    static constexpr int kMaxElements = 10000;
    static constexpr int kMaxKeys = 512;
    static constexpr std::size_t kMaxKeyBytes = 128;
    static constexpr std::size_t kMaxStringBytes = 1024;
    static constexpr std::size_t kMaxTextureNameBytes = 255;
};

// GL blend factor values as written in the files.
namespace blend {
constexpr std::uint32_t kZero = 0, kOne = 1, kSrcColor = 0x300, kOneMinusSrcColor = 0x301, kSrcAlpha = 0x302,
                        kOneMinusSrcAlpha = 0x303, kDstAlpha = 0x304, kOneMinusDstAlpha = 0x305,
                        kDstColor = 0x306, kOneMinusDstColor = 0x307, kSrcAlphaSaturate = 0x308;
}

struct ParticleConfig {
    // Emitter, timing, capacity.
    int maxParticles = 32;                // 1 .. ParticleLimits::kMaxParticles
    float particleLifespan = 1.0f;        // s, at least 0.01
    float particleLifespanVariance = 0.0f;
    float duration = -1.0f;               // s; -1: until stopped
    ParticleEmitterMode emitterType = ParticleEmitterMode::Gravity;
    Vec2 sourcePosition;                  // editor stage position, informational only
    Vec2 sourcePositionVariance;          // half-size of the birth box (gravity mode)

    // Direction and gravity-mode forces (degrees, pt/s, pt/s²).
    float angle = 0.0f, angleVariance = 0.0f;
    float speed = 0.0f, speedVariance = 0.0f;
    Vec2 gravity;
    float radialAcceleration = 0.0f, radialAccelVariance = 0.0f;
    float tangentialAcceleration = 0.0f, tangentialAccelVariance = 0.0f;

    // Radial mode (pt, degrees per second).
    float maxRadius = 0.0f, maxRadiusVariance = 0.0f;
    float minRadius = 0.0f, minRadiusVariance = 0.0f;
    float rotatePerSecond = 0.0f, rotatePerSecondVariance = 0.0f;

    // Size (pt) and spin (degrees, from +x toward +y).
    float startParticleSize = 32.0f, startParticleSizeVariance = 0.0f;
    float finishParticleSize = -1.0f;  // exactly -1: same as the start size
    float finishParticleSizeVariance = 0.0f;
    float rotationStart = 0.0f, rotationStartVariance = 0.0f;
    float rotationEnd = 0.0f, rotationEndVariance = 0.0f;
    // False when the file gave no start size: it then follows the texture's
    // width (useTextureWidthAsDefaultSize), 32 without a texture.
    bool startParticleSizeGiven = false;

    // Colour, 0..1 per channel. A missing finish channel equals its start.
    Color4F startColor{1, 1, 1, 1};
    Color4F startColorVariance{0, 0, 0, 0};
    Color4F finishColor{1, 1, 1, 1};
    Color4F finishColorVariance{0, 0, 0, 0};

    // Rendering.
    std::uint32_t blendFuncSource = blend::kOne;
    std::uint32_t blendFuncDestination = blend::kOneMinusSrcAlpha;
    std::string textureFileName;  // as written; check with isAcceptableTextureFileName
    Image texture;                // decoded embedded picture; empty when none or refused
    int yCoordFlipped = 1;        // stored only; values are used as written

    bool hasEmbeddedTexture() const { return !texture.empty(); }
    // Sets the start size to the texture width when the file gave none.
    void useTextureWidthAsDefaultSize(float width);
};

// Parses a property-list emitter file. On failure `out` holds the defaults,
// `error` the reason, and one line is logged; `sourceName` only labels logs.
bool loadParticleConfig(const std::vector<std::uint8_t>& xml, ParticleConfig& out, std::string* error = nullptr,
                        std::string_view sourceName = {});

// A texture name that may be looked up in the data search paths: relative,
// no ".." component, no backslash, drive letter, URL scheme or NUL, at most
// 255 bytes, and a ".png" extension (the only pictures we decode).
bool isAcceptableTextureFileName(std::string_view name);

// The steps behind textureImageData, exposed for tests and tools.
// Base64 text (whitespace ignored) to bytes; false on any other character.
bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& out, std::string* error = nullptr);
// One gzip member or zlib stream, checksum verified, no trailing bytes.
// Stops and fails as soon as the output would pass maxBytes.
bool inflateBounded(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out, std::size_t maxBytes,
                    std::string* error = nullptr);
// Base64 → (gzip | zlib | raw) → PNG → RGBA, every step bounded.
bool decodeEmbeddedTexture(std::string_view base64, Image& out, std::string* error = nullptr);

}  // namespace engine
