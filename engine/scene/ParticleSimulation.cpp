#include "engine/scene/ParticleSimulation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
// Emission time left, or a birth slot due before the end of a frame, below
// this counts as none: float durations and steps (0.1f, 1/60.f) must not buy
// an extra birth at a burst's exact end. A deferred slot comes next frame.
constexpr double kTimeEpsilon = 1e-6;

float clampf(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; }

float bounded(float v, float limit) { return std::isfinite(v) ? std::clamp(v, -limit, limit) : 0.0f; }

Color4F clampColor(Color4F c) {
    return {clampf(c.r, 0, 1), clampf(c.g, 0, 1), clampf(c.b, 0, 1), clampf(c.a, 0, 1)};
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

ParticleSimulation::ParticleSimulation(const ParticleConfig& c, std::uint64_t seed) : _rng(seed) {
    // Configs may also be built in code, so the limits are applied here too.
    _capacity = std::clamp(c.maxParticles, 1, ParticleLimits::kMaxParticles);
    if (_capacity != c.maxParticles)
        log("particle simulation: maxParticles %d clamped to %d", c.maxParticles, _capacity);
    _p.mode = c.emitterType;
    _p.life = clampf(c.particleLifespan, 0.01f, 600.0f);
    _p.lifeVar = bounded(c.particleLifespanVariance, 600.0f);
    _p.duration = std::isfinite(c.duration) ? (c.duration < 0 ? -1.0f : std::min(c.duration, 86400.0f)) : -1.0f;
    _p.posVar = {bounded(c.sourcePositionVariance.x, 1e5f), bounded(c.sourcePositionVariance.y, 1e5f)};
    _p.angle = bounded(c.angle, 1e5f) * kDegToRad;
    _p.angleVar = bounded(c.angleVariance, 1e5f) * kDegToRad;
    _p.speed = bounded(c.speed, 1e5f);
    _p.speedVar = bounded(c.speedVariance, 1e5f);
    _p.gravity = {bounded(c.gravity.x, 1e5f), bounded(c.gravity.y, 1e5f)};
    _p.radialAccel = bounded(c.radialAcceleration, 1e5f);
    _p.radialAccelVar = bounded(c.radialAccelVariance, 1e5f);
    _p.tangentialAccel = bounded(c.tangentialAcceleration, 1e5f);
    _p.tangentialAccelVar = bounded(c.tangentialAccelVariance, 1e5f);
    _p.maxRadius = bounded(c.maxRadius, 1e5f);
    _p.maxRadiusVar = bounded(c.maxRadiusVariance, 1e5f);
    _p.minRadius = bounded(c.minRadius, 1e5f);
    _p.minRadiusVar = bounded(c.minRadiusVariance, 1e5f);
    _p.rotatePerSecond = bounded(c.rotatePerSecond, 1e5f) * kDegToRad;
    _p.rotatePerSecondVar = bounded(c.rotatePerSecondVariance, 1e5f) * kDegToRad;
    _p.startSize = bounded(c.startParticleSize, 2048.0f);
    _p.startSizeVar = bounded(c.startParticleSizeVariance, 2048.0f);
    _p.finishSize = bounded(c.finishParticleSize, 2048.0f);
    _p.finishSizeVar = bounded(c.finishParticleSizeVariance, 2048.0f);
    _p.rotationStart = bounded(c.rotationStart, 1e5f);
    _p.rotationStartVar = bounded(c.rotationStartVariance, 1e5f);
    _p.rotationEnd = bounded(c.rotationEnd, 1e5f);
    _p.rotationEndVar = bounded(c.rotationEndVariance, 1e5f);
    _p.startColor = clampColor(c.startColor);
    _p.startColorVar = clampColor(c.startColorVariance);
    _p.finishColor = clampColor(c.finishColor);
    _p.finishColorVar = clampColor(c.finishColorVariance);
    _blendSrc = c.blendFuncSource;
    _blendDst = c.blendFuncDestination;
    _rate = _capacity / static_cast<double>(_p.life);
    start();
}

float ParticleSimulation::uniform() {
    // SplitMix64: tiny, fast and the same sequence on every platform.
    std::uint64_t z = (_rng += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(static_cast<double>(z >> 11) * 0x1.0p-52 - 1.0);
}

void ParticleSimulation::start() { start(_p.duration); }

void ParticleSimulation::start(float duration) {
    _accumulator = 0;
    _infinite = !std::isfinite(duration) || duration < 0;
    _remaining = _infinite ? 0.0 : std::min<double>(duration, 86400.0);
}

void ParticleSimulation::stop() {
    _infinite = false;
    _remaining = 0;
}

void ParticleSimulation::clear() {
    _particles.clear();
    _states.clear();
}

void ParticleSimulation::reset() {
    clear();
    start();
}

void ParticleSimulation::spawn(Vec2 emitterPos, float scale, float age) {
    const float life = vary(_p.life, _p.lifeVar);
    if (!(life > 0)) return;  // dead at birth: the slot is lost

    State s{};
    s.anchor = emitterPos;
    s.scale = scale;
    s.life = life;
    s.offset = {vary(0, _p.posVar.x), vary(0, _p.posVar.y)};
    const float theta = vary(_p.angle, _p.angleVar);
    const float speed = vary(_p.speed, _p.speedVar);
    s.velocity = Vec2(std::cos(theta), std::sin(theta)) * speed;
    s.radialAccel = vary(_p.radialAccel, _p.radialAccelVar);
    s.tangentialAccel = vary(_p.tangentialAccel, _p.tangentialAccelVar);
    s.radius0 = vary(_p.maxRadius, _p.maxRadiusVar);
    s.radius1 = vary(_p.minRadius, _p.minRadiusVar);
    s.polarAngle0 = vary(_p.angle, _p.angleVar);  // its own draw, not theta
    s.polarSpeed = vary(_p.rotatePerSecond, _p.rotatePerSecondVar);
    s.size0 = std::max(0.1f, vary(_p.startSize, _p.startSizeVar));
    const float size1 = std::max(0.1f, vary(_p.finishSize, _p.finishSizeVar));
    s.size1 = _p.finishSize == -1.0f ? s.size0 : size1;  // -1: keep the start size
    s.rotation0 = vary(_p.rotationStart, _p.rotationStartVar);
    s.rotation1 = vary(_p.rotationEnd, _p.rotationEndVar);
    // Colours are clamped at birth, so the fade stays linear inside 0..1.
    s.color0 = clampColor({vary(_p.startColor.r, _p.startColorVar.r), vary(_p.startColor.g, _p.startColorVar.g),
                           vary(_p.startColor.b, _p.startColorVar.b), vary(_p.startColor.a, _p.startColorVar.a)});
    s.color1 =
        clampColor({vary(_p.finishColor.r, _p.finishColorVar.r), vary(_p.finishColor.g, _p.finishColorVar.g),
                    vary(_p.finishColor.b, _p.finishColorVar.b), vary(_p.finishColor.a, _p.finishColorVar.a)});
    if (_p.mode == ParticleEmitterMode::Radial)
        s.offset = Vec2(std::cos(s.polarAngle0), std::sin(s.polarAngle0)) * -s.radius0;

    Particle p;
    ++_born;
    // Born `age` seconds ago within this frame.
    if (!step(s, p, age)) return;
    _states.push_back(s);
    _particles.push_back(p);
}

bool ParticleSimulation::step(State& s, Particle& p, float dt) const {
    const float h = std::min(dt, s.life - s.age);
    s.age += h;
    if (_p.mode == ParticleEmitterMode::Gravity) {
        const float m = std::max(s.offset.length(), 0.01f);
        const Vec2 n = s.offset / m;
        const Vec2 a = _p.gravity + n * s.radialAccel + Vec2(-n.y, n.x) * s.tangentialAccel;
        s.velocity += a * h;  // velocity first, then position
        s.offset += s.velocity * h;
    } else {
        const float phi = s.polarAngle0 + s.polarSpeed * s.age;
        const float r = lerp(s.radius0, s.radius1, s.age / s.life);
        s.offset = Vec2(std::cos(phi), std::sin(phi)) * -r;
    }
    const float t = s.age / s.life;
    p.position = s.anchor + s.offset * s.scale;
    p.size = lerp(s.size0, s.size1, t) * std::fabs(s.scale);  // a mirrored emitter still draws
    p.rotation = lerp(s.rotation0, s.rotation1, t);
    p.color = {lerp(s.color0.r, s.color1.r, t), lerp(s.color0.g, s.color1.g, t), lerp(s.color0.b, s.color1.b, t),
               lerp(s.color0.a, s.color1.a, t)};
    // A hostile file can overflow: such a particle is dropped, not drawn.
    const bool finite = std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.size) &&
                        std::isfinite(s.velocity.x) && std::isfinite(s.velocity.y) && std::isfinite(p.rotation);
    return finite && s.age < s.life;
}

bool ParticleSimulation::update(float dt, Vec2 emitterWorldPos, float emitterScale, std::size_t maxBirths) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    dt = std::min(dt, kMaxStep);
    if (!std::isfinite(emitterScale)) emitterScale = 1.0f;
    if (!std::isfinite(emitterWorldPos.x) || !std::isfinite(emitterWorldPos.y)) emitterWorldPos = {};

    // 1. Step, then drop the dead with a stable compaction (draw order is birth order).
    std::size_t live = 0;
    for (std::size_t i = 0; i < _states.size(); ++i) {
        if (!step(_states[i], _particles[i], dt)) continue;
        if (live != i) {
            _states[live] = _states[i];
            _particles[live] = _particles[i];
        }
        ++live;
    }
    _states.resize(live);
    _particles.resize(live);

    // 2. Emit: one slot every 1/rate seconds; a slot with the pool full is lost.
    bool limited = false;
    if (isEmitting()) {
        _accumulator += _infinite ? dt : std::min<double>(dt, _remaining);
        const double interval = 1.0 / _rate;
        // Slots further back than the longest possible life would die at birth.
        const double longest = double(_p.life) + std::fabs(double(_p.lifeVar));
        if (_accumulator > longest) _accumulator -= std::floor((_accumulator - longest) / interval) * interval;
        int attempts = 0;
        while (_accumulator > kTimeEpsilon) {
            // A full pool, or enough tries for this frame: the remaining slots are lost at once.
            const bool full = _particles.size() >= static_cast<std::size_t>(_capacity) || attempts >= 2 * _capacity;
            if (full || static_cast<std::size_t>(attempts) >= maxBirths) {
                limited = !full;
                _accumulator -= std::ceil(_accumulator * _rate) * interval;
                break;
            }
            spawn(emitterWorldPos, emitterScale, static_cast<float>(_accumulator));
            ++attempts;
            _accumulator -= interval;
        }
    }

    // 3. Count down the emission time.
    if (!_infinite && _remaining > 0) {
        _remaining = std::max(0.0, _remaining - dt);
        if (_remaining < kTimeEpsilon) _remaining = 0;
    }
    return limited;
}

}  // namespace engine
