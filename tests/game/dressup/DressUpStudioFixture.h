// The dress-up studio opened in a fresh game (overlay gone), with helpers
// that touch its nodes where a player's finger would land.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "DressUpView.h"
#include "GameState.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/HostBridge.h"
#include "support/GameFixture.h"

class DressUpStudio : public GameFixture {
protected:
    // A new studio scene; waits out the loading overlay unless told not to.
    DressUpView* open(SessionOptions options = {}, bool waitOverlay = true) {
        auto& s = session ? *session : start(std::move(options));
        s.frames(1);
        engine::Director::getInstance()->replaceScene(DressUpView::createScene());
        s.frames(1);
        if (waitOverlay) s.wait(2.9);
        view = screenAs<DressUpView>();
        return view;
    }
    GameSession& s() { return *session; }

    void tapAndWait(engine::Node* node, double seconds) {
        tapNode(node);
        s().wait(seconds);
    }

    // Opens category c's panel and waits until it has slid up.
    void openCategory(int c) { tapAndWait(view->bottom_item[c], 1.2); }
    // Scrolls thumbnail n of the open panel to the view's middle (no scroll
    // events), then taps it.
    void pick(int c, int n, double settle = 0.8) {
        engine::Sprite* thumb = view->ThumbsOf(c)[n];
        engine::ScrollView* scroll = c == 1 ? view->dress_scroll : view->common_scroll;
        const float viewW = scroll->getContentSize().width;
        const float innerW = scroll->getInnerContainerSize().width;
        const float x = std::clamp(viewW / 2 - thumb->getPositionX(), viewW - innerW, 0.0f);
        scroll->setInnerContainerPosition(engine::Vec2(x, 0));
        tapAndWait(thumb, settle);
    }
    // Done, then the finished mode's buttons fully grown.
    void finish() { tapAndWait(view->done_btn, 0.5 + 1.0 + 0.3 + 0.1); }

    // A tap on the slider's track at a value (the minimum is at the top).
    void tapSlider(float value) {
        engine::Slider* slider = view->hue_slider;
        const engine::Vec2 local(slider->getContentSize().width * value / slider->getMaximumValue(),
                                 slider->getContentSize().height / 2);
        const engine::Vec2 p = slider->convertToWorldSpace(local);
        s().tap(p.x, p.y);
    }

    // Effect files played since a mark of the audio record.
    std::size_t audioMark() { return s().platform().audio().events().size(); }
    std::vector<std::string> effectsSince(std::size_t mark) {
        std::vector<std::string> files;
        const auto& events = s().platform().audio().events();
        for (std::size_t i = mark; i < events.size(); ++i)
            if (events[i].call == "playEffect" || events[i].call == "stopAllEffects")
                files.push_back(events[i].call == "playEffect" ? events[i].file : "(stop all)");
        return files;
    }
    // Host and device calls by name since a mark.
    std::size_t hostMark() { return s().platform().host().events().size(); }
    std::vector<engine::HostEvent> hostSince(std::size_t mark, const std::string& call) {
        std::vector<engine::HostEvent> out;
        const auto& events = s().platform().host().events();
        for (std::size_t i = mark; i < events.size(); ++i)
            if (events[i].call == call) out.push_back(events[i]);
        return out;
    }

    DressUpView* view = nullptr;
};
