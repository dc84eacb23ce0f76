// The make-up studio opened straight from a fresh game (overlay gone), with
// helpers that touch its nodes where a player's finger would land.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "GameState.h"
#include "MakeUpView.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/HostBridge.h"
#include "support/GameFixture.h"

class MakeUpStudio : public GameFixture {
protected:
    // A new studio scene; waits out the loading overlay unless told not to.
    MakeUpView* open(SessionOptions options = {}, bool waitOverlay = true) {
        auto& s = session ? *session : start(std::move(options));
        s.frames(1);
        engine::Director::getInstance()->replaceScene(MakeUpView::createScene());
        s.frames(1);
        if (waitOverlay) s.wait(3.0);
        view = screenAs<MakeUpView>();
        return view;
    }
    GameSession& s() { return *session; }


    // Shortcut to a category: puts the bar on its page, taps its button and
    // lets the list finish scrolling to the top.
    void selectCategory(int c) {
        const int page = (c - 1) / 2;
        view->bar_page = page;
        view->bottom_bar->setPositionX(-768.0f * static_cast<float>(page));
        tapNode(view->bottom_item[c]);
        s().wait(1.1);
    }
    // Scrolls thumbnail n of the shown list into the list zone (no scroll
    // events), then taps it; waits out the accessory panel's animation.
    void pick(int c, int n, double settle = 0.8) {
        engine::Sprite* thumb = view->ThumbsOf(c)[n];
        const float contentH = view->item_scroll->getInnerContainerSize().height;
        const float y = std::clamp(250.0f - thumb->getPositionY(), 500.0f - contentH, 0.0f);
        view->item_scroll->setInnerContainerPosition(engine::Vec2(0, y));
        tapNode(thumb);
        s().wait(settle);
    }

    // Effect files played since a mark of the audio record.
    std::size_t audioMark() { return s().platform().audio().events().size(); }
    std::vector<std::string> effectsSince(std::size_t mark) {
        std::vector<std::string> files;
        const auto& events = s().platform().audio().events();
        for (std::size_t i = mark; i < events.size(); ++i)
            if (events[i].call == "playEffect") files.push_back(events[i].file);
        return files;
    }
    int reviewPrompts() {
        int n = 0;
        for (const auto& e : s().platform().host().events()) n += e.call == "reviewPrompt";
        return n;
    }

    MakeUpView* view = nullptr;
};
