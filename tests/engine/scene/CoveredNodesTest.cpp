// While a frame is drawn, what a later opaque picture over the whole surface
// hides (a screen under its loading picture) is not visited at all; anything
// less than that (translucent, a transparent pixel, a unit short, clipped, a
// render target larger than the picture) leaves the nodes below drawn.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Keeps the textures submitted, in frames and in render targets alike.
class SubmissionRecorder final : public Renderer {
public:
    std::vector<const Texture2D*> submitted;
    const char* name() const override { return "recording"; }
    bool drawsPixels() const override { return true; }
    // The list covers one frame, as what the frame before submitted is dropped here. Beginning a
    // render target does not clear it, so tests that draw into one clear the list themselves.
    void beginFrame(const Size&, const Color4F&) override { submitted.clear(); }
    void endFrame() override {}
    void submitQuads(Texture2D* texture, GLProgramState*, const BlendFunc&, const Quad*, std::size_t) override {
        submitted.push_back(texture);
    }
    void submitColorQuad(const Quad&) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
    // The backend comes from a temporary renderer that is gone once this returns, so it must be
    // able to outlive that renderer.
    std::unique_ptr<RenderTargetBackend> createRenderTarget(int w, int h) override {
        return NullRenderer().createRenderTarget(w, h);
    }
    void beginTarget(RenderTargetBackend&, bool, const Color4F&) override {}
    void endTarget() override {}
    RenderStats lastFrameStats() const override { return {}; }
    bool drew(const Texture2D* t) const { return std::find(submitted.begin(), submitted.end(), t) != submitted.end(); }
};

// The alpha bytes (offsets 3, 7, 11 and so on) are all set to 255 first, so the corner pixel alone
// decides whether the picture is wholly opaque.
Texture2D* pictureOf(unsigned w, unsigned h, std::uint8_t alpha) {
    Image image;
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4, 200);
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    px[3] = alpha;  // one corner pixel
    image.initWithRGBA(w, h, std::move(px));
    return Texture2D::createFromImage(image);
}

class CoveredNodes : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The raw pointer is taken before ownership moves to the director, and is good for as long
        // as the director keeps this renderer.
        auto owned = std::make_unique<SubmissionRecorder>();
        recorder = owned.get();
        director().setRenderer(std::move(owned));
        scene = Scene::create();
        screen = Layer::create();
        scene->addChild(screen);
        below = Sprite::createWithTexture(pictureOf(100, 100, 255));
        below->setPosition(300, 400);
        screen->addChild(below);
        director().runWithScene(scene);
    }

public:
    // A 768 x 1024 picture (one corner pixel of the given alpha) over the screen.
    Sprite* cover(std::uint8_t alpha = 255, Node* parent = nullptr) {
        Sprite* s = Sprite::createWithTexture(pictureOf(768, 1024, alpha));
        // Placed by its middle, the picture reaches from 0 to 768 and from 0 to 1024 with no
        // margin. The z of 100 puts it after the small sprite in draw order.
        s->setPosition(384, 512);
        (parent ? parent : screen)->addChild(s, 100);
        return s;
    }

    SubmissionRecorder* recorder = nullptr;
    Scene* scene = nullptr;
    Layer* screen = nullptr;
    Sprite* below = nullptr;
};

}  // namespace

TEST_F(CoveredNodes, OnlyAWholeOpaqueCoverHidesWhatIsBelowIt) {
    struct Case {
        const char* what;
        std::function<Sprite*(CoveredNodes&)> make;
        bool hidden;
    };
    const Case cases[] = {
        {"an opaque picture over the surface", [](CoveredNodes& f) { return f.cover(); }, true},
        {"the same turned and enlarged",
         [](CoveredNodes& f) {
             Sprite* s = f.cover();
             // Only the scale keeps the surface covered once turned. In the picture's own axes a
             // surface corner lies up to 384 cos 30 + 512 sin 30, about 589, from the middle; half
             // the doubled width is 768, while 384 would fall short.
             s->setScale(2);
             s->setRotation(30);
             return s;
         },
         true},
        {"in a layer of its own",
         [](CoveredNodes& f) {
             // The cover is no longer a sibling of the small sprite, so hiding has to work across
             // parents.
             Layer* l = Layer::create();
             f.screen->addChild(l, 100);
             return f.cover(255, l);
         },
         true},
        {"at opacity 254",
         [](CoveredNodes& f) {
             Sprite* s = f.cover();
             s->setOpacity(254);
             return s;
         },
         false},
        {"with one transparent pixel", [](CoveredNodes& f) { return f.cover(0); }, false},
        {"a unit short",
         [](CoveredNodes& f) {
             Sprite* s = f.cover();
             // The left edge moves from 0 to 1 and leaves a strip one unit wide uncovered.
             s->setPositionX(385);
             return s;
         },
         false},
        {"hidden itself",
         [](CoveredNodes& f) {
             Sprite* s = f.cover();
             // The picture is opaque and large enough, but as it is not drawn it must not hide
             // anything.
             s->setVisible(false);
             return s;
         },
         false},
        {"drawn before it",
         [](CoveredNodes& f) {
             Sprite* s = f.cover();
             s->setLocalZOrder(-1);
             return s;
         },
         false},
        {"inside a scroll view's clip",
         [](CoveredNodes& f) {
             ScrollView* v = ScrollView::create();
             f.screen->addChild(v, 100);
             return f.cover(255, v);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite* s = c.make(*this);
        frames(1);
        EXPECT_EQ(recorder->drew(below->getTexture()), !c.hidden);
        // The cover itself must be drawn unless it is invisible; without this check a frame that
        // drew nothing at all would pass for a hidden sprite.
        EXPECT_EQ(recorder->drew(s->getTexture()), s->isVisible());
        // A copy, because removeFromParent changes the list being walked. The small sprite stays
        // for the next case, and a layer or scroll view takes its cover along.
        const std::vector<Node*> added = screen->getChildren();
        for (Node* n : added)
            if (n != below) n->removeFromParent();
    }
}

// The cover counts for the surface being drawn: a render target larger than
// it, or a visit outside any drawing (a recorder of the scene), draws all.
TEST_F(CoveredNodes, ALargerRenderTargetOrAVisitOutsideADrawSeesEverything) {
    cover();
    // The picture ends at x 768, so in a strip 256 units wide the cover hides nothing of this
    // target.
    RenderTexture* target = RenderTexture::create(1024, 1024);
    ASSERT_NE(target, nullptr);
    recorder->submitted.clear();
    target->begin();
    target->visitNode(screen);
    target->end();
    EXPECT_TRUE(recorder->drew(below->getTexture()));
    // This target has exactly the picture's size, so the cover counts again, although no frame of
    // the director is being drawn.
    RenderTexture* same = RenderTexture::create(768, 1024);
    recorder->submitted.clear();
    same->begin();
    same->visitNode(screen);
    same->end();
    EXPECT_FALSE(recorder->drew(below->getTexture()));
    recorder->submitted.clear();
    scene->visit(*recorder, AffineTransform::IDENTITY);
    EXPECT_TRUE(recorder->drew(below->getTexture()));
}
