// The saved studio picture on a real GL context: its size, its alpha, and
// that it shows the studio exactly as drawn minus the side buttons and the
// particle picker's buttons.
#include <cstdlib>

#include "DressUpView.h"
#include "GameState.h"
#include "engine/render/Image.h"
#include "engine/scene/RenderTexture.h"
#include "support/GameFixture.h"

using engine::Vec2;

namespace {
struct Box {
    int x0, y0, x1, y1;  // pixels, top row first
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// A node's box in the studio layer drawn unsquashed into a 1024-high picture.
Box PictureBox(const engine::Node* node) {
    const engine::Rect r = node->getBoundingBox();
    return {static_cast<int>(r.getMinX()), static_cast<int>(1024 - r.getMaxY()), static_cast<int>(r.getMaxX()) + 1,
            static_cast<int>(1024 - r.getMinY()) + 1};
}

bool SamePixel(const engine::Image& a, const engine::Image& b, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * a.width() + static_cast<std::size_t>(x)) * 4;
    for (int c = 0; c < 4; ++c)
        if (std::abs(int(a.pixels()[i + c]) - int(b.pixels()[i + c])) > 1) return false;
    return true;
}
}  // namespace

class CapturePixels : public GameFixture {
protected:
    // The studio layer as it stands, unsquashed, with the cover off.
    engine::Image render(DressUpView& v) {
        const float scaleY = v.getScaleY();
        const bool cover = v.capture_cover->isVisible();
        v.setScaleY(1.0f);
        v.capture_cover->setVisible(false);
        engine::RenderTexture* target = engine::RenderTexture::create(768, 1024);
        target->begin();
        target->visitNode(&v);
        target->end();
        engine::Image image;
        EXPECT_TRUE(target->newImage(image));
        v.setScaleY(scaleY);
        v.capture_cover->setVisible(cover);
        return image;
    }
};

TEST_F(CapturePixels, SavedPictureHasNoButtonsAndOtherwiseShowsTheStudio) {
    SessionOptions options;
    options.renderer = "gl";
    auto& s = start(options);
    s.frames(1);
    engine::Director::getInstance()->replaceScene(DressUpView::createScene());
    s.frames(1);
    s.wait(2.9);
    auto* view = screenAs<DressUpView>();
    ASSERT_NE(view, nullptr);
    DressUpView& v = *view;
    const Vec2 done = v.done_btn->getParent()->convertToWorldSpace(v.done_btn->getPosition());
    s.tap(done.x, done.y);
    s.wait(2.0);
    const Vec2 picker = v.particles_btn->getParent()->convertToWorldSpace(v.particles_btn->getPosition());
    s.tap(picker.x, picker.y);  // the picker's buttons out too
    s.wait(1.0);
    ASSERT_EQ(v.particles_btn->getOpacity(), 254);

    // Same frame for the capture and both references, so the particles agree.
    v.capture_photo();
    ASSERT_TRUE(v.photo_save && v.photo_save->wait());
    engine::Image saved;
    std::string error;
    ASSERT_TRUE(saved.initWithFile(s.options().dataDir + "Tovelin_girl1.png", &error)) << error;
    EXPECT_EQ(saved.width(), 768u);
    EXPECT_EQ(saved.height(), 1024u);
    EXPECT_TRUE(saved.hasAlpha());

    const engine::Image withButtons = render(v);
    engine::Node* const hidden[] = {v.share_btn,       v.bgchange_btn,     v.moreapp_btn,      v.particles_btn,
                                    v.particle_item[1], v.particle_item[2], v.particle_item[3], v.particle_item[4],
                                    v.particle_item[5], v.menu_btn,         v.camera_btn};
    for (engine::Node* n : hidden) n->setVisible(false);
    const engine::Image without = render(v);
    for (engine::Node* n : hidden) n->setVisible(true);
    ASSERT_EQ(withButtons.width(), 768u);

    // Where a button is drawn the picture differs from the studio on screen;
    // everywhere else it is the same; and it is the studio without them.
    std::vector<Box> boxes;
    for (engine::Node* n : hidden) boxes.push_back(PictureBox(n));
    int differentInside[16] = {}, differentOutside = 0, unlikeWithout = 0;
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 768; ++x) {
            if (!SamePixel(saved, without, x, y)) ++unlikeWithout;
            const bool same = SamePixel(saved, withButtons, x, y);
            int inside = 0;
            std::size_t only = 0;
            for (std::size_t b = 0; b < boxes.size(); ++b)
                if (boxes[b].contains(x, y)) {
                    ++inside;
                    only = b;
                }
            if (inside == 0 && !same) ++differentOutside;
            if (inside == 1 && !same) ++differentInside[only];  // where no other button overlaps
        }
    EXPECT_EQ(unlikeWithout, 0);
    EXPECT_EQ(differentOutside, 0);
    // The menu and camera buttons stand above the picture's top edge when unsquashed.
    for (std::size_t b = 0; b < 9; ++b)
        EXPECT_GT(differentInside[b], 100) << hidden[b]->getName() << " is not where the picture shows it";
    // An opaque studio: the background covers the picture.
    int opaque = 0;
    for (std::size_t i = 3; i < saved.pixels().size(); i += 4) opaque += saved.pixels()[i] == 255;
    EXPECT_GT(opaque, 768 * 1024 * 9 / 10);
}
