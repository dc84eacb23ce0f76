// A window's account of frames and swaps: the pixels' age in frames from
// what the surface says in swaps, and what a swap must show.
#include "engine/render/gl/SwapLedger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

using Kind = GLContext::FrameChange::Kind;
using Memory = SwapLedger::Memory;

GLContext::FrameChange boxes(std::vector<PixelBox> b) { return {Kind::Boxes, std::move(b)}; }
GLContext::FrameChange nothing() { return {Kind::Nothing, {}}; }
GLContext::FrameChange all() { return {}; }

// A step: the surface's buffer age when the frame begins, the frame's
// change, whether a swap follows; then the age the renderer is told and
// what the swap shows ('-' when none follows or it is left out).
struct Step {
    int swapsAgo;
    GLContext::FrameChange change;
    bool swap;
    int age;
    char shows;  // 'A' all, 'B' boxes, 'N' left out, '-' no swap
};

struct Case {
    std::string name;
    Memory memory;
    std::vector<Step> steps;
};

constexpr int kOld = SwapLedger::kOlderThanAny;

TEST(SwapLedger, AgesAreCountedInFramesAndSwapsShowWhatTheFramesChanged) {
    const PixelBox b{1, 2, 3, 4};
    const std::vector<Case> cases = {
        {"buffer age: double buffered, a swap every frame",
         Memory::Age,
         {{0, all(), true, kOld, 'A'}, {0, boxes({b}), true, kOld, 'B'}, {2, boxes({b}), true, 2, 'B'},
          {2, nothing(), true, 2, 'N'},  // left out: its pixels stay in the buffer drawn on
          {2, nothing(), true, 1, 'N'},
          {2, boxes({b}), true, 1, 'B'},
          {2, boxes({b}), true, 4, 'B'}}},  // the buffer last shown three frames ago
        {"buffer age older than the swaps it knows",
         Memory::Age,
         {{0, all(), true, kOld, 'A'}, {3, boxes({b}), true, kOld, 'B'}, {3, boxes({b}), true, kOld, 'B'},
          {3, boxes({b}), true, 3, 'B'}}},
        {"preserved: always the frame before",
         Memory::Preserved,
         {{0, all(), true, kOld, 'A'}, {0, nothing(), true, 1, 'N'}, {0, boxes({b}), true, 1, 'B'}}},
        {"two frames a swap: the first one's change is shown though the second changed nothing",
         Memory::Preserved,
         {{0, all(), true, kOld, 'A'}, {0, boxes({b}), false, 1, '-'}, {0, nothing(), true, 1, 'B'},
          {0, nothing(), false, 1, '-'}, {0, nothing(), true, 1, 'N'}, {0, all(), false, 1, '-'},
          {0, boxes({b}), true, 1, 'A'}}},
        {"not kept", Memory::None, {{0, all(), true, 0, 'A'}, {0, nothing(), true, 0, 'N'}}},
    };
    for (const Case& c : cases) {
        SwapLedger ledger;
        int n = 0;
        for (const Step& s : c.steps) {
            const std::string at = c.name + ", step " + std::to_string(n++);
            EXPECT_EQ(ledger.frameBegins(c.memory, s.swapsAgo, false), s.age) << at;
            ledger.frameChanged(s.change);
            if (!s.swap) {
                EXPECT_EQ(s.shows, '-') << at;
                continue;
            }
            const GLContext::FrameChange shown = ledger.swapDue();
            const char kind = shown.kind == Kind::All ? 'A' : shown.kind == Kind::Boxes ? 'B' : 'N';
            EXPECT_EQ(kind, s.shows) << at;
            if (kind != 'N') ledger.swapped();
        }
    }
}

TEST(SwapLedger, AResizeOrAnExposureShowsAllOfIt) {
    SwapLedger ledger;
    ledger.frameBegins(Memory::Preserved, 0, false);
    ledger.frameChanged(all());
    ledger.swapDue();
    ledger.swapped();
    EXPECT_EQ(ledger.frameBegins(Memory::Preserved, 0, true), SwapLedger::kOlderThanAny);  // resized: drawn whole
    ledger.frameChanged(all());
    ledger.swapDue();
    ledger.swapped();
    EXPECT_EQ(ledger.frameBegins(Memory::Preserved, 0, false), 1);
    ledger.exposed();
    EXPECT_FALSE(ledger.frameChanged(nothing()));  // the swap will be made
    EXPECT_EQ(ledger.swapDue().kind, Kind::All);
    ledger.swapped();
    // Boxes of several frames before one swap add up.
    ledger.frameBegins(Memory::Preserved, 0, false);
    ledger.frameChanged(boxes({{0, 0, 1, 1}}));
    ledger.frameBegins(Memory::Preserved, 0, false);
    ledger.frameChanged(boxes({{5, 5, 6, 6}}));
    EXPECT_EQ(ledger.swapDue().boxes.size(), 2u);
    ledger.swapped();
    // A swap with no frame since (a platform that swaps on its own): the
    // buffer that comes back is of no known frame.
    ledger.swapDue();
    ledger.swapped();
    EXPECT_EQ(ledger.frameBegins(Memory::Age, 2, false), SwapLedger::kOlderThanAny);
}

}  // namespace
