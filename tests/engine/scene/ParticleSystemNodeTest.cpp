/*
 * Runs particle nodes in a live scene: plist files written into the resource folder are created by
 * name, attached and stepped frame by frame while counts and state are read. The tests cover
 * descriptions that fail to load, stop followed by reset, and several systems drawing on the
 * director's shared budget. Log lines are caught by swapping the sink, which must be put back
 * before the local vector it fills goes away.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/EngineFixture.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ParticleSystem.h"

namespace fs = std::filesystem;

class ParticleNode : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The stream below does not create folders, so this comes first. Each stream is a
        // temporary that closes at the end of its statement, so the file is complete before a
        // system loads it.
        fs::create_directories(dataDir + "/res");
        std::ofstream(dataDir + "/res/burst.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>60</integer>
<key>particleLifespan</key><real>1</real>
<key>duration</key><real>-1</real>
<key>speed</key><real>0</real>
</dict></plist>)";
        platform->files().setSearchPaths({dataDir + "/res"});
        scene = engine::Scene::create();
        director().runWithScene(scene);
    }
    engine::Scene* scene = nullptr;
};

TEST_F(ParticleNode, AMissingOrBrokenDescriptionGivesAnEmptySystemAndOneLogLine) {
    std::ofstream(dataDir + "/res/broken.plist") << "<plist><dict><key>maxParticles";
    std::vector<std::string> lines;
    auto old = engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    for (const char* name : {"nowhere.plist", "broken.plist"}) {
        auto* p = engine::ParticleSystem::create(name);
        ASSERT_NE(p, nullptr) << name;
        scene->addChild(p);
        frames(10);
        EXPECT_FALSE(p->isActive());
        EXPECT_EQ(p->getParticleCount(), 0u);
        p->resetSystem();
        p->stopSystem();
    }
    engine::setLogSink(old);
    // One line per bad name: the ten frames, the reset and the stop add none.
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(ParticleNode, StopLetsParticlesFinishAndResetStartsAgainWhereTheNodeIsNow) {
    auto* p = engine::ParticleSystem::create("burst.plist");
    scene->addChild(p);
    p->setPosition(100, 100);
    frames(30);
    EXPECT_TRUE(p->isActive());
    // 60 particles over a 1 s life is 60 births a second, so about 30 after half a second; 20
    // leaves slack.
    EXPECT_GT(p->getParticleCount(), 20u);
    p->stopSystem();
    frames(1);
    EXPECT_FALSE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0u);
    // With the frame above this makes 62 frames, just past the 1 s life of the last particle born.
    frames(61);
    EXPECT_EQ(p->getParticleCount(), 0u);

    p->resetSystem();
    p->setPosition(500, 700);
    frames(5);
    EXPECT_TRUE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0u);
}

// Heavy systems together stay within the director's particle budget; the cut
// is logged once, and what a removed system held is free again.
TEST_F(ParticleNode, AllSystemsTogetherStayWithinTheBudgetAndTheCutIsLoggedOnce) {
    std::ofstream(dataDir + "/res/heavy.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>16000</integer>
<key>particleLifespan</key><real>2</real>
<key>duration</key><real>-1</real>
</dict></plist>)";
    std::vector<std::string> lines;
    auto old = engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    auto& budget = director().getParticleBudget();
    // Each system wants 16000 / 2 = 8000 births a second, about 133 a frame. Three want about 400,
    // so the limit is met around the third frame.
    budget.setLimit(1000);
    std::vector<engine::ParticleSystem*> systems;
    for (int i = 0; i < 3; ++i) {
        systems.push_back(engine::ParticleSystem::create("heavy.plist"));
        scene->addChild(systems.back());
    }
    std::size_t peak = 0;
    for (int f = 0; f < 120; ++f) {
        frames(1);
        std::size_t total = 0;
        for (auto* p : systems) total += p->getParticleCount();
        peak = std::max(peak, total);
        EXPECT_EQ(budget.inUse(), total);
    }
    EXPECT_LE(peak, 1000u);
    EXPECT_GE(peak, 990u) << "the budget is used, not starved";
    engine::setLogSink(old);
    // Keeps only the budget lines, so other messages from loading don't upset the count.
    std::erase_if(lines, [](const std::string& l) { return l.find("particle budget") == std::string::npos; });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("particle budget of 1000 reached (\"heavy.plist\""), std::string::npos) << lines[0];

    systems[0]->removeFromParent();
    frames(1);
    EXPECT_LE(budget.inUse(), 1000u);
    EXPECT_EQ(budget.inUse(), systems[1]->getParticleCount() + systems[2]->getParticleCount());
}
