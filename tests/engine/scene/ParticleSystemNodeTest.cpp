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
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(ParticleNode, StopLetsParticlesFinishAndResetStartsAgainWhereTheNodeIsNow) {
    auto* p = engine::ParticleSystem::create("burst.plist");
    scene->addChild(p);
    p->setPosition(100, 100);
    frames(30);
    EXPECT_TRUE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 20u);
    p->stopSystem();
    frames(1);
    EXPECT_FALSE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0u);
    frames(61);
    EXPECT_EQ(p->getParticleCount(), 0u);

    p->resetSystem();
    p->setPosition(500, 700);
    frames(5);
    EXPECT_TRUE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0u);
}
