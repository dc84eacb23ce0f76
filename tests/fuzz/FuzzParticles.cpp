// Fuzzes the particle description loader, then runs what it accepts for a
// few frames: a loaded description must give a finite, bounded simulation.
#include <cmath>
#include <cstdint>
#include <vector>

#include "FuzzCommon.h"
#include "engine/scene/ParticleConfig.h"
#include "engine/scene/ParticleSimulation.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

namespace {
bool finite(float v) { return std::isfinite(v); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> xml(data, data + size);
    engine::ParticleConfig config;
    if (!engine::loadParticleConfig(xml, config, nullptr, "fuzz.plist")) return 0;
    fuzz::check(config.maxParticles >= 1 && config.maxParticles <= engine::ParticleLimits::kMaxParticles,
                "particle count out of range");
    if (config.hasEmbeddedTexture())
        fuzz::check(config.texture.width() <= engine::ParticleLimits::kMaxTextureSide &&
                        config.texture.height() <= engine::ParticleLimits::kMaxTextureSide,
                    "embedded texture over the size limit");

    engine::ParticleSimulation sim(config);
    // Frames of a normal step, a long pause (clamped) and a tiny step.
    for (float dt : {1 / 60.f, 1 / 60.f, 1.0f, 1 / 60.f, 1e-4f, 1 / 30.f}) {
        sim.update(dt, engine::Vec2(384, 512), 0.8f);
        fuzz::check(sim.particleCount() <= static_cast<std::size_t>(sim.capacity()), "more particles than capacity");
        for (const engine::Particle& p : sim.particles()) {
            fuzz::check(finite(p.position.x) && finite(p.position.y) && finite(p.size) && finite(p.rotation),
                        "a particle left the finite numbers");
            fuzz::check(p.color.r >= 0 && p.color.r <= 1 && p.color.g >= 0 && p.color.g <= 1 && p.color.b >= 0 &&
                            p.color.b <= 1 && p.color.a >= 0 && p.color.a <= 1,
                        "a particle colour out of 0..1");
        }
    }
    return 0;
}
