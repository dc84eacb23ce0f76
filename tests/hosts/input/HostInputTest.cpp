// What every front end hands the hosts, without any front end: the clock's
// one catch-up rule, the game's upright frame in a surface, touches moved
// into it (and those outside it reaching nothing), the back key once a press.
#include <gtest/gtest.h>

#include <vector>

#include "hosts/BackKey.h"
#include "hosts/FrameClock.h"
#include "hosts/Touches.h"
#include "hosts/UprightFrame.h"

using hosts::FrameClock;
using hosts::FrameRect;
using Phase = engine::EventTouch::Phase;

namespace {
constexpr double kStep = FrameClock::kStep;

// The steps each report runs, for reports at the given times.
std::vector<int> stepsAt(const std::vector<double>& times) {
    FrameClock clock;
    std::vector<int> steps;
    for (double t : times) steps.push_back(clock.advance(t));
    return steps;
}

int totalSteps(int reportsPerSecond) {
    FrameClock clock;
    int total = 0;
    for (int i = 0; i <= reportsPerSecond; ++i) total += clock.advance(100 + double(i) / reportsPerSecond);
    return total;
}
}  // namespace

TEST(FrameClockRule, WholeStepsAtMostTwoAReportAndAStallIsNotMadeUp) {
    struct Case {
        const char* what;
        std::vector<double> times;
        std::vector<int> steps;
    } const cases[] = {
        {"the first report draws at once", {5.0}, {1}},
        {"a step a report at 60 Hz", {5.0, 5 + kStep, 5 + 2 * kStep}, {1, 1, 1}},
        {"a report a hair early still counts", {0, kStep * 0.9995}, {1, 1}},
        {"half a step waits for the other half", {0, kStep / 2, kStep}, {1, 0, 1}},
        {"two steps owed: both", {0, 2 * kStep}, {1, 2}},
        {"a stall runs two steps, then one a report: the rest is dropped",
         {0, 1.0, 1.0 + kStep, 1.0 + 2 * kStep}, {1, 2, 1, 1}},
        {"time that goes back is no time", {10, 9, 9 + kStep / 2, 9 + kStep}, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(stepsAt(c.times), c.steps) << c.what;
}

TEST(FrameClockRule, GameTimeKeepsToTheWallClockAtAnyReportRate) {
    // A second of reports: the first report's step, then 60.
    EXPECT_EQ(totalSteps(60), 61);
    EXPECT_EQ(totalSteps(120), 61);  // a 120 Hz display: a step every other report
    EXPECT_EQ(totalSteps(30), 61);   // 30 Hz: two a report
    EXPECT_EQ(totalSteps(10), 21);   // slower than 30 Hz: the game slows, never jumps
}

TEST(FrameClockRule, ARestartMakesTheTimeAwayNoGameTime) {
    FrameClock clock;
    EXPECT_EQ(clock.advance(0), 1);
    EXPECT_EQ(clock.advance(kStep / 2), 0);
    clock.restart();
    EXPECT_EQ(clock.advance(600), 1);  // ten minutes away: one step, as at a start
    EXPECT_EQ(clock.advance(600 + kStep / 2), 0);
    EXPECT_EQ(clock.advance(600 + kStep), 1);
    EXPECT_NEAR(clock.untilNextStep(), kStep, 1e-9);
}

TEST(UprightFrameRule, TheLargestCentredThreeByFourInWholePixels) {
    struct Case {
        int w, h;
        FrameRect frame;
    } const cases[] = {
        {768, 1024, {0, 0, 768, 1024}},     // already upright 3:4: all of it
        {1024, 768, {224, 0, 576, 768}},    // sideways: bands left and right
        {1080, 1920, {0, 240, 1080, 1440}}, // a tall phone: bands above and below
        {1001, 1000, {125, 0, 750, 1000}},  // odd sizes round down, never leave the surface
        {3, 4, {0, 0, 3, 4}},
        {1, 1, {0, 0, 1, 1}},
        {0, 500, {}},
        {500, -1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(hosts::UprightFrame(c.w, c.h), c.frame) << c.w << "x" << c.h;
}

TEST(HostTouches, MovedIntoTheFrameAndThoseBegunOutsideReachNothing) {
    hosts::Touches touches;
    touches.setFrame(hosts::UprightFrame(1024, 768));  // x 224..800
    // Inside: moved by the band; followed outside until it ends.
    auto began = touches.accept(hosts::kTouchBegan, 0, 300, 100);
    ASSERT_TRUE(began);
    EXPECT_EQ(began->phase, Phase::BEGAN);
    EXPECT_EQ(began->view, engine::Vec2(76, 100));
    auto moved = touches.accept(hosts::kTouchMoved, 0, 900, 100);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->view, engine::Vec2(676, 100));
    auto ended = touches.accept(hosts::kTouchEnded, 0, 900, 120);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->phase, Phase::ENDED);
    EXPECT_FALSE(touches.accept(hosts::kTouchMoved, 0, 300, 100));  // over: nothing more

    // Begun in a band (or on its far edge): neither it nor its moves or end reach the game.
    EXPECT_FALSE(touches.accept(hosts::kTouchBegan, 1, 100, 100));
    EXPECT_FALSE(touches.accept(hosts::kTouchMoved, 1, 400, 100));
    EXPECT_FALSE(touches.accept(hosts::kTouchEnded, 1, 400, 100));
    EXPECT_FALSE(touches.accept(hosts::kTouchBegan, 2, 800, 100));
    EXPECT_TRUE(touches.accept(hosts::kTouchBegan, 3, 224, 0));

    // Two fingers keep their ids; a cancel ends one; unknown phases are dropped.
    auto second = touches.accept(hosts::kTouchBegan, 4, 500, 700);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->id, 4);
    auto cancelled = touches.accept(hosts::kTouchCancelled, 3, 230, 5);
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->phase, Phase::CANCELLED);
    EXPECT_FALSE(touches.accept(4, 4, 500, 700));
    EXPECT_FALSE(touches.accept(-1, 4, 500, 700));
    touches.clear();  // the game started over
    EXPECT_FALSE(touches.accept(hosts::kTouchEnded, 4, 500, 700));
}

TEST(HostBackKey, OncePerPressOnReleaseWhateverTheKeyboardSends) {
    struct Case {
        const char* what;
        const char* events;  // d: down, r: auto-repeat, u: up, f: the focus went
        int heard;
    } const cases[] = {
        {"a press", "du", 1},
        {"held with auto-repeat", "drrrru", 1},
        {"two presses", "dudu", 2},
        {"a release without its press", "u", 0},
        {"a second release", "duu", 1},
        {"an auto-repeat alone", "rru", 0},
        {"held while the focus went", "dfu", 0},
    };
    for (const Case& c : cases) {
        hosts::BackKey key;
        int heard = 0;
        for (const char* e = c.events; *e; ++e) {
            if (*e == 'd') key.down();
            if (*e == 'r') key.down(true);
            if (*e == 'f') key.forget();
            if (*e == 'u') heard += key.up();
        }
        EXPECT_EQ(heard, c.heard) << c.what;
    }
}
