// What a window frame tells its context for the present: nothing when the
// frame is the one before it, the boxes where it differs, all of it when it
// cannot tell; and where the window keeps no pixels, the frame picture is
// not copied onto it for a present that is left out.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "GLFixture.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

using Kind = GLContext::FrameChange::Kind;

// The fixture's context as a window: it counts what each frame tells it
// and leaves out the presents of frames that changed nothing.
class CountingWindow final : public GLContext {
public:
    CountingWindow(std::shared_ptr<GLContext> c, int age) : _c(std::move(c)), _age(age) {}
    bool makeCurrent() override { return _c->makeCurrent(); }
    Size drawableSize() const override { return _c->drawableSize(); }
    int pixelsAge() override { return _age; }
    bool frameChanged(const FrameChange& change) override {
        told.push_back(change);
        return change.kind == Kind::Nothing;
    }
    std::vector<FrameChange> told;

private:
    std::shared_ptr<GLContext> _c;
    int _age;
};

class Present : public GLFixture {
protected:
    RefPtr<Texture2D> picture() {
        return RefPtr<Texture2D>(Texture2D::createFromImage(gradientImage(8, 8, [](auto, auto) { return std::uint8_t(255); })));
    }
    // A frame of the 64 x 64 window (design 64 x 64): a still picture, and
    // one at x (none when x < 0).
    void frame(Renderer& r, Texture2D* still, Texture2D* mover, float x) {
        r.beginFrame({64, 64}, {0, 0, 0, 1});
        const Quad back = quadAt(0, 0, 64, 40);
        r.submitQuads(still, nullptr, BlendFunc::PREMULTIPLIED, &back, 1);
        if (x >= 0) {
            const Quad q = quadAt(x, 44, 8, 8);
            r.submitQuads(mover, nullptr, BlendFunc::PREMULTIPLIED, &q, 1);
        }
        r.endFrame();
    }
};

// Over the frame before (age 1) what a frame drew again is what changed;
// over older pixels (age 2: two buffers taking turns) it is not, and the
// change is found anew: the mover's last place, not the one two frames ago.
TEST_F(Present, AFrameTellsWhatChangedSinceTheFrameBefore) {
    for (int age : {1, 2}) {
        auto window = std::make_shared<CountingWindow>(context, age);
        std::string error;
        auto r = GLRenderer::create(window, &error);
        ASSERT_TRUE(r) << error;
        RefPtr<Texture2D> still = picture(), mover = picture();
        for (float x : {10.0f, 10.0f, 10.0f, 20.0f, -1.0f, -1.0f}) frame(*r, still.get(), mover.get(), x);
        ASSERT_EQ(window->told.size(), 6u);
        const Kind want[] = {Kind::All, Kind::Nothing, Kind::Nothing, Kind::Boxes, Kind::Boxes, Kind::Nothing};
        for (std::size_t f = 0; f < 6; ++f) EXPECT_EQ(window->told[f].kind, want[f]) << "age " << age << ", frame " << f;
        // The boxes hold the mover where it was and where it is (GL's rows,
        // from the bottom), and little else.
        auto covers = [](const std::vector<PixelBox>& boxes, const PixelBox& place) {
            PixelBox all = boxes.empty() ? PixelBox{} : boxes[0];
            long long area = 0;
            for (const PixelBox& b : boxes) {
                all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)};
                area += b.area();
            }
            return all.contains(place) && area <= 3 * place.area();
        };
        EXPECT_TRUE(covers(window->told[3].boxes, {10, 44, 28, 52})) << "age " << age;
        EXPECT_TRUE(covers(window->told[4].boxes, {20, 44, 28, 52})) << "age " << age;
        // What a present of boxes shows is the frame drawn in full.
        const Image drawn = windowPixels(64, 64);
        r->setOptions(RenderOptions().without(RenderStage::Changed));
        frame(*r, still.get(), mover.get(), -1);
        EXPECT_EQ(window->told.back().kind, Kind::All) << "age " << age;  // the stage off: it cannot tell
        EXPECT_EQ(windowPixels(64, 64).pixels(), drawn.pixels()) << "age " << age;
    }
}

// A quad moving under a later opaque one changes no pixel: the present
// shows nothing new, whether the frame was drawn over the one before or
// over older pixels and compared anew.
TEST_F(Present, AQuadMovingUnderACoverChangesNothingShown) {
    for (int age : {1, 2}) {
        auto window = std::make_shared<CountingWindow>(context, age);
        std::string error;
        auto r = GLRenderer::create(window, &error);
        ASSERT_TRUE(r) << error;
        RefPtr<Texture2D> cover = picture(), mover = picture();
        for (float x : {10.0f, 20.0f, 30.0f}) {
            r->beginFrame({64, 64}, {0, 0, 0, 1});
            const Quad under = quadAt(x, 10, 8, 8), over = quadAt(0, 0, 64, 40);
            r->submitQuads(mover.get(), nullptr, BlendFunc::PREMULTIPLIED, &under, 1);
            r->submitQuads(cover.get(), nullptr, BlendFunc::OPAQUE, &over, 1);
            r->endFrame();
        }
        ASSERT_EQ(window->told.size(), 3u);
        EXPECT_EQ(window->told[1].kind, Kind::Nothing) << "age " << age;
        EXPECT_EQ(window->told[2].kind, Kind::Nothing) << "age " << age;
    }
}

// A window that keeps no pixels shows the frame picture copied onto it;
// when the present is left out nothing is copied, and the next frame that
// changes copies it whole.
TEST_F(Present, AFramePictureIsNotCopiedForAPresentLeftOut) {
    auto window = std::make_shared<CountingWindow>(context, 0);
    std::string error;
    auto r = GLRenderer::create(window, &error);
    ASSERT_TRUE(r) << error;
    RefPtr<Texture2D> still = picture(), mover = picture();
    frame(*r, still.get(), mover.get(), 10);
    EXPECT_GE(r->lastFrameStats().drawCalls, 3u);  // two pictures and the copy
    frame(*r, still.get(), mover.get(), 10);
    EXPECT_EQ(window->told.back().kind, Kind::Nothing);
    EXPECT_EQ(r->lastFrameStats().drawCalls, 0u);
    frame(*r, still.get(), mover.get(), 30);
    EXPECT_EQ(window->told.back().kind, Kind::Boxes);
    const Image changed = windowPixels(64, 64);
    r->setOptions(RenderOptions().without(RenderStage::Changed));
    frame(*r, still.get(), mover.get(), 30);
    EXPECT_EQ(windowPixels(64, 64).pixels(), changed.pixels());
}

}  // namespace
