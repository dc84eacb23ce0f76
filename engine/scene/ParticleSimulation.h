// ParticleSimulation: the particles of one emitter, independent of nodes and
// rendering. Each frame the owner calls update(dt, emitterWorldPos) and then
// draws particles(): one quad per entry, centred on its position.
//
// Particles live in world space: each is born at the emitter's position of
// that frame (plus the birth-box offset) and stays where physics takes it when
// the emitter moves later; radial-mode particles circle their birth point.
// Emission runs at maxParticles / particleLifespan per second, with every
// random draw from a seeded generator, so the same calls give the same
// particles. A new simulation is emitting for the file's duration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/ParticleConfig.h"

namespace engine {

// What a renderer needs of one particle.
struct Particle {
    Vec2 position;       // world space
    float size = 0;      // drawn width in world units (texture scaled by size / texture width)
    float rotation = 0;  // degrees, from +x toward +y (counter-clockwise with y up)
    Color4F color;       // each channel 0..1, straight alpha
};

class ParticleSimulation {
public:
    static constexpr std::uint64_t kDefaultSeed = 0x5EEDu;
    // Longer frames are simulated as this long, so a pause does not fling
    // particles or run emission for seconds at once.
    static constexpr float kMaxStep = 0.25f;

    explicit ParticleSimulation(const ParticleConfig& config, std::uint64_t seed = kDefaultSeed);

    // Advances live particles by dt, removes the dead, then emits. Particles
    // born now get their lengths (offsets, speeds, size) times emitterScale,
    // the emitter's world scale at their birth. At most maxBirths are born;
    // true when that limit (not the file's own pool) refused a birth.
    bool update(float dt, Vec2 emitterWorldPos, float emitterScale = 1.0f, std::size_t maxBirths = SIZE_MAX);

    void start();                // for the file's duration
    void start(float duration);  // negative: until stopped; 0: nothing
    void stop();                 // no more births; live particles finish their lives
    void clear();                // removes live particles; emission unchanged
    void reset();                // clear, then start from the beginning (file's duration)
    void setSeed(std::uint64_t seed) { _rng = seed; }

    bool isEmitting() const { return _infinite || _remaining > 0; }
    bool isFinished() const { return !isEmitting() && _particles.empty(); }
    const std::vector<Particle>& particles() const { return _particles; }
    std::size_t particleCount() const { return _particles.size(); }
    int capacity() const { return _capacity; }
    double emissionRate() const { return _rate; }  // particles per second
    std::uint64_t bornCount() const { return _born; }  // every particle ever born here

    std::uint32_t blendFuncSource() const { return _blendSrc; }
    std::uint32_t blendFuncDestination() const { return _blendDst; }

private:
    struct State {
        Vec2 anchor;   // emitter position at birth (world)
        Vec2 offset;   // from the anchor, in file units (unscaled)
        Vec2 velocity;
        float scale;
        float radialAccel, tangentialAccel;
        float polarAngle0, polarSpeed, radius0, radius1;  // radians, rad/s, pt
        float size0, size1, rotation0, rotation1;
        Color4F color0, color1;
        float age, life;
    };

    // Emitter constants derived from the file (radians, clamped).
    struct Params {
        ParticleEmitterMode mode = ParticleEmitterMode::Gravity;
        float life = 1, lifeVar = 0, duration = -1;
        Vec2 posVar;
        float angle = 0, angleVar = 0, speed = 0, speedVar = 0;
        Vec2 gravity;
        float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
        float maxRadius = 0, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0;
        float rotatePerSecond = 0, rotatePerSecondVar = 0;
        float startSize = 0, startSizeVar = 0, finishSize = -1, finishSizeVar = 0;
        float rotationStart = 0, rotationStartVar = 0, rotationEnd = 0, rotationEndVar = 0;
        Color4F startColor, startColorVar, finishColor, finishColorVar;
    };

    float uniform();  // [-1, 1]
    float vary(float base, float variance) { return base + variance * uniform(); }
    void spawn(Vec2 emitterPos, float scale, float age);
    // Advances one particle by up to h seconds; false once dead or broken.
    bool step(State& s, Particle& p, float h) const;

    Params _p;
    int _capacity = 1;
    double _rate = 1;
    std::uint32_t _blendSrc = 1, _blendDst = 771;
    std::uint64_t _rng;
    bool _infinite = false;
    double _remaining = 0;  // seconds of emission left (when not infinite)
    double _accumulator = 0;
    std::uint64_t _born = 0;
    std::vector<Particle> _particles;  // parallel to _states
    std::vector<State> _states;
};

}  // namespace engine
