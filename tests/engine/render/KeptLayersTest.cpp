// What is kept of a screen's still layers and where a frame is drawn again:
// a picture only of what stayed the same for frames and is worth a copy;
// every moved, new or vanished quad's pixels inside disjoint boxes; nothing
// reused on another size, clear colour or after a change the quads cannot
// show.
#include <gtest/gtest.h>

#include "engine/render/KeptLayers.h"

using namespace engine;

namespace {

constexpr int kW = 400, kH = 400;

KeptEntry entry(std::uintptr_t texture, int x, int y, int w, int h, bool opaque = false) {
    KeptEntry e;
    e.texture = texture;
    auto v = [&](float px, float py) { return Vertex{px, py, {255, 255, 255, 255}, 0, 0}; };
    e.quad = {v(float(x), float(y)), v(float(x + w), float(y)), v(float(x), float(y + h)), v(float(x + w), float(y + h))};
    e.touched = {x, y, x + w, y + h};
    e.fill = std::uint64_t(e.touched.area()) * (opaque ? 1 : 2);
    e.blend = opaque ? BlendFunc::OPAQUE : BlendFunc::PREMULTIPLIED;
    e.coversSurface = opaque && e.touched.contains({0, 0, kW, kH});
    return e;
}

// A background, a small thing at x, a translucent picture over most of the
// screen and a small one: what moves is under what stays.
std::vector<KeptEntry> screen(int moverX) {
    return {entry(1, 0, 0, kW, kH, true), entry(3, moverX, 40, 6, 6), entry(2, 40, 40, 320, 320),
            entry(5, 300, 300, 8, 8)};
}

const KeptSurface kWindow{kW, kH, float(kW), float(kH), {0, 0, 0, 1}, true};

TEST(KeptLayers, KeepsWhatStayedAndRedrawsOnlyWhereSomethingMoved) {
    KeptLayers kept;
    // The same for two frames before it is kept: nothing before.
    for (int frame = 0; frame < 2; ++frame) {
        const auto& p = kept.plan(screen(20 + frame), kWindow, true);
        EXPECT_FALSE(p.build || p.reuse) << frame;
    }
    const auto& built = kept.plan(screen(22), kWindow, true);
    ASSERT_TRUE(built.build && built.reuse);
    EXPECT_EQ(built.kept, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(built.dirty, (std::vector<PixelBox>{{22, 40, 28, 46}}));
    EXPECT_EQ(kept.keptEntries(), 3u);
    // Later frames copy it and draw only the moved thing's box again.
    const auto& next = kept.plan(screen(30), kWindow, true);
    EXPECT_FALSE(next.build);
    ASSERT_TRUE(next.reuse);
    EXPECT_EQ(next.dirty, (std::vector<PixelBox>{{30, 40, 36, 46}}));
    // A kept quad that is gone, and a new one over the mover, are drawn
    // again where they were and are; boxes that overlap become one, so each
    // pixel is drawn again once.
    auto changed = screen(30);
    changed.erase(changed.begin() + 3);
    changed.insert(changed.begin() + 2, entry(4, 33, 43, 10, 10));
    const auto& gone = kept.plan(changed, kWindow, true);
    ASSERT_TRUE(gone.reuse);
    EXPECT_EQ(gone.dirty, (std::vector<PixelBox>{{30, 40, 43, 53}, {300, 300, 308, 308}}));
    // What changes over all the kept layers (an overlay fading out) is drawn
    // over the copy: no box.
    auto faded = screen(30);
    const std::size_t top = faded.size();
    for (int frame = 0; frame < 3; ++frame) {
        faded.resize(top);
        faded.push_back(entry(8, 0, 0, kW, kH));
        faded.back().quad.bl.color.a = static_cast<std::uint8_t>(200 - frame * 50);
        kept.plan(faded, kWindow, true);
    }
    const auto& fading = kept.plan(faded, kWindow, true);
    ASSERT_TRUE(fading.reuse);
    EXPECT_EQ(fading.tail, top);
    EXPECT_EQ(fading.dirty, (std::vector<PixelBox>{{30, 40, 36, 46}}));
}

TEST(KeptLayers, NothingKeptThatIsNotWorthACopyOrDoesNotStay) {
    struct Case {
        const char* name;
        std::vector<KeptEntry> (*frame)(int);
    };
    const Case cases[] = {
        // One opaque picture costs what its copy would.
        {"just a background", [](int) { return std::vector<KeptEntry>{entry(1, 0, 0, kW, kH, true)}; }},
        // What moves covers most of the screen.
        {"a big mover", [](int f) {
             return std::vector<KeptEntry>{entry(1, 0, 0, kW, kH, true), entry(3, f % 2, 0, 240, 360),
                                           entry(2, 0, 0, kW, kH)};
         }},
        // A uniform changing each frame makes its quad a mover.
        {"a changing program", [](int f) {
             auto e = screen(20);
             e[2].programVersion = std::uint64_t(f);
             return e;
         }},
    };
    for (const Case& c : cases) {
        KeptLayers kept;
        for (int frame = 0; frame < 6; ++frame) {
            const auto& p = kept.plan(c.frame(frame), kWindow, true);
            EXPECT_FALSE(p.build || p.reuse) << c.name << " frame " << frame;
        }
    }
}

TEST(KeptLayers, OtherSurfacesOnlyReuseWhatFitsThem) {
    KeptLayers kept;
    for (int frame = 0; frame < 3; ++frame) kept.plan(screen(20), kWindow, true);
    ASSERT_EQ(kept.keptEntries(), 4u);  // nothing moved
    // A capture of the same screen at the same size: the picture, the mover's box.
    KeptSurface capture = kWindow;
    capture.clear = {0, 0, 0, 0};  // the opaque background hides the clear colour
    EXPECT_TRUE(kept.plan(screen(20), capture, false).reuse);
    KeptSurface other = kWindow;
    other.width = 50;
    EXPECT_FALSE(kept.plan(screen(20), other, false).reuse);
    // It learns nothing from them: the window's picture is still there.
    EXPECT_EQ(kept.keptEntries(), 4u);
    // Under a cover over everything the copy is not worth drawing.
    auto covered = screen(20);
    covered.push_back(entry(9, 0, 0, kW, kH, true));
    EXPECT_FALSE(kept.plan(covered, capture, false).reuse);
    // Without the opaque background, the clear colour shows: it must match.
    KeptLayers bare;
    auto noBackground = [](int) {
        return std::vector<KeptEntry>{entry(2, 0, 0, kW, kH), entry(3, 20, 20, 360, 360), entry(5, 1, 1, 3, 3)};
    };
    for (int frame = 0; frame < 3; ++frame) bare.plan(noBackground(frame), kWindow, true);
    ASSERT_GT(bare.keptEntries(), 0u);
    EXPECT_FALSE(bare.plan(noBackground(3), capture, false).reuse);
    EXPECT_TRUE(bare.plan(noBackground(3), kWindow, false).reuse);
    // Forgotten (a picture's pixels changed under its name): nothing reused.
    bare.forget();
    EXPECT_FALSE(bare.plan(noBackground(3), kWindow, true).reuse);
}

// A screen kept, then another whose own opaque background comes first (a
// loading picture gone, a studio left standing): none of the old picture is
// drawn, so it goes and the new screen is kept in its turn.
TEST(KeptLayers, AnotherScreenIsKeptOnceTheOldPictureIsNotDrawn) {
    KeptLayers kept;
    auto loading = std::vector<KeptEntry>{entry(20, 0, 0, kW, kH, true), entry(21, 100, 100, 200, 200)};
    for (int frame = 0; frame < 3; ++frame) kept.plan(loading, kWindow, true);
    ASSERT_EQ(kept.keptEntries(), 2u);
    const KeptLayers::Plan* p = nullptr;
    for (int frame = 0; frame < 4; ++frame) p = &kept.plan(screen(20), kWindow, true);
    EXPECT_TRUE(p->reuse);
    EXPECT_EQ(kept.keptEntries(), 4u);
}

// Making a picture again draws every still layer once more: worth it when
// the one kept leaves a large share to draw again each frame, not for a pick
// that changed one small picture.
TEST(KeptLayers, AUsablePictureIsMadeAgainOnlyWhenThatSparesMuch) {
    KeptLayers kept;
    auto withPick = [](KeptEntry pick) {
        return std::vector<KeptEntry>{entry(1, 0, 0, kW, kH, true), pick, entry(2, 40, 40, 320, 320)};
    };
    for (int frame = 0; frame < 3; ++frame) kept.plan(withPick(entry(10, 100, 100, 150, 150)), kWindow, true);
    ASSERT_EQ(kept.keptEntries(), 3u);
    for (int frame = 0; frame < 4; ++frame) {
        const auto& p = kept.plan(withPick(entry(11, 100, 100, 150, 150)), kWindow, true);
        EXPECT_TRUE(p.reuse && !p.build) << frame;
        EXPECT_EQ(p.dirty, (std::vector<PixelBox>{{100, 100, 250, 250}})) << frame;
    }
    bool made = false;
    for (int frame = 0; frame < 4; ++frame)
        made = kept.plan(withPick(entry(12, 50, 50, 220, 220)), kWindow, true).build || made;
    EXPECT_TRUE(made);
}

// Under a cover over the whole window (a loading picture) what stays beneath
// is drawn into the picture a few layers a frame while the frames draw the
// cover; the frame the cover goes copies it and draws again only what moved.
TEST(KeptLayers, WhatACoverHidesIsReadiedForWhenItGoes) {
    KeptLayers kept;
    auto covered = [](int f) {
        auto e = screen(20 + f);
        e.push_back(entry(30, 0, 0, kW, kH, true));
        e.push_back(entry(31, 100 + f, 100, 4, 4));  // a dot moving on the cover
        return e;
    };
    std::size_t drawn = 0;
    int frames = 0;
    for (int f = 0; f < 12; ++f) {
        const auto& p = kept.plan(covered(f), kWindow, true);
        EXPECT_FALSE(p.reuse) << f;
        if (!p.prepare) continue;
        ++frames;
        EXPECT_EQ(p.prepareFrom, drawn) << f;  // in order, each once
        EXPECT_GT(p.prepareTo, p.prepareFrom) << f;
        // The background, the translucent picture and the small one; not the mover.
        EXPECT_EQ(p.kept, (std::vector<bool>{true, false, true, true, false, false})) << f;
        drawn = p.prepareTo;
    }
    EXPECT_EQ(drawn, 3u);
    EXPECT_GT(frames, 1);  // not all in one frame
    const auto& shown = kept.plan(screen(40), kWindow, true);
    EXPECT_TRUE(shown.reuse && !shown.build && !shown.prepare);
    EXPECT_EQ(shown.dirty, (std::vector<PixelBox>{{40, 40, 46, 46}}));
    // A fading veil over the cover is too much moving over it: nothing readied.
    KeptLayers fading;
    for (int f = 0; f < 6; ++f) {
        auto e = covered(f);
        e.push_back(entry(32, 0, 0, kW, kH));
        e.back().quad.bl.color.a = static_cast<std::uint8_t>(40 * f);
        EXPECT_FALSE(fading.plan(e, kWindow, true).prepare) << f;
    }
}

TEST(KeptLayers, ManyMoversAreDrawnAgainInAFewDisjointBoxes) {
    KeptLayers kept;
    auto sparkles = [](int f) {
        auto e = screen(20);
        for (int i = 0; i < 40; ++i) e.insert(e.begin() + 1, entry(7, (i * 13 + f) % 95, (i * 29) % 95, 3, 3));
        return e;
    };
    const KeptLayers::Plan* p = nullptr;
    for (int frame = 0; frame < 4; ++frame) p = &kept.plan(sparkles(frame), kWindow, true);
    ASSERT_TRUE(p->reuse);
    EXPECT_LE(p->dirty.size(), KeptLayers::kMaxDirty);
    for (std::size_t i = 0; i < p->dirty.size(); ++i)
        for (std::size_t j = i + 1; j < p->dirty.size(); ++j) EXPECT_TRUE(p->dirty[i].intersect(p->dirty[j]).empty());
    // Every sparkle's pixels are inside a box.
    for (const KeptEntry& e : sparkles(3)) {
        if (e.texture != 7) continue;
        bool inside = false;
        for (const PixelBox& b : p->dirty) inside = inside || b.contains(e.touched);
        EXPECT_TRUE(inside);
    }
}

}  // namespace
