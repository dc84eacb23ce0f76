// The whole game in this process, headless (renderer none, fixed frames),
// driven like a play script: GameSession with its own data folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "GameSession.h"
#include "hosts/dump/StateDump.h"
#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/core/Transition.h"
#include "engine/scene/Layer.h"

class GameFixture : public ::testing::Test {
protected:
    void TearDown() override {
        session.reset();
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir);
    }

    GameSession& start(SessionOptions options = {}) {
        if (options.dataDir.empty()) {
            dataDir = (std::filesystem::temp_directory_path() /
                       ("velmora-game-" + std::to_string(::getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                          .string() + "/";
            std::filesystem::remove_all(dataDir);
            options.dataDir = dataDir;
        }
        session = std::make_unique<GameSession>(std::move(options));
        return *session;
    }

    engine::Director& director() { return session->platform().director(); }
    // The screen layer of the running scene (outgoing one during a fade).
    engine::Node* screen() {
        engine::Node* scene = director().getRunningScene();
        if (auto* t = director().getTransition()) scene = t->getOutScene();
        return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
    }
    template <class T>
    T* screenAs() { return dynamic_cast<T*>(screen()); }
    std::string screenName() { return RunningScreenName(director()); }

    // The anchor point of a node in window (GL) coordinates, and a tap there.
    static engine::Vec2 worldOf(engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    void tapNode(engine::Node* node) {
        const engine::Vec2 p = worldOf(node);
        session->tap(p.x, p.y);
    }

    // The tours' way on from the make-up studio's first page: a pick in its
    // item list, the bar's pages to the one with the next button, next, and
    // `settle` seconds in the dress-up studio.
    static void onToDressUp(GameSession& s, double settle) {
        s.tap(703, 648);
        s.wait(0.5);
        pagesToNext(s);
        s.tap(675.4f, 958.72f);  // next
        s.wait(settle);
    }
    // The make-up studio's bar turned page by page to the next button.
    static void pagesToNext(GameSession& s) {
        for (int i = 0; i < 5; ++i) {
            s.tap(712, 152.48f);
            s.wait(1.05);
        }
    }

    std::string dataDir;
    std::unique_ptr<GameSession> session;
};
