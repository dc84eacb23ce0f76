// A running scene under a real director; frames are stepped with the float
// delta a 60 Hz headless run uses.
#pragma once

#include <gtest/gtest.h>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"

namespace actions_test {

inline constexpr float kFrame = 1.0f / 60.0f;  // 0.016666668f

// A node that reports when it is freed.
class Probe : public engine::Node {
public:
    static Probe* create(bool* freed) {
        auto* p = new Probe(freed);
        p->init();
        p->autorelease();
        return p;
    }
    ~Probe() override { *_freed = true; }

private:
    explicit Probe(bool* freed) : _freed(freed) {}
    bool* _freed;
};

class ActionFixture : public ::testing::Test {
protected:
    ActionFixture() {
        scene = engine::Scene::create();
        director.runWithScene(scene.get());
    }

    // A node in the running scene, owned by the scene only.
    engine::Node* addNode(const engine::Vec2& position = engine::Vec2::ZERO) {
        auto* n = engine::Node::create();
        n->setPosition(position);
        scene->addChild(n);
        return n;
    }

    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) director.mainLoop(dt);
    }

    engine::ActionManager& manager() { return *director.getActionManager(); }

    engine::FileUtils files;
    engine::Director director{files};
    engine::RefPtr<engine::Scene> scene;
};

}  // namespace actions_test
