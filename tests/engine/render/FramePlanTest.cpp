// What the frame plan asks a back-end to draw, without one: scenes on a 64 x
// 64 surface, each with the draw calls it must come to (what they draw with,
// how many quads, where they are scissored) under the stages given. The GL
// tests only check that drawing such a plan gives the pixels.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "engine/render/FramePlan.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

constexpr int kSize = 64;

// Writes each thing asked of it as a line: "T1 4" (texture 1, four quads),
// "T1 opaque 1", "C 1" (colour), "kept 1", "clear 2" (two boxes),
// "into kept" / "out of kept", "copy"; a scissor as " @x0,y0-x1,y1".
class Recorder final : public PlanExecutor {
public:
    void draw(const BatchKey& key, const Scissor& scissor, const Vertex* v, std::size_t quads) override {
        std::ostringstream s;
        if (key.kind == BatchKey::Kind::Color) s << "C";
        if (key.kind == BatchKey::Kind::Kept) s << "kept";
        if (key.kind == BatchKey::Kind::Textured) s << "T" << key.texture << (key.program ? " program" : "");
        if (key.kind == BatchKey::Kind::Textured && key.blend == BlendFunc::OPAQUE) s << " opaque";
        s << " " << quads;
        if (scissor.on) s << " @" << scissor.box.x0 << "," << scissor.box.y0 << "-" << scissor.box.x1 << "," << scissor.box.y1;
        lines.push_back(s.str());
        colors.push_back(v[0].color);
        quadsDrawn += quads;
    }
    void clearBoxes(const Color4F&, const std::vector<PixelBox>& boxes) override {
        lines.push_back("clear " + std::to_string(boxes.size()));
    }
    bool canKeep() const override { return keeps; }
    bool makeKeptPicture(int, int) override { return keeps; }
    void beginKept(bool, const Color4F&) override { lines.push_back("into kept"); }
    void endKept() override { lines.push_back("out of kept"); }
    bool copiesWindow() override { return true; }
    void copyIntoKept() override { lines.push_back("copy"); }
    bool isTargetTexture(std::uintptr_t name) const override { return name == target; }

    bool keeps = true;
    std::uintptr_t target = 0;
    std::vector<std::string> lines;
    std::vector<Color4B> colors;  // each draw's first vertex
    std::size_t quadsDrawn = 0;
};

Quad rect(float x, float y, float w, float h, Color4B c = {255, 255, 255, 255}) {
    auto v = [&](float px, float py, float u, float t) { return Vertex{px, py, c, u, t}; };
    return {v(x, y, 0, 1), v(x + w, y, 1, 1), v(x, y + h, 0, 0), v(x + w, y + h, 1, 0)};
}

Quad turned(Quad q) {  // a few degrees about its centre
    const float cx = (q.bl.x + q.tr.x) / 2, cy = (q.bl.y + q.tr.y) / 2, c = 0.995f, s = 0.0998f;
    for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        const float dx = v->x - cx, dy = v->y - cy;
        v->x = cx + dx * c - dy * s;
        v->y = cy + dx * s + dy * c;
    }
    return q;
}

RefPtr<Texture2D> picture(std::uint32_t w, std::uint32_t h, std::uint8_t (*alpha)(std::uint32_t, std::uint32_t)) {
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(std::size_t(y) * w + x) * 4];
            p[0] = p[1] = p[2] = 200;
            p[3] = alpha(x, y);
        }
    Image image;
    image.initWithRGBA(w, h, std::move(px));
    return Texture2D::createFromImage(image);
}

struct Pictures {
    RefPtr<Texture2D> opaque = picture(16, 16, [](auto, auto) { return std::uint8_t(255); });
    RefPtr<Texture2D> soft = picture(16, 16, [](auto, auto) { return std::uint8_t(128); });
    // Opaque in the middle, fading out: an interior to draw unblended.
    RefPtr<Texture2D> framed = picture(64, 64, [](std::uint32_t x, std::uint32_t y) {
        return std::uint8_t(x >= 8 && x < 56 && y >= 8 && y < 56 ? 255 : 100);
    });
    // A diagonal stripe: bands of rows, each only as wide as the stripe there.
    RefPtr<Texture2D> stripe = picture(64, 64, [](std::uint32_t x, std::uint32_t y) {
        const int d = int(x) - int(y);
        return std::uint8_t(d > -4 && d < 4 ? 255 : 0);
    });
};

void beginOn(FramePlan& plan, const RenderOptions& o, Color4F clear = {0.2f, 0.1f, 0.3f, 1}, int pixelsAge = 0,
             int size = kSize) {
    PlanSurface s;
    s.pixelsAge = pixelsAge;
    s.width = s.height = size;
    s.worldWidth = s.worldHeight = float(size);
    s.clear = clear;
    s.window = true;
    plan.beginFrame(s, o);
}

struct Case {
    const char* name;
    RenderOptions options;
    void (*scene)(FramePlan&, const Pictures&);
    std::vector<std::string> draws;
    Color4F clear{0.2f, 0.1f, 0.3f, 1};
};

void textured(FramePlan& p, const Texture2D* t, std::uintptr_t name, const Quad& q,
              BlendFunc b = BlendFunc::PREMULTIPLIED) {
    p.submitTextured(*t, name, nullptr, b, &q, 1);
}

const RenderOptions kAll;
const RenderOptions kNone = RenderOptions::none();

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Plans : public ::testing::TestWithParam<Case> {};

TEST_P(Plans, DrawWhatTheStagesLeave) {
    const Case& c = GetParam();
    Pictures pictures;
    FramePlan plan;
    Recorder recorder;
    beginOn(plan, c.options, c.clear);
    c.scene(plan, pictures);
    plan.flush(recorder);
    EXPECT_EQ(recorder.lines, c.draws);
    EXPECT_EQ(plan.stats().drawCalls, recorder.lines.size());
    EXPECT_EQ(plan.stats().quads, recorder.quadsDrawn);
}

void offAndEmpty(FramePlan& p, const Pictures& t) {
    textured(p, t.soft.get(), 1, rect(10, 10, 0, 20));  // no area
    textured(p, t.soft.get(), 1, rect(70, 10, 10, 10));  // off the surface
    p.pushClip({0, 0, 20, 20});
    textured(p, t.soft.get(), 1, rect(30, 30, 10, 10));  // outside its clip
    p.popClip();
    textured(p, t.soft.get(), 2, rect(5, 5, 10, 10));
}
void underOpaque(FramePlan& p, const Pictures& t) {
    textured(p, t.soft.get(), 1, rect(10, 10, 10, 10));
    textured(p, t.opaque.get(), 2, rect(0, 0, 40, 40));
}
void partlyUnder(FramePlan& p, const Pictures& t) {
    textured(p, t.soft.get(), 1, rect(0, 0, 64, 40));
    textured(p, t.opaque.get(), 2, rect(0, 0, 64, 32));
}
void framed(FramePlan& p, const Pictures& t) { textured(p, t.framed.get(), 1, rect(0, 0, 64, 64)); }
void stripe(FramePlan& p, const Pictures& t) { textured(p, t.stripe.get(), 1, rect(0, 0, 64, 64)); }
void stripeTurned(FramePlan& p, const Pictures& t) { textured(p, t.stripe.get(), 1, turned(rect(0, 0, 64, 64))); }
void stripeReplacing(FramePlan& p, const Pictures& t) {
    textured(p, t.stripe.get(), 1, rect(0, 0, 64, 64), BlendFunc::OPAQUE);
}
void runs(FramePlan& p, const Pictures& t) {
    textured(p, t.soft.get(), 1, rect(0, 0, 8, 8));
    textured(p, t.soft.get(), 1, rect(10, 0, 8, 8));
    textured(p, t.soft.get(), 2, rect(20, 0, 8, 8));
    p.pushClip({0, 0, 32, 32});
    textured(p, t.soft.get(), 2, rect(30, 0, 8, 8));
    p.popClip();
    p.submitColor(rect(40, 0, 8, 8, {0, 0, 0, 128}));
}
void veiled(FramePlan& p, const Pictures& t) {
    textured(p, t.soft.get(), 1, rect(0, 0, 64, 64));
    p.submitColor(rect(0, 0, 64, 64, {0, 0, 0, 100}));
}

INSTANTIATE_TEST_SUITE_P(
    FramePlan, Plans,
    ::testing::Values(
        Case{"NothingOfWhatTouchesNoPixel", RenderOptions::only({RenderStage::Cull}), offAndEmpty, {"T2 1"}},
        Case{"EverythingWithoutCulling", kNone, offAndEmpty, {"T1 2", "T1 1 @0,0-20,20", "T2 1"}},
        Case{"NothingUnderALaterOpaqueQuad", RenderOptions::only({RenderStage::Cull, RenderStage::Occlude}),
             underOpaque, {"T2 1"}},
        Case{"BothWithoutOcclusion", kNone, underOpaque, {"T1 1", "T2 1"}},
        Case{"OnlyWhatAnOpaqueQuadLeaves", kAll, partlyUnder, {"T1 1", "T2 1"}},
        Case{"AnInteriorUnblendedAndTheFrameAroundIt", kAll, framed, {"T1 opaque 1", "T1 4"}},
        Case{"AnInteriorBlendedWithoutTheStage", kAll.without(RenderStage::Interiors), framed, {"T1 1"}},
        Case{"BandsOfAnUprightPicture", kAll, stripe, {"T1 8"}},
        Case{"NoBandsWhenTurned", kAll, stripeTurned, {"T1 1"}},
        Case{"NoBandsWhenReplacing", kAll, stripeReplacing, {"T1 opaque 1"}},
        Case{"NoBandsWithoutTheStage", kAll.without(RenderStage::Bands), stripe, {"T1 1"}},
        Case{"ADrawForEachRunOfOneState", kAll, runs, {"T1 2", "T2 1", "T2 1 @0,0-32,32", "C 1"}},
        Case{"AVeilTakenIntoTheColoursUnderIt", kAll, veiled, {"T1 1"}, {0, 0, 0, 1}},
        Case{"AVeilDrawnOverAClearItWouldDarken", kAll, veiled, {"T1 1", "C 1"}},
        Case{"AVeilDrawnWithoutTheStage", kAll.without(RenderStage::Veils), veiled, {"T1 1", "C 1"},
             {0, 0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// The quads that lie across a cut come back as pieces that cover the same
// pixels once each: "T1 1" above is the strip the opaque quad leaves.
TEST(FramePlan, ACutQuadKeepsOnlyTheStripAboveTheOpaqueOne) {
    Pictures t;
    FramePlan plan;
    struct Keep final : public PlanExecutor {
        void draw(const BatchKey& key, const Scissor&, const Vertex* v, std::size_t quads) override {
            if (key.texture == 1) pieces.assign(v, v + quads * 4);
        }
        void clearBoxes(const Color4F&, const std::vector<PixelBox>&) override {}
        bool makeKeptPicture(int, int) override { return false; }
        void beginKept(bool, const Color4F&) override {}
        void endKept() override {}
        bool copiesWindow() override { return false; }
        void copyIntoKept() override {}
        std::vector<Vertex> pieces;
    } keep;
    beginOn(plan, kAll);
    partlyUnder(plan, t);
    plan.flush(keep);
    ASSERT_EQ(keep.pieces.size(), 4u);
    EXPECT_EQ(keep.pieces[0].y, 32);  // from the opaque quad's top edge
    EXPECT_EQ(keep.pieces[2].y, 40);  // to its own
    EXPECT_FLOAT_EQ(keep.pieces[0].v, 1 - 32.0f / 40);
}

TEST(FramePlan, AVeilTakenInDarkensWhatIsDrawnUnderIt) {
    Pictures t;
    FramePlan plan;
    Recorder r;
    beginOn(plan, kAll, {0, 0, 0, 1});
    veiled(plan, t);
    plan.flush(r);
    ASSERT_EQ(r.colors.size(), 1u);
    EXPECT_EQ(r.colors[0], underVeil({255, 255, 255, 255}, 100));
}

// Frames of still layers with a sparkle moving under a translucent picture:
// kept once they stayed the same, then the copy and the boxes that changed.
TEST(FramePlan, StillLayersAreDrawnFromTheKeptPictureWithTheBoxesThatMoved) {
    Pictures t;
    FramePlan plan;
    auto frame = [&](Recorder& r, int f) {
        beginOn(plan, kAll);
        textured(plan, t.opaque.get(), 1, rect(0, 0, 64, 64));
        textured(plan, t.soft.get(), 2, rect(float(4 + f), 20, 6, 6));
        for (int i = 0; i < 3; ++i) textured(plan, t.soft.get(), 3, rect(8, 8, 48, 48));
        plan.flush(r);
    };
    std::vector<std::vector<std::string>> frames;
    for (int f = 0; f < 5; ++f) {
        Recorder r;
        frame(r, f);
        frames.push_back(r.lines);
    }
    // Two frames alike before anything is kept; the third draws the still
    // layers, copies them, and draws the sparkle's boxes again over it.
    EXPECT_EQ(frames[0], (std::vector<std::string>{"T1 1", "T2 1", "T3 3"}));
    // (No clear there: the opaque background paints it first.)
    EXPECT_EQ(frames[2], (std::vector<std::string>{"T1 1", "T3 3", "copy", "T1 1 @6,20-12,26", "T2 1",
                                                   "T3 3 @6,20-12,26"}));
    // Then the copy and, inside the box of where it was and is, the layers
    // (the sparkle, wholly inside it, needs no scissor).
    EXPECT_EQ(frames[4], (std::vector<std::string>{"kept 1", "T1 1 @8,20-14,26", "T2 1", "T3 3 @8,20-14,26"}));
    EXPECT_GT(plan.keptLayers(), 0u);

    // A back-end that cannot keep a picture draws every layer, every frame.
    Recorder refusing;
    refusing.keeps = false;
    frame(refusing, 5);
    EXPECT_EQ(refusing.lines, (std::vector<std::string>{"T1 1", "T2 1", "T3 3"}));
}

// A window that keeps its pixels: a frame draws only the boxes that differ
// from what it kept (cleared there first), a frame where nothing changed
// draws nothing, and a render target's picture is drawn again every frame.
TEST(FramePlan, AWindowThatKeepsItsPixelsIsDrawnOnlyWhereSomethingChanged) {
    Pictures t;
    FramePlan plan;
    auto frame = [&](int sparkleX, bool withTarget, int age = 1) {
        Recorder r;
        r.target = 9;
        beginOn(plan, kAll, {0.2f, 0.1f, 0.3f, 1}, age);
        textured(plan, t.soft.get(), 1, rect(0, 0, 64, 64));
        textured(plan, t.soft.get(), 2, rect(float(sparkleX), 20, 6, 6));
        if (withTarget) textured(plan, t.soft.get(), 9, rect(40, 40, 8, 8));
        plan.finishFrame(r);
        return std::make_pair(r.lines, plan.stats().redrawnPixels);
    };
    using Lines = std::vector<std::string>;
    // Nothing kept yet: all of it, over the back-end's clear.
    EXPECT_FALSE(plan.drawsOnKeptPixels());
    EXPECT_EQ(frame(4, false), std::make_pair(Lines{"T1 1", "T2 1"}, std::uint64_t(64 * 64)));
    EXPECT_EQ(frame(4, false), std::make_pair(Lines{}, std::uint64_t(0)));
    // The sparkle moved by one pixel: the box of where it was and is.
    EXPECT_EQ(frame(5, false),
              std::make_pair(Lines{"clear 1", "T1 1 @4,20-11,26", "T2 1"}, std::uint64_t(7 * 6)));
    frame(5, true);
    EXPECT_EQ(frame(5, true), std::make_pair(Lines{"clear 1", "T1 1 @40,40-48,48", "T9 1"}, std::uint64_t(8 * 8)));
    // Pixels of two frames ago: what changed since then.
    EXPECT_EQ(frame(5, true, 2).first, (Lines{"clear 1", "T1 1 @40,40-48,48", "T9 1"}));
    // Two boxes so near that one round both costs less than a draw more.
    EXPECT_EQ(frame(4, false, 3).first, (Lines{"clear 1", "T1 1 @4,20-48,48", "T2 1"}));
    // Pixels not kept: all of it.
    EXPECT_EQ(frame(4, false, 0).first, (Lines{"T1 1", "T2 1"}));
}

// A quad under a later opaque one shows none of its pixels: moved while
// under it, it changes nothing; moved out, only where it now shows; moved
// back, only where it showed.
TEST(FramePlan, AQuadHiddenInAFrameAddsNoChangedBoxForIt) {
    Pictures t;
    FramePlan plan;
    auto frame = [&](float sparkleX) {
        Recorder r;
        beginOn(plan, kAll, {0.2f, 0.1f, 0.3f, 1}, 1);
        textured(plan, t.soft.get(), 1, rect(0, 0, 64, 64));
        textured(plan, t.soft.get(), 2, rect(sparkleX, 20, 6, 6));
        textured(plan, t.opaque.get(), 3, rect(20, 16, 24, 24));  // the cover
        plan.finishFrame(r);
        return std::make_pair(r.lines, plan.stats().redrawnPixels);
    };
    using Lines = std::vector<std::string>;
    frame(24);
    EXPECT_EQ(frame(25), std::make_pair(Lines{}, std::uint64_t(0)));
    EXPECT_EQ(frame(50), std::make_pair(Lines{"clear 1", "T1 1 @50,20-56,26", "T2 1"}, std::uint64_t(6 * 6)));
    EXPECT_EQ(frame(26), std::make_pair(Lines{"clear 1", "T1 1 @50,20-56,26"}, std::uint64_t(6 * 6)));
    // Without occlusion the plan knows nothing hidden: where it was and is.
    beginOn(plan, kAll.without(RenderStage::Occlude), {0.2f, 0.1f, 0.3f, 1}, 1);
    plan.finishFrame(*std::make_unique<Recorder>());
    Recorder r;
    beginOn(plan, kAll.without(RenderStage::Occlude), {0.2f, 0.1f, 0.3f, 1}, 1);
    textured(plan, t.soft.get(), 1, rect(0, 0, 64, 64));
    textured(plan, t.soft.get(), 2, rect(27, 20, 6, 6));
    textured(plan, t.opaque.get(), 3, rect(20, 16, 24, 24));
    plan.finishFrame(r);
    EXPECT_GT(plan.stats().redrawnPixels, 0u);
}

// Boxes drawn again by what they cost: a draw call for each layer that
// crosses a box (the background here) against the pixels a merged box adds.
// Sparkles on a large window, each moved by a pixel: near ones share a box,
// far ones keep their own, many make the tiles they touch; the sparkles in
// all the boxes are one draw.
struct Merge {
    const char* name;
    std::vector<std::pair<float, float>> sparkles;
    std::uint32_t boxes;
};
void PrintTo(const Merge& c, std::ostream* os) { *os << c.name; }
class Merging : public ::testing::TestWithParam<Merge> {};

TEST_P(Merging, BoxesCostingLessTogetherAreOne) {
    const Merge& c = GetParam();
    constexpr int kLarge = 1024;
    Pictures t;
    FramePlan plan;
    Recorder r;
    for (float shift : {0.0f, 1.0f}) {
        beginOn(plan, kAll.without(RenderStage::Retain), {0.2f, 0.1f, 0.3f, 1}, 1, kLarge);
        textured(plan, t.soft.get(), 1, rect(0, 0, kLarge, kLarge));
        for (auto [x, y] : c.sparkles) textured(plan, t.soft.get(), 2, rect(x + shift, y, 6, 6));
        plan.finishFrame(r);
    }
    EXPECT_EQ(plan.stats().redrawnBoxes, c.boxes);
    EXPECT_EQ(plan.stats().drawCalls, c.boxes + 1);  // the background in each box, the sparkles at once
    EXPECT_EQ(r.lines.back(), "T2 " + std::to_string(c.sparkles.size()));
}

std::vector<std::pair<float, float>> grid(int n, float step) {
    std::vector<std::pair<float, float>> out;
    for (int i = 0; i < n * n; ++i) out.push_back({20 + float(i % n) * step, 20 + float(i / n) * step});
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    FramePlan, Merging,
    ::testing::Values(Merge{"NearOnesShareOneBox", {{100, 100}, {120, 110}}, 1},
                      Merge{"FarOnesKeepTheirOwn", {{100, 100}, {700, 800}}, 2},
                      Merge{"ARowOfNearOnesIsOneBox", {{100, 100}, {130, 100}, {160, 100}, {190, 100}, {220, 100}}, 1},
                      Merge{"AGridOfFarOnesKeepsTheirOwn", grid(4, 250), 16},
                      Merge{"ManyMakeTheTilesTheyTouch", grid(10, 100), 36}),
    [](const auto& info) { return std::string(info.param.name); });

// The window's first layers, unblended, once they stay the same, are drawn
// on their own into the kept picture; the boxes drawn again copy them from
// there, texel for pixel, in one draw, instead of a draw of each in each box.
// When they change, the boxes draw them again.
TEST(FramePlan, BoxesDrawnAgainCopyTheStillFirstLayersFromTheKeptPicture) {
    constexpr int kLarge = 1024;
    Pictures t;
    FramePlan plan;
    auto frame = [&](float shift, float backgroundX = 0) {
        Recorder r;
        beginOn(plan, kAll, {0.2f, 0.1f, 0.3f, 1}, 1, kLarge);
        textured(plan, t.opaque.get(), 1, rect(backgroundX, 0, kLarge, kLarge), BlendFunc::OPAQUE);
        for (auto [x, y] : {std::pair{100.0f, 100.0f}, {700.0f, 800.0f}, {100.0f, 800.0f}, {700.0f, 100.0f}})
            textured(plan, t.soft.get(), 2, rect(x + shift, y, 40, 40));
        plan.finishFrame(r);
        return r.lines;
    };
    using Lines = std::vector<std::string>;
    frame(0);
    EXPECT_EQ(frame(1), (Lines{"into kept", "T1 opaque 1", "out of kept", "kept 4", "T2 4"}));
    EXPECT_EQ(frame(2), (Lines{"kept 4", "T2 4"}));
    EXPECT_EQ(frame(3), (Lines{"kept 4", "T2 4"}));
    // The background moved: all of it again, and no copy for a while.
    frame(3, 1);
    EXPECT_EQ(frame(4, 1), (Lines{"clear 4", "T1 opaque 1 @103,100-144,140", "T1 opaque 1 @703,800-744,840",
                                  "T1 opaque 1 @103,800-144,840", "T1 opaque 1 @703,100-744,140", "T2 4"}));
}

// Stages by name: one added later is off in none(), on by default.
TEST(RenderOptions, StagesAreSwitchedByName) {
    EXPECT_EQ(RenderOptions::none().describe(), "none");
    for (RenderStage s : kRenderStages) {
        EXPECT_FALSE(RenderOptions::none().has(s));
        EXPECT_TRUE(RenderOptions().has(s));
        EXPECT_EQ(RenderOptions::only({s}), RenderOptions::none().with(s));
        EXPECT_FALSE(RenderOptions().without(s).has(s));
    }
    RenderOptions every = RenderOptions::none();
    for (RenderStage s : kRenderStages) every.set(s, true);
    EXPECT_EQ(every, RenderOptions());
}

}  // namespace
