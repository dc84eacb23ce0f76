// When actions step and finish: frame counts at 60 Hz float deltas, order of
// children inside composites, periods of repeats.
#include <functional>
#include <string>
#include <vector>

#include "ActionFixture.h"

namespace actions_test {
namespace {

using namespace engine;

struct FinishCase {
    const char* name;
    // Parameters are built when the suite is registered, before any fixture and its director
    // exist, so the case keeps a function and the action is created inside the test.
    std::function<Action*()> make;
    int frames;  // the update in which it finishes, counting from the first after runAction
    float dt = kFrame;
};

class FinishFrame : public ActionFixture, public ::testing::WithParamInterface<FinishCase> {};

// Sums of float frame deltas meet durations exactly: done in update N, not N-1 or N+1.
TEST_P(FinishFrame, IsDoneInExactlyTheExpectedUpdate) {
    Node* node = addNode();
    node->runAction(GetParam().make());
    // For cases of one frame this steps nothing: even an action without duration counts as running
    // until the first update after runAction.
    frames(GetParam().frames - 1, GetParam().dt);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "finished early";
    frames(1, GetParam().dt);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "not finished";
}

// The last argument names each test after its case. Such names must be unique and may not contain
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Actions, FinishFrame,
    ::testing::Values(
        FinishCase{"MoveTo1s", [] { return MoveTo::create(1, Vec2(100, 50)); }, 60},
        FinishCase{"Delay11s", [] { return DelayTime::create(11); }, 660},
        // A float sum of the deltas would fall short by 7e-4 s here.
        FinishCase{"Delay60s", [] { return DelayTime::create(60); }, 3600},
        // 50 × 0.02f is 2e-8 short of 1: met within the tolerance.
        FinishCase{"MoveTo1sAt50Hz", [] { return MoveTo::create(1, Vec2(100, 50)); }, 50, 0.02f},
        FinishCase{"ZeroDurationMove", [] { return MoveBy::create(0, Vec2(5, 5)); }, 1},
        FinishCase{"Instant", [] { return Show::create(); }, 1},
        FinishCase{"EmptySequence", [] { return Sequence::createWithVector({}); }, 1},
        FinishCase{"SequenceOfQuarters",
                   [] {
                       // The instant adds no time: 0.25 + 0 + 0.25 + 0.5 = 1 s, or 60 frames.
                       return Sequence::create(DelayTime::create(0.25f), CallFunc::create([] {}),
                                               DelayTime::create(0.25f), DelayTime::create(0.5f));
                   },
                   60},
        FinishCase{"SpawnTakesTheLongest",
                   [] { return Spawn::create(DelayTime::create(0.5f), MoveBy::create(1, Vec2(1, 0))); }, 60},
        FinishCase{"RepeatQuarterFourTimes", [] { return Repeat::create(DelayTime::create(0.25f), 4); }, 60},
        FinishCase{"EasedMove", [] { return EaseInOut::create(MoveBy::create(1, Vec2(10, 0)), 2); }, 60},
        FinishCase{"Nested",
                   [] {
                       // The spawn lasts as long as its longer child, 0.2 + 0.3 = 0.5 s, and two
                       // rounds make 60 frames. The easing bends progress but not the duration.
                       return Repeat::create(
                           Spawn::create(DelayTime::create(0.1f),
                                         Sequence::create(DelayTime::create(0.2f), CallFunc::create([] {}),
                                                          EaseIn::create(DelayTime::create(0.3f), 3))),
                           2);
                   },
                   60}),
    [](const auto& info) { return std::string(info.param.name); });

class Timing : public ActionFixture {};

TEST_F(Timing, FirstStepAddsTheFrameDeltaAndLastStepLandsOnTheEnd) {
    Node* node = addNode();
    node->runAction(MoveTo::create(1, Vec2(60, 30)));
    frames(1);
    EXPECT_NEAR(node->getPositionX(), 1.0f, 1e-4f);
    // Update 59 is still short of the end; update 60 must hit it exactly, without tolerance.
    frames(58);
    EXPECT_LT(node->getPositionX(), 60.0f);
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(60, 30));
}

// Each child completes exactly once when the time reaches it; a large step
// completes several children in order.
TEST_F(Timing, SequenceRunsInstantsAndZeroLengthChildrenOnceWhenTimeReachesThem) {
    std::vector<std::string> calls;
    Node* node = addNode();
    // The inner lambda outlives this call, so it copies the pointer `what`; `calls` is a local of
    // the test and is safe to refer to while the test runs.
    auto mark = [&](const char* what) { return CallFunc::create([&calls, what] { calls.push_back(what); }); };
    node->runAction(Sequence::create(mark("a"), DelayTime::create(0.5f), mark("b"), MoveBy::create(0, Vec2(7, 0)),
                                     mark("c"), DelayTime::create(0.5f), mark("d")));
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    // 29 frames in all, one short of the 0.5 s at which "b" is due.
    frames(28);
    EXPECT_EQ(calls.size(), 1u);
    // Update 30 ends the delay and runs everything up to the next delay: "b", the zero-length
    // move, then "c".
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(node->getPositionX(), 7.0f);
    frames(29);
    EXPECT_EQ(calls.size(), 3u);
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "d"}));
    frames(5);
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(Timing, LargeStepCompletesSeveralChildrenInOrder) {
    std::vector<std::string> calls;
    Node* node = addNode();
    auto mark = [&](const char* what) {
        return CallFunc::create([&calls, node, what] {
            // Records where the node stands at the moment of the call. "one@1" shows that the
            // first move was complete and the second had not yet begun, though both fall in the
            // same step.
            calls.push_back(std::string(what) + "@" + std::to_string(static_cast<int>(node->getPositionX())));
        });
    };
    node->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(1, 0)), mark("one"), MoveBy::create(0.1f, Vec2(10, 0)),
                                     mark("two"), DelayTime::create(1), mark("three")));
    // The sequence lasts 1.2 s. The first step, to 0.5 s, completes both moves and is 0.3 s into
    // the delay; the second reaches 1.0 s and completes nothing; the third passes the end.
    frames(1, 0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"one@1", "two@11"}));
    frames(1, 0.5f);
    EXPECT_EQ(calls.size(), 2u);
    frames(1, 0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"one@1", "two@11", "three@11"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Timing, RepeatRunsTheInnerActionTheGivenNumberOfTimes) {
    int count = 0;
    Node* node = addNode();
    node->runAction(Repeat::create(Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)), CallFunc::create([&] { ++count; })), 3));
    // The inner action takes no time, so both rounds happen in the first update, giving 200. The
    // step of 100 keeps them apart from the other repeat's count.
    node->runAction(Repeat::create(CallFunc::create([&] { count += 100; }), 2));
    frames(1);
    EXPECT_EQ(count, 200);
    // 45 frames are 0.75 s, three rounds of 0.25 s. The 30 frames after that show that no fourth
    // round starts.
    frames(44);
    EXPECT_EQ(count, 203);
    EXPECT_EQ(node->getPositionX(), 30.0f);
    frames(30);
    EXPECT_EQ(count, 203);
}

struct PeriodCase {
    const char* name;
    float period;
    float dt;
    int frames;
    int expectedCalls;
    // Pins the last call to the final frame: a total that is right but reached a frame early would
    // fail here.
    int callsOneFrameEarlier;
};

class RepeatForeverPeriod : public ActionFixture, public ::testing::WithParamInterface<PeriodCase> {};

// The overshoot past each cycle's end is carried into the next cycle.
TEST_P(RepeatForeverPeriod, FiresOncePerPeriodWithoutDrift) {
    const PeriodCase& c = GetParam();
    int calls = 0;
    Node* node = addNode();
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(c.period), CallFunc::create([&] { ++calls; }))));
    frames(c.frames - 1, c.dt);
    EXPECT_EQ(calls, c.callsOneFrameEarlier);
    frames(1, c.dt);
    EXPECT_EQ(calls, c.expectedCalls);
    // A repeat without end stays registered however many cycles have passed.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// Expected calls are elapsed time over period, rounded down: 660 frames are 11 s, and 11 / 1.1 =
// 10. With 0.025 s, 60 frames give 60 / 1.5 = 40 and 59 give 39; dropping the overshoot would fire
// every second frame, just 30 times. In the last case each 0.1 s step holds four cycles, so two
// steps make 8 calls and three make 12.
INSTANTIATE_TEST_SUITE_P(Actions, RepeatForeverPeriod,
                         ::testing::Values(PeriodCase{"TenCyclesIn11s", 1.1f, kFrame, 660, 10, 9},
                                           PeriodCase{"HundredCycles", 1.1f, kFrame, 6600, 100, 99},
                                           // 1.5 frames a cycle: 2 calls every 3 frames
                                           PeriodCase{"FractionalPeriod", 0.025f, kFrame, 60, 40, 39},
                                           PeriodCase{"SeveralCyclesInOneStep", 0.025f, 0.1f, 3, 12, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first cycle's instant runs in update 1 (time 1/60), later ones when the
// time reaches k × 0.5 s: updates 30 and 60.
TEST_F(Timing, RepeatForeverRunsALeadingInstantAtEachCycleStart) {
    std::vector<int> callFrames;
    int frame = 0;
    Node* node = addNode();
    node->runAction(RepeatForever::create(
        Sequence::create(CallFunc::create([&] { callFrames.push_back(frame); }), DelayTime::create(0.5f))));
    // The loop uses the outer variable because the callback reads it by reference. Frame 61 is
    // included to show that the call at 60 is not repeated in the next update.
    for (frame = 1; frame <= 61; ++frame) frames(1);
    EXPECT_EQ(callFrames, (std::vector<int>{1, 30, 60}));
}

}  // namespace
}  // namespace actions_test
