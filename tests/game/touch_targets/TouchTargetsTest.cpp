// Touch targets: in every screen and panel state, no two controls that take
// touches there have boxes that overlap (a control's hit box is its picture's
// box, so a picture larger than what it shows steals its neighbour's taps).
// The controls of each state are the ones its touch handlers test; boxes come
// from the pictures' headers (renderer none), in window coordinates, cut to
// where a touch can reach them (the window, a list's visible view).
// VELMORA_TARGET_TABLE=1 prints every state's targets and their sizes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "DressUpView.h"
#include "GameState.h"
#include "HomeScreen.h"
#include "LevelScreen.h"
#include "MakeUpView.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "support/GameFixture.h"

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

// Window-space bounds of a rectangle given in a node's own coordinates.
Rect WorldRect(const Node* node, const Rect& local) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec2 c : {Vec2(local.getMinX(), local.getMinY()), Vec2(local.getMaxX(), local.getMinY()),
                   Vec2(local.getMinX(), local.getMaxY()), Vec2(local.getMaxX(), local.getMaxY())}) {
        const Vec2 w = node->convertToWorldSpace(c);
        x0 = std::min(x0, w.x), y0 = std::min(y0, w.y), x1 = std::max(x1, w.x), y1 = std::max(y1, w.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), x1 = std::min(a.getMaxX(), b.getMaxX());
    const float y0 = std::max(a.getMinY(), b.getMinY()), y1 = std::min(a.getMaxY(), b.getMaxY());
    return x1 > x0 && y1 > y0 ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
}

bool Shown(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

std::string Str(const Rect& r) {
    std::ostringstream s;
    s << "[x " << std::lround(r.getMinX()) << ".." << std::lround(r.getMaxX()) << ", y " << std::lround(r.getMinY())
      << ".." << std::lround(r.getMaxY()) << "]";
    return s.str();
}

const Rect kWindow(0, 0, 768, 1024);

}  // namespace

class TouchTargets : public GameFixture {
protected:
    struct Target {
        std::string name;
        Rect box;
    };

    void clear() { targets.clear(); }
    // A sprite's hit box, cut to the window; nothing when hidden, transparent or collapsed.
    void add(const Node* n) {
        if (!n || !Shown(n) || n->getOpacity() == 0) return;
        const Rect box = Intersect(WorldRect(n->getParent(), n->getBoundingBox()), kWindow);
        if (!box.isEmpty()) targets.push_back({n->getName(), box});
    }
    // A slider takes touches on its track and its thumb, wherever the thumb can go.
    void addSlider(const engine::Slider* s) {
        if (!s || !Shown(s)) return;
        // The thumb is drawn by the slider, not a child: its size is its picture's.
        engine::Sprite* probe = engine::Sprite::create("slider_btnlight.png");
        ASSERT_NE(probe, nullptr);
        const Rect thumb(0, 0, probe->getContentSize().width, probe->getContentSize().height);
        const engine::Size size = s->getContentSize();
        const float hw = thumb.size.width / 2, hh = std::max(thumb.size.height, size.height) / 2;
        const Rect swept(-hw, size.height / 2 - hh, size.width + 2 * hw, 2 * hh);
        const Rect box = Intersect(WorldRect(s, swept), kWindow);
        if (!box.isEmpty()) targets.push_back({s->getName(), box});
    }
    // A scrolling list's thumbnails as one band: dragging puts any of them
    // anywhere along the view, so the band is what the list covers.
    void addList(engine::Sprite** thumbs, int count, const engine::ScrollView* view, const Rect& zone,
                 bool horizontal, const std::string& name) {
        const Rect visible = Intersect(WorldRect(view, Rect(0, 0, view->getContentSize().width,
                                                             view->getContentSize().height)),
                                       zone);
        Rect band;
        for (int i = 1; i <= count; ++i) {
            if (!thumbs[i] || !Shown(thumbs[i]) || thumbs[i]->getScale() == 0) continue;
            const Rect b = WorldRect(thumbs[i]->getParent(), thumbs[i]->getBoundingBox());
            Rect across = horizontal ? Rect(visible.getMinX(), b.getMinY(), visible.size.width, b.size.height)
                                     : Rect(b.getMinX(), visible.getMinY(), b.size.width, visible.size.height);
            across = Intersect(across, visible);
            if (across.isEmpty()) continue;
            if (band.isEmpty()) band = across;
            const float x0 = std::min(band.getMinX(), across.getMinX()), y0 = std::min(band.getMinY(), across.getMinY());
            const float x1 = std::max(band.getMaxX(), across.getMaxX()), y1 = std::max(band.getMaxY(), across.getMaxY());
            band = Rect(x0, y0, x1 - x0, y1 - y0);
        }
        if (!band.isEmpty()) targets.push_back({name, band});
    }

    // Every pair of targets that share more than a sliver (half a unit each way).
    std::vector<std::string> overlaps() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < targets.size(); ++i)
            for (std::size_t j = i + 1; j < targets.size(); ++j) {
                const Rect o = Intersect(targets[i].box, targets[j].box);
                if (o.size.width > 0.5f && o.size.height > 0.5f)
                    out.push_back(targets[i].name + " " + Str(targets[i].box) + " x " + targets[j].name + " " +
                                  Str(targets[j].box));
            }
        return out;
    }
    void expectNoOverlap(const std::string& state) {
        ASSERT_GE(targets.size(), 2u) << state;
        if (std::getenv("VELMORA_TARGET_TABLE"))
            for (const Target& t : targets)
                std::printf("target\t%s\t%s\t%.1f\t%.1f\n", state.c_str(), t.name.c_str(), t.box.size.width,
                            t.box.size.height);
        const std::vector<std::string> found = overlaps();
        std::string all;
        for (const auto& f : found) all += "\n  " + f;
        EXPECT_TRUE(found.empty()) << state << ":" << all;
    }

    template <class T>
    T* openScreen(engine::Scene* (*create)(), double settle) {
        auto& s = session ? *session : start();
        s.frames(1);
        engine::Director::getInstance()->replaceScene(create());
        s.frames(1);
        s.wait(settle);
        return screenAs<T>();
    }

    std::vector<Target> targets;
};

TEST_F(TouchTargets, HomeAndLevelScreens) {
    auto* home = openScreen<HomeScreen>(HomeScreen::createScene, 3.0);
    ASSERT_NE(home, nullptr);
    clear();
    for (Node* n : {static_cast<Node*>(home->play_btn), static_cast<Node*>(home->sound_btn),
                    static_cast<Node*>(home->title_sprite), static_cast<Node*>(home->moreapp_btn)})
        add(n);
    expectNoOverlap("home");

    auto* level = openScreen<LevelScreen>(LevelScreen::createScene, 3.0);
    ASSERT_NE(level, nullptr);
    clear();
    add(level->home_btn);
    for (Node* item : level->level_item) add(item);
    expectNoOverlap("level selection");
}

class MakeUpTargets : public TouchTargets {
protected:
    void collect() {
        MakeUpView& v = *view;
        clear();
        add(v.menu_btn);
        if (v.next_btn->getOpacity() == 255) add(v.next_btn);
        add(v.bottom_next_btn);
        add(v.bottom_prev_btn);
        for (int c = 1; c <= 12; ++c) add(v.bottom_item[c]);
        add(v.side_down_btn);
        add(v.side_up_btn);
        // Thumbnails are picked only inside the list's zone (layer x > 643, 377 < y < 888).
        const Rect zone = WorldRect(&v, Rect(643, 377, 768, 888 - 377));
        const int c = v.selected_category;
        addList(v.ThumbsOf(c), MakeUpView::ThumbCountOf(c), v.item_scroll, zone, false,
                "thumbnails of category " + std::to_string(c));
        if (v.hue_slider->isVisible()) addSlider(v.hue_slider);
        if (v.extra_panel_open)
            for (int i = 1; i <= 9; ++i) add(v.extra_control[i]);
    }
    void selectCategory(int c) {
        const int page = (c - 1) / 2;
        view->bar_page = page;
        view->bottom_bar->setPositionX(-768.0f * static_cast<float>(page));
        if (page == 5) view->next_btn->setOpacity(255);
        tapNode(view->bottom_item[c]);
        session->wait(1.2);
    }
    MakeUpView* view = nullptr;
};

TEST_F(MakeUpTargets, EveryCategoryWithItsItemWornAndThePanelOpen) {
    view = openScreen<MakeUpView>(MakeUpView::createScene, 3.0);
    ASSERT_NE(view, nullptr);
    collect();
    expectNoOverlap("make-up at rest");
    for (int c = 1; c <= 12; ++c) {
        selectCategory(c);
        // Wear item 1: scroll it into the list, tap it.
        engine::Sprite* thumb = view->ThumbsOf(c)[1];
        const float contentH = view->item_scroll->getInnerContainerSize().height;
        view->item_scroll->setInnerContainerPosition(
            Vec2(0, std::clamp(250.0f - thumb->getPositionY(), 500.0f - contentH, 0.0f)));
        tapNode(thumb);
        session->wait(1.0);
        if (c == 9) selectCategory(9);  // the panel opens when the list is shown with a nose ring worn
        collect();
        expectNoOverlap("make-up category " + std::to_string(c) + (view->extra_panel_open ? ", panel open" : ""));
    }
}

class DressUpTargets : public TouchTargets {
protected:
    void collect() {
        DressUpView& v = *view;
        clear();
        if (v.capture_popup_open) {
            add(v.popup_share_btn);
            // The close button is tested 10 units to the right of the touch.
            const Rect b = WorldRect(v.popup_close_btn->getParent(), v.popup_close_btn->getBoundingBox());
            targets.push_back({"popup_close_btn", Intersect(Rect(b.getMinX() - 10, b.getMinY(), b.size.width,
                                                                 b.size.height), kWindow)});
            return;
        }
        for (Node* n : {v.menu_btn, v.done_btn, v.share_btn, v.bgchange_btn, v.moreapp_btn, v.camera_btn,
                        v.particles_btn})
            if (n != v.done_btn || n->getOpacity() == 255) add(n);
        addSlider(v.hue_slider);
        if (v.extra_panel_open)
            for (int i = 1; i <= 9; ++i) add(v.extra_control[i]);
        // Picks are taken only in the panel strip (x 126..650, y above 119 - 3 * 44).
        const Rect strip = WorldRect(&v, Rect(126, 119 - 3 * 44, 650 - 126, 2000));
        if (v.dress_panel_open) {
            for (Node* n : {v.dress_close_btn, v.dress_next_btn, v.dress_prev_btn}) add(n);
            addList(v.ThumbsOf(1), DressUpView::ThumbCountOf(1), v.dress_scroll, strip, true, "dresses");
            return;
        }
        if (v.common_panel_open) {
            for (Node* n : {v.common_close_btn, v.common_next_btn, v.common_prev_btn}) add(n);
            const int c = v.selected_category;
            addList(v.ThumbsOf(c), DressUpView::ThumbCountOf(c), v.common_scroll, strip, true,
                    "thumbnails of category " + std::to_string(c));
            return;
        }
        for (int i = 1; i <= 5; ++i) add(v.bottom_item[i]);
        if (v.done_mode == 1)
            for (int i = 1; i <= 5; ++i) add(v.particle_item[i]);
        add(v.hideall_btn);
    }
    void tapAndWait(Node* n, double seconds) {
        tapNode(n);
        session->wait(seconds);
    }
    void pickFirst(int c) {
        engine::ScrollView* scroll = c == 1 ? view->dress_scroll : view->common_scroll;
        scroll->setInnerContainerPosition(Vec2(0, 0));
        tapAndWait(view->ThumbsOf(c)[1], 1.0);
    }
    DressUpView* view = nullptr;
};

TEST_F(DressUpTargets, EditModeEachPanelAndTheAccessoryPanel) {
    view = openScreen<DressUpView>(DressUpView::createScene, 2.9);
    ASSERT_NE(view, nullptr);
    collect();
    expectNoOverlap("dress-up at rest");
    for (int c = 1; c <= 5; ++c) {
        tapAndWait(view->bottom_item[c], 1.2);
        pickFirst(c);
        collect();
        expectNoOverlap("dress-up category " + std::to_string(c) + (view->extra_panel_open ? ", panel open" : ""));
        tapAndWait(c == 1 ? view->dress_close_btn : view->common_close_btn, 1.3);
    }
    tapAndWait(view->hideall_btn, 1.0);
    collect();
    expectNoOverlap("dress-up, all hidden");
}

TEST_F(DressUpTargets, FinishedModeThePickerAndThePhotoPopup) {
    view = openScreen<DressUpView>(DressUpView::createScene, 2.9);
    ASSERT_NE(view, nullptr);
    tapAndWait(view->done_btn, 2.0);
    ASSERT_EQ(view->done_mode, 1);
    collect();
    expectNoOverlap("finished mode");
    tapAndWait(view->particles_btn, 1.0);
    collect();
    expectNoOverlap("finished mode, effect picker open");
    tapAndWait(view->particles_btn, 1.0);
    tapAndWait(view->camera_btn, 1.3);
    ASSERT_TRUE(view->capture_popup_open);
    collect();
    expectNoOverlap("photo popup");
    // The close button shows whole: its box is inside the window.
    const Rect close = WorldRect(view->popup_close_btn->getParent(), view->popup_close_btn->getBoundingBox());
    EXPECT_GE(close.getMinX(), 0) << Str(close);
    EXPECT_LE(close.getMaxX(), 768) << Str(close);
}

// The tap that once moved the bouquet and swapped it for another: with the
// bouquet worn and the accessory panel open, the panel's down arrow and the
// first thumbnail below it are separate, so a tap there does one thing.
TEST_F(DressUpTargets, TapBetweenTheDownArrowAndTheFirstBouquetWorksOneControl) {
    view = openScreen<DressUpView>(DressUpView::createScene, 2.9);
    ASSERT_NE(view, nullptr);
    tapAndWait(view->bottom_item[5], 1.2);
    view->common_scroll->setInnerContainerPosition(Vec2(0, 0));
    tapAndWait(view->ThumbsOf(5)[2], 1.0);
    ASSERT_TRUE(view->extra_panel_open);
    ASSERT_EQ(WhichPropsSelect, 2);
    view->common_scroll->setInnerContainerPosition(Vec2(0, 0));
    const Vec2 before = view->props_sprite->getPosition();
    session->tap(160, 240);
    session->wait(1.0);
    const bool moved = view->props_sprite->getPosition() != before;
    const bool picked = WhichPropsSelect != 2;
    EXPECT_NE(moved, picked) << "moved " << moved << ", picked " << picked;
}
