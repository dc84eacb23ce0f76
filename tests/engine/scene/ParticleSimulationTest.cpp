#include "engine/scene/ParticleSimulation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ParticleFixtures.h"

using namespace particle_test;
using engine::ParticleConfig;
using engine::ParticleSimulation;
using engine::Vec2;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void run(ParticleSimulation& sim, int frames, Vec2 at = {}) {
    for (int i = 0; i < frames; ++i) sim.update(kFrame, at);
}

// Particles that sit still where they are born and never change.
ParticleConfig still(int maxParticles, float lifespan, float duration = -1) {
    ParticleConfig c;
    c.maxParticles = maxParticles;
    c.particleLifespan = lifespan;
    c.duration = duration;
    return c;
}

TEST(ParticleSimulation, BirthsFollowMaxParticlesOverLifespan) {
    struct Case {
        int maxParticles;
        float lifespan, duration;
        int frames;
        std::uint64_t born;  // slots at t = 0, 1/R, 2/R, ... before the elapsed time
    };
    const Case cases[] = {
        {40, 1.0f, -1, 25, 17},      // 40/s for 0.4167 s
        {14, 2.0f, -1, 100, 12},     // 7/s for 1.667 s
        {1000, 1.0f, -1, 10, 167},   // several births per frame
        {200, 0.5f, 0.1f, 60, 40},   // a 0.1 s burst at 400/s: exactly 40
        {200, 0.5f, 0.043f, 60, 18}, // a burst ending inside a frame stops there
        {200, 0.5f, 0.0f, 60, 0},    // zero duration emits nothing
        {3, 10.0f, -1, 500, 3},      // the pool is full after three
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.maxParticles << " / " << k.lifespan << " for " << k.frames);
        ParticleSimulation sim(still(k.maxParticles, k.lifespan, k.duration));
        EXPECT_DOUBLE_EQ(sim.emissionRate(), k.maxParticles / double(k.lifespan));
        run(sim, k.frames);
        EXPECT_EQ(sim.bornCount(), k.born);
        EXPECT_LE(sim.particleCount(), std::size_t(k.maxParticles));
    }
}

TEST(ParticleSimulation, LongLivedParticlesNeverOverfillThePool) {
    ParticleConfig c = still(10, 1.0f);
    c.particleLifespanVariance = 0.9f;  // some live almost twice as long as the rate assumes
    ParticleSimulation sim(c);
    std::size_t most = 0;
    for (int i = 0; i < 300; ++i) {
        sim.update(kFrame, {});
        most = std::max(most, sim.particleCount());
        ASSERT_LE(sim.particleCount(), 10u) << "frame " << i;
    }
    EXPECT_EQ(most, 10u);
    EXPECT_LT(sim.bornCount(), 50u);  // slots that found the pool full were lost
}

TEST(ParticleSimulation, SteadyStreamKeepsThePoolAboutFull) {
    ParticleSimulation sim(still(30, 0.5f));
    run(sim, 120);
    EXPECT_GE(sim.particleCount(), 28u);
    EXPECT_LE(sim.particleCount(), 30u);
    EXPECT_TRUE(sim.isEmitting());
}

TEST(ParticleSimulation, StopLetsLiveParticlesFinish) {
    ParticleSimulation sim(still(60, 1.0f));
    run(sim, 30);  // born over the last half second
    const std::size_t live = sim.particleCount();
    const std::uint64_t born = sim.bornCount();
    ASSERT_GT(live, 0u);

    sim.stop();
    EXPECT_FALSE(sim.isEmitting());
    run(sim, 1);
    EXPECT_EQ(sim.bornCount(), born);
    EXPECT_EQ(sim.particleCount(), live);  // nobody is old enough to die yet
    EXPECT_FALSE(sim.isFinished());
    run(sim, 30);  // the oldest have reached 1 s
    EXPECT_LT(sim.particleCount(), live);
    EXPECT_GT(sim.particleCount(), 0u);
    run(sim, 30);
    EXPECT_EQ(sim.particleCount(), 0u);
    EXPECT_TRUE(sim.isFinished());
    EXPECT_EQ(sim.bornCount(), born);
}

TEST(ParticleSimulation, StoppedRightAfterCreationEmitsNothingUntilReset) {
    ParticleSimulation sim(still(50, 1.0f));
    sim.stop();
    run(sim, 120);
    EXPECT_EQ(sim.bornCount(), 0u);
    EXPECT_TRUE(sim.isFinished());

    sim.reset();
    run(sim, 13);
    EXPECT_EQ(sim.bornCount(), 11u);  // 50/s for 0.217 s, as from a fresh start
}

TEST(ParticleSimulation, ResetClearsAndRestartsABurst) {
    ParticleSimulation sim(still(200, 0.5f, 0.1f));
    run(sim, 20);
    EXPECT_EQ(sim.bornCount(), 40u);
    ASSERT_GT(sim.particleCount(), 0u);
    EXPECT_FALSE(sim.isEmitting());

    sim.reset();
    EXPECT_EQ(sim.particleCount(), 0u);
    EXPECT_TRUE(sim.isEmitting());
    run(sim, 60);
    EXPECT_EQ(sim.bornCount(), 80u);
    EXPECT_TRUE(sim.isFinished());
}

TEST(ParticleSimulation, ParticlesStayInWorldSpaceWhenTheEmitterMoves) {
    // The game's pattern: parked off screen and stopped, later restarted and moved.
    ParticleSimulation sim(still(60, 2.0f));
    const Vec2 parked{100000, 100000}, first{100, 200}, second{500, 50};
    sim.stop();
    run(sim, 10, parked);

    sim.reset();
    run(sim, 30, first);
    const std::size_t atFirst = sim.particleCount();
    ASSERT_GT(atFirst, 0u);
    for (const auto& p : sim.particles()) EXPECT_EQ(p.position, first);

    run(sim, 30, second);  // no reset: the earlier particles stay put
    ASSERT_GT(sim.particleCount(), atFirst);
    for (std::size_t i = 0; i < sim.particleCount(); ++i)
        EXPECT_EQ(sim.particles()[i].position, i < atFirst ? first : second) << i;

    sim.reset();
    run(sim, 5, second);
    ASSERT_GT(sim.particleCount(), 0u);
    for (const auto& p : sim.particles()) EXPECT_EQ(p.position, second);
}

TEST(ParticleSimulation, RadialParticlesCircleTheirBirthPoint) {
    ParticleConfig c = still(10, 1.0f);
    c.emitterType = engine::ParticleEmitterMode::Radial;
    c.maxRadius = 50;
    c.minRadius = 10;
    c.rotatePerSecond = 90;
    ParticleSimulation sim(c);
    const Vec2 birth{300, 300};
    run(sim, 1, birth);
    ASSERT_EQ(sim.particleCount(), 1u);
    run(sim, 29, {0, 0});  // moved away; the first particle is half way through its life
    ASSERT_FALSE(sim.particles().empty());
    // Radius 50 -> 10 is 30 at half life; the polar angle went 0 -> 45 degrees,
    // and the particle sits on the far side: birth - r·(cos, sin).
    const Vec2 p = sim.particles()[0].position;
    EXPECT_NEAR(p.x, 300 - 30 * std::sqrt(0.5f), 0.01f);
    EXPECT_NEAR(p.y, 300 - 30 * std::sqrt(0.5f), 0.01f);
}

TEST(ParticleSimulation, GravityModeMovesAlongTheAngleAndFalls) {
    ParticleConfig c = still(1, 10.0f);
    c.angle = 90;  // up
    c.speed = 100;
    c.gravity = {0, -200};
    ParticleSimulation sim(c);
    run(sim, 30, {10, 20});
    ASSERT_EQ(sim.particleCount(), 1u);
    const Vec2 p = sim.particles()[0].position;
    EXPECT_NEAR(p.x, 10.0f, 1e-3f);
    // y = 20 + v·t + g·t²/2 at t = 0.5 s, within the Euler step error.
    EXPECT_NEAR(p.y, 20.0f + 50.0f - 25.0f, 1.0f);
}

TEST(ParticleSimulation, SizeSpinAndColourMoveLinearlyOverLife) {
    ParticleConfig c = still(1, 1.0f);
    c.startParticleSize = 10;
    c.finishParticleSize = 30;
    c.rotationStart = 0;
    c.rotationEnd = 90;
    c.startColor = {1, 0, 0, 1};
    c.finishColor = {0, 0, 1, 0};
    struct Case {
        int frames;
        float t;
    };
    for (const Case k : {Case{15, 0.25f}, Case{30, 0.5f}, Case{45, 0.75f}}) {
        SCOPED_TRACE(k.frames);
        ParticleSimulation sim(c);
        run(sim, k.frames);
        ASSERT_EQ(sim.particleCount(), 1u);
        const engine::Particle& p = sim.particles()[0];
        EXPECT_NEAR(p.size, 10 + 20 * k.t, 1e-3f);
        EXPECT_NEAR(p.rotation, 90 * k.t, 1e-3f);
        EXPECT_NEAR(p.color.r, 1 - k.t, 1e-4f);
        EXPECT_NEAR(p.color.b, k.t, 1e-4f);
        EXPECT_NEAR(p.color.a, 1 - k.t, 1e-4f);
    }
    c.finishParticleSize = -1;  // keep the start size
    c.startParticleSizeVariance = 5;
    ParticleSimulation sim(c);
    run(sim, 1);
    const float start = sim.particles()[0].size;
    run(sim, 40);
    EXPECT_FLOAT_EQ(sim.particles()[0].size, start);
}

TEST(ParticleSimulation, EmitterScaleScalesNewbornsOnly) {
    ParticleConfig c = still(2, 1.0f);  // one birth every 30 frames
    c.speed = 60;
    c.startParticleSize = 8;
    ParticleSimulation sim(c);
    sim.update(kFrame, {0, 0}, 2.0f);
    ASSERT_EQ(sim.particleCount(), 1u);
    EXPECT_FLOAT_EQ(sim.particles()[0].size, 16.0f);
    for (int i = 0; i < 30; ++i) sim.update(kFrame, {0, 0}, 1.0f);
    ASSERT_EQ(sim.particleCount(), 2u);
    EXPECT_FLOAT_EQ(sim.particles()[0].size, 16.0f);
    EXPECT_FLOAT_EQ(sim.particles()[1].size, 8.0f);
    // 31 frames at 60 pt/s, twice as far at scale 2.
    EXPECT_NEAR(sim.particles()[0].position.x, 2 * 60 * 31 * kFrame, 1e-2f);
}

TEST(ParticleSimulation, SameSeedSameParticles) {
    ParticleConfig c = still(100, 1.0f);
    c.angleVariance = 180;
    c.speed = 100;
    c.speedVariance = 50;
    c.startColorVariance = {0.5f, 0.5f, 0.5f, 0.5f};
    c.particleLifespanVariance = 0.5f;
    ParticleSimulation a(c, 7), b(c, 7), other(c, 8);
    for (int i = 0; i < 90; ++i) {
        const Vec2 at{float(i), float(2 * i)};
        a.update(kFrame, at);
        b.update(kFrame, at);
        other.update(kFrame, at);
    }
    ASSERT_EQ(a.particleCount(), b.particleCount());
    ASSERT_GT(a.particleCount(), 0u);
    bool differs = false;
    for (std::size_t i = 0; i < a.particleCount(); ++i) {
        EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
        EXPECT_EQ(a.particles()[i].color.g, b.particles()[i].color.g);
        if (i < other.particleCount() && !(a.particles()[i].position == other.particles()[i].position)) differs = true;
    }
    EXPECT_TRUE(differs);
}

TEST(ParticleSimulation, AnExportedSparkBurstLoadsAndPlaysOut) {
    LogCapture logs;
    ParticleConfig c;
    ASSERT_TRUE(engine::loadParticleConfig(bytes(kSparksPlist), c, nullptr, "sparks.plist"));
    EXPECT_FALSE(logs.contains("missing"));
    EXPECT_EQ(c.maxParticles, 200);
    EXPECT_FLOAT_EQ(c.gravity.y, -400.0f);
    EXPECT_EQ(c.blendFuncSource, 770u);
    EXPECT_EQ(c.blendFuncDestination, 1u);
    EXPECT_EQ(c.textureFileName, "star_spark.png");
    ASSERT_TRUE(c.hasEmbeddedTexture());
    EXPECT_EQ(c.texture.width(), 16u);
    EXPECT_EQ(c.texture.height(), 16u);

    ParticleSimulation sim(c);
    const Vec2 at{384, 512};
    float lowest = at.y;
    int frames = 0;
    while (!sim.isFinished() && frames < 600) {
        sim.update(kFrame, at);
        ++frames;
        for (const auto& p : sim.particles()) lowest = std::min(lowest, p.position.y);
    }
    EXPECT_EQ(sim.bornCount(), 40u);
    EXPECT_TRUE(sim.isFinished());
    EXPECT_LE(frames, 48);  // the longest life is 0.7 s after the 0.1 s burst
    EXPECT_LT(lowest, at.y - 20);  // gravity pulls the sparks down
}

TEST(ParticleSimulation, HostileCountsAndStepsStayBounded) {
    LogCapture logs;
    ParticleConfig c;
    ASSERT_TRUE(engine::loadParticleConfig(
        bytes(plist(pair("maxParticles", "<integer>10000000</integer>") + pair("particleLifespan", real(0.01)) +
                    pair("speed", real(1e30)) + pair("gravityy", real(-1e30)))),
        c));
    EXPECT_TRUE(logs.contains("asks for 10000000 particles, capped at 16383"));
    ParticleSimulation sim(c);
    EXPECT_EQ(sim.capacity(), 16383);
    sim.update(kFrame, {});
    EXPECT_LE(sim.particleCount(), 16383u);
    sim.update(3600.0f, {});  // a long pause counts as one short step
    EXPECT_LE(sim.particleCount(), 16383u);
    for (const auto& p : sim.particles()) ASSERT_TRUE(std::isfinite(p.position.y));

    // Configs built in code are bounded too.
    ParticleConfig big = still(10000000, 1.0f);
    ParticleSimulation direct(big);
    EXPECT_EQ(direct.capacity(), 16383);
    sim.update(std::nanf(""), {});
    sim.update(-1.0f, {});
}

}  // namespace
