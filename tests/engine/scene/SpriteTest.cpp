/*
 * Checks that sprites made from a picture that can't be found are still created, empty but keeping
 * the name, and that asking twice logs it once.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

class NodeTransform : public EngineFixture {};

TEST_F(NodeTransform, MissingPictureGivesAnEmptySpriteAndOneLogLine) {
    std::vector<std::string> lines;
    auto old = engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    auto* a = engine::Sprite::create("nowhere.png");
    auto* b = engine::Sprite::create("nowhere.png");
    engine::setLogSink(old);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getTexture(), nullptr);
    EXPECT_EQ(a->getContentSize(), engine::Size(0, 0));
    EXPECT_EQ(a->getPictureName(), "nowhere.png");
    EXPECT_NE(b, nullptr);
    // Counts only lines naming the picture; the second create must not add another.
    int mentions = 0;
    for (auto& l : lines) mentions += l.find("nowhere.png") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}
