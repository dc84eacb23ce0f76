// The monkey in make test: a short seeded run breaks no invariant and gets
// into both studios; its script replays to the same state; and the checks
// themselves fire on the faults they stand guard over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "GameSession.h"
#include "GameState.h"
#include "Monkey.h"
#include "ScriptRunner.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/core/Platform.h"
#include "engine/scene/Layer.h"

namespace fs = std::filesystem;

namespace {
// The process id keeps test processes running side by side apart, and the suffix separates the
// tests within one. The closing slash lets a file name be appended directly.
std::string tempDir(const char* what) {
    return (fs::temp_directory_path() / ("velmora-monkey-" + std::to_string(::getpid()) + "-" + what)).string() + "/";
}
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}
}  // namespace

// The seed is fixed, so a failure can be repeated, and the failing script is printed with it.
// Besides breaking no rule, the run must reach four named screens; otherwise it could pass while
// stuck on the first one.
TEST(Monkey, AShortSeededRunBreaksNoInvariantAndReachesBothStudios) {
    MonkeyOptions o;
    o.seed = 20261225;
    o.events = 3000;
    o.dataDir = tempDir("short");
    const MonkeyReport r = Monkey(o).run();
    fs::remove_all(o.dataDir);
    EXPECT_EQ(r.events, 3000u);
    EXPECT_EQ(r.violationCount, 0u) << joined(r.violations) << "script:\n" << r.failingScript;
    std::vector<std::string> screens(r.screens.begin(), r.screens.end());
    for (const char* s : {"HomeScreen", "LevelScreen", "MakeUpView", "DressUpView"})
        EXPECT_TRUE(r.screens.count(s)) << s << " not reached; reached:\n" << joined(screens);
    std::printf("monkey: %llu events, %llu sessions, %llu frames; screens reached:\n%s",
                static_cast<unsigned long long>(r.events), static_cast<unsigned long long>(r.sessions),
                static_cast<unsigned long long>(r.frames), joined(screens).c_str());
}

// Plays the last session's script through the runner in a different, empty folder and compares the
// two StableState texts. The date must match the monkey's, as it is part of what the game sees.
TEST(Monkey, ARunReplaysFromItsScriptToTheSameState) {
    MonkeyOptions o;
    o.seed = 77;
    o.events = 600;
    o.dataDir = tempDir("replay-monkey");
    const MonkeyReport r = Monkey(o).run();
    ASSERT_FALSE(r.lastScript.empty());

    Script script;
    std::string error;
    ASSERT_TRUE(ParseScript("monkey.play", r.lastScript, script, error)) << error;
    SessionOptions so;
    so.dataDir = tempDir("replay-runner");
    so.date = o.date;
    fs::remove_all(so.dataDir);
    {
        // The inner block destroys the session before its folder is removed below; the state has
        // to be read while it is still alive.
        GameSession session(so);
        const RunResult result = RunScript(script, session, so.dataDir);
        EXPECT_NE(result.status, RunResult::Status::ERROR) << result.error;
        EXPECT_EQ(StableState(session), r.lastState);
    }
    fs::remove_all(o.dataDir);
    fs::remove_all(so.dataDir);
}

// Each check fires on its fault: a monkey whose checks never fire proves nothing.
TEST(Monkey, TheChecksCatchTheFaultsTheyGuard) {
    SessionOptions so;
    so.dataDir = tempDir("checks");
    fs::remove_all(so.dataDir);
    GameSession s(so);
    // Gets past the three-second splash, so the checks run on a settled screen.
    s.wait(3.2);
    FileCheckCache cache;
    // The untouched game must give an empty list, or the later counts of one would not show that
    // the planted fault caused them.
    ASSERT_EQ(CheckInvariants(s, 0, cache), std::vector<std::string>{});
    engine::Director& d = s.platform().director();
    // This pointer is used by the cases below, so no scene change may happen while they run.
    engine::Node* screen = d.getRunningScene()->getChildren().front();

    struct Case {
        const char* fault;
        std::function<void()> make, undo;
        const char* expected;
    };
    // Each case plants one fault, undoes it and names a part of the expected line. Item values sit
    // one past the top of their range, 11 for 0..10 and 21 for 0..20, to test the exact limit.
    const Case cases[] = {
        {"negative scale", [&] { screen->setScaleX(-1); }, [&] { screen->setScaleX(1); }, "has scale (-1, "},
        {"item out of range", [] { WhichBangalsSelect = 11; }, [] { WhichBangalsSelect = 0; },
         "WhichBangalsSelect = 11, outside 0..10"},
        {"a none item kept as worn", [] { WhichEyeballSelect = 21; }, [] { WhichEyeballSelect = 0; },
         "WhichEyeballSelect = 21, outside 0..20"},
        {"half a picture", [&] { std::ofstream(so.dataDir + "Tovelin_girl1.png") << "\x89PNG\r\n\x1a\n"; },
         [&] { fs::remove(so.dataDir + "Tovelin_girl1.png"); }, "incomplete picture Tovelin_girl1.png"},
        {"input held", [&] { d.getEventDispatcher()->setHeld(true); },
         [&] { d.getEventDispatcher()->setHeld(false); }, "input held with no scene change pending"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        c.make();
        const auto broken = CheckInvariants(s, 0, cache);
        // Undone before the assertions, so a failing case does not leave its fault in the shared
        // item variables.
        c.undo();
        // Exactly one line is required: the fault must be caught and must not set off another
        // check.
        ASSERT_EQ(broken.size(), 1u) << joined(broken);
        EXPECT_NE(broken[0].find(c.expected), std::string::npos) << broken[0];
    }
    // With every fault undone, 11 seconds against the limit of 10 is the one thing left to report.
    EXPECT_EQ(CheckInvariants(s, 11, cache).size(), 1u) << "input off for longer than any animation";
    fs::remove_all(so.dataDir);
}
