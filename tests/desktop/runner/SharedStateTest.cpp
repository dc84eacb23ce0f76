// The shared-state list drives both resets and the dump: every row must be
// put back by the right reset and appear in the dump with its live value.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GameState.h"
#include "hosts/dump/StateDump.h"

namespace {
// A value no row starts or resets at.
void Scramble(float& v) { v = 7.25f; }
// A bool has no third value, so it is turned over. That differs from the initial value only if the
// row still held it, which TearDown sees to.
void Scramble(bool& v) { v = !v; }
void Scramble(std::int32_t& v) { v = 97; }
void Scramble(const char*& v) { v = "scrambled"; }
void Scramble(engine::Vec2& v) { v = engine::Vec2(11, 13); }

// Compares the text; the template below would compare the two addresses.
bool Same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }
template <class T>
bool Same(const T& a, const T& b) {
    return a == b;
}

Json Expected(float v) { return v; }
Json Expected(bool v) { return v; }
Json Expected(std::int32_t v) { return v; }
Json Expected(const char* v) { return v; }
// A vector is dumped as an array of x and y.
Json Expected(const engine::Vec2& v) { return Json::array({v.x, v.y}); }

// The row's reset column picks the overload: a value lands here, and KeepOnReset lands in the more
// specialised one below.
template <class T, class V>
void ExpectReset(const char* name, const T& now, const T&, V reset) {
    EXPECT_TRUE(Same(now, static_cast<T>(reset))) << name << " is not reset by ResetPlayerChoices";

}
template <class T>
void ExpectReset(const char* name, const T& now, const T& before, KeepOnReset) {
    EXPECT_TRUE(Same(now, before)) << name << " must survive ResetPlayerChoices";
}

// The shared-state list calls the macro it is given once for each row, so a new row is covered by
// every test here without further edits.
void ScrambleAll() {
#define SCRAMBLE(type, name, initial, reset) Scramble(name);
    VELMORA_SHARED_STATE(SCRAMBLE)
#undef SCRAMBLE
}

// The rows are globals and outlive a test, so each test puts them back for the next.
struct SharedState : ::testing::Test {
    void TearDown() override { RestoreInitialState(); }
};
}  // namespace

TEST_F(SharedState, RestoreInitialStatePutsEveryRowBackToItsInitialValue) {
    ScrambleAll();
    RestoreInitialState();
#define CHECK_INITIAL(type, name, initial, reset) \
    EXPECT_TRUE(Same(name, static_cast<type>(initial))) << #name " is not restored";
    VELMORA_SHARED_STATE(CHECK_INITIAL)
#undef CHECK_INITIAL
}

TEST_F(SharedState, ResetPlayerChoicesResetsTheChoicesAndKeepsTheRest) {
    ScrambleAll();
// Taken after scrambling, so a kept row must still hold its scrambled value; going back to its
// initial one would fail.
#define SNAPSHOT(type, name, initial, reset) type const before_##name = name;
    VELMORA_SHARED_STATE(SNAPSHOT)
#undef SNAPSHOT
    ResetPlayerChoices();
#define CHECK_RESET(type, name, initial, reset) ExpectReset(#name, name, before_##name, reset);
    VELMORA_SHARED_STATE(CHECK_RESET)
#undef CHECK_RESET
}

TEST_F(SharedState, TheDumpHoldsEveryRowWithItsLiveValueAndNothingElse) {
    ScrambleAll();
    const Json dump = SharedStateDump();
    // Counting the rows lets the size check at the end catch an entry in the dump that belongs to
    // no row.
    std::size_t rows = 0;
#define CHECK_DUMPED(type, name, initial, reset)                         \
    ++rows;                                                              \
    ASSERT_TRUE(dump.contains(#name)) << #name " is missing from the dump"; \
    EXPECT_EQ(dump[#name], Expected(name)) << #name;
    VELMORA_SHARED_STATE(CHECK_DUMPED)
#undef CHECK_DUMPED
    EXPECT_EQ(dump.size(), rows) << dump.dump(1);
}
