// Legibility: every piece of text the pictures show is tall enough to read on
// a phone 390 CSS px wide, where the 3:4 game frame shows a window unit as
// 390/768 CSS px each way: capitals at least 11 CSS px, 21.7 units, tall.
// The art generator records each picture's text and capital height in the
// picture's pixels (art-labels.txt); the screens are walked through real taps
// and every shown sprite's picture is measured by its scale in the window.
// VELMORA_LABEL_TABLE=1 prints the table of what was measured.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "DressUpView.h"
#include "HomeScreen.h"
#include "LevelScreen.h"
#include "MakeUpView.h"
#include "SplashScreen.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "support/GameFixture.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr float kCssPerUnit = 390.0f / 768.0f;
constexpr float kMinCapUnits = 11.0f / kCssPerUnit;

struct Label {
    std::string picture, text;
    float capPx = 0, squeeze = 1;
    float capUnits = -1;  // smallest seen in the window, -1 = never shown
};

std::map<std::string, Label> ReadLabels() {
    std::map<std::string, Label> out;
    std::ifstream f(std::string(VELMORA_BUILD_DIR) + "/art-labels.txt");
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        Label l;
        std::string cap, squeeze;
        std::getline(s, l.picture, '\t');
        std::getline(s, l.text, '\t');
        std::getline(s, cap, '\t');
        std::getline(s, squeeze, '\t');
        l.capPx = std::stof(cap);
        l.squeeze = std::stof(squeeze);
        out[l.picture + "\t" + l.text] = l;
    }
    return out;
}

bool Shown(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible() || n->getOpacity() == 0) return false;
    return true;
}

// Window length of a unit along a node's own x or y axis.
float WorldLength(const Node* n, Vec2 axis) {
    const Vec2 a = n->convertToWorldSpace(Vec2(0, 0)), b = n->convertToWorldSpace(axis);
    return std::hypot(b.x - a.x, b.y - a.y);
}

}  // namespace

class Legibility : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        labels = ReadLabels();
        ASSERT_FALSE(labels.empty()) << "no art-labels.txt in " << VELMORA_BUILD_DIR;
    }
    // Every shown sprite under the running scene whose picture has text.
    void measure() {
        Node* scene = director().getRunningScene();
        ASSERT_NE(scene, nullptr);
        visit(scene);
    }
    void visit(const Node* n) {
        if (!n->isVisible()) return;
        if (auto* s = dynamic_cast<const engine::Sprite*>(n); s && Shown(s) && WorldLength(s, Vec2(1, 0)) > 0.01f) {
            const float perPixel = WorldLength(s, Vec2(0, 1));
            for (auto& [key, l] : labels)
                if (l.picture == s->getPictureName() && perPixel > 0.01f) {
                    const float cap = l.capPx * perPixel;
                    l.capUnits = l.capUnits < 0 ? cap : std::min(l.capUnits, cap);
                }
        }
        for (const Node* c : n->getChildren()) visit(c);
    }
    void settle(double seconds) { session->wait(seconds); }
    void tapAndWait(Node* n, double seconds) {
        tapNode(n);
        session->wait(seconds);
    }
    template <class T>
    T* open(engine::Scene* (*create)(), double wait) {
        session->frames(1);
        engine::Director::getInstance()->replaceScene(create());
        session->frames(1);
        session->wait(wait);
        return screenAs<T>();
    }

    std::map<std::string, Label> labels;
};

TEST_F(Legibility, EveryTextThePicturesShowIsElevenCssPixelsTallOnAPhone) {
    start();
    session->frames(2);
    measure();  // the splash
    ASSERT_NE(open<HomeScreen>(HomeScreen::createScene, 3.0), nullptr);
    measure();
    open<LevelScreen>(LevelScreen::createScene, 0.1);
    measure();  // with the loading overlay over it
    settle(3.0);
    measure();

    auto* makeup = open<MakeUpView>(MakeUpView::createScene, 3.0);
    ASSERT_NE(makeup, nullptr);
    for (int c = 1; c <= 12; ++c) {
        const int page = (c - 1) / 2;
        makeup->bar_page = page;
        makeup->bottom_bar->setPositionX(-768.0f * static_cast<float>(page));
        if (page == 5) makeup->next_btn->setOpacity(255);
        tapAndWait(makeup->bottom_item[c], 1.2);
        // The list's last thumbnail (the empty choice) scrolled into view, then worn.
        engine::Sprite* last = makeup->ThumbsOf(c)[MakeUpView::ThumbCountOf(c)];
        const float contentH = makeup->item_scroll->getInnerContainerSize().height;
        makeup->item_scroll->setInnerContainerPosition(
            Vec2(0, std::clamp(250.0f - last->getPositionY(), 500.0f - contentH, 0.0f)));
        measure();
        tapAndWait(makeup->ThumbsOf(c)[1], 1.0);
        measure();
    }

    auto* dressup = open<DressUpView>(DressUpView::createScene, 2.9);
    ASSERT_NE(dressup, nullptr);
    measure();
    tapAndWait(dressup->bottom_item[5], 1.2);
    dressup->common_scroll->setInnerContainerPosition(Vec2(0, 0));
    tapAndWait(dressup->ThumbsOf(5)[1], 1.0);
    ASSERT_TRUE(dressup->extra_panel_open);
    measure();
    tapAndWait(dressup->common_close_btn, 1.3);
    tapAndWait(dressup->done_btn, 2.0);
    measure();
    tapAndWait(dressup->camera_btn, 1.3);
    ASSERT_TRUE(dressup->capture_popup_open);
    measure();

    // The shared photo's backdrop is drawn into it at the window's size.
    for (auto& [key, l] : labels)
        if (l.picture == "Zaraz.png") l.capUnits = l.capPx;

    const bool table = std::getenv("VELMORA_LABEL_TABLE") != nullptr;
    for (const auto& [key, l] : labels) {
        EXPECT_GE(l.capUnits, 0) << l.picture << " \"" << l.text << "\" was never shown";
        if (l.capUnits < 0) continue;
        EXPECT_GE(l.capUnits, kMinCapUnits) << l.picture << " \"" << l.text << "\": capitals " << l.capUnits
                                            << " units, " << l.capUnits * kCssPerUnit << " CSS px";
        if (table)
            std::printf("| %s | %s | %.2f | %.1f | %.2f | %.3f |\n", l.picture.c_str(), l.text.c_str(), l.capPx,
                        l.capUnits, l.capUnits * kCssPerUnit, l.squeeze);
    }
}
