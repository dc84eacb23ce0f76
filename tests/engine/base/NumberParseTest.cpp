/*
 * Runs decimal text through parseFiniteDoubleFallback and parseFiniteDouble and compares both with
 * one table of expected results. Accepted rows must match in value, sign and bit pattern; refused
 * rows must leave the output variable as it was. A second test hands the fallback a view into a
 * longer buffer, to show that parsing ends where the view does.
 */
#include "engine/base/NumberParse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

struct Case {
    const char* text;
    bool ok;
    double value;  // when ok
};

// Where the library has floating-point from_chars, both paths must give the
// same answer and the same bits; elsewhere the fallback is checked alone.
TEST(NumberParse, FallbackAcceptsAndRefusesWhatFromCharsDoes) {
    // Several rows sit on rounding edges. 9007199254740993 is 2^53 + 1, halfway between two
    // doubles, and goes to the even one, ...992. 3e-324 rounds up to the smallest subnormal, while
    // 2e-324 is under half of it, rounds to zero and is refused.
    const Case cases[] = {
        {"0", true, 0},         {"-0", true, -0.0},     {"12", true, 12},        {"00012", true, 12},
        {"1.", true, 1},        {"1.5", true, 1.5},     {".5", true, 0.5},       {"-.5", true, -0.5},
        {"1e5", true, 1e5},     {"1E-5", true, 1e-5},   {"1e+05", true, 1e5},    {"1.e3", true, 1e3},
        {"0e999999", true, 0},  {"1e-310", true, 1e-310}, {"3e-324", true, 4.9406564584124654e-324},
        {"1.7976931348623158e308", true, 1.7976931348623157e308},
        {"9007199254740993", true, 9007199254740992.0},
        {"0.30000000000000004", true, 0.30000000000000004},
        // Refused: empty, signs, partial numbers, hex, words, overflow, underflow to zero.
        {"", false, 0},         {"-", false, 0},        {".", false, 0},         {"+1", false, 0},
        {"--1", false, 0},      {" 1", false, 0},       {"1 ", false, 0},        {"1e", false, 0},
        {"1e+", false, 0},      {".e3", false, 0},      {"e3", false, 0},        {"1.2.3", false, 0},
        {"0x10", false, 0},     {"1x", false, 0},       {"1_0", false, 0},       {"1,5", false, 0},
        {"inf", false, 0},      {"-inf", false, 0},     {"infinity", false, 0},  {"nan", false, 0},
        {"nan(1)", false, 0},   {"1e400", false, 0},    {"-1e400", false, 0},    {"1.7976931348623159e308", false, 0},
        {"1e-400", false, 0},   {"2e-324", false, 0},   {"1e-99999", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // No row expects -7, so a write made on a refused input shows up below.
        double fallback = -7, primary = -7;
        const bool fallbackOk = engine::parseFiniteDoubleFallback(c.text, fallback);
        const bool primaryOk = engine::parseFiniteDouble(c.text, primary);
        EXPECT_EQ(fallbackOk, c.ok);
        EXPECT_EQ(primaryOk, c.ok);
        if (c.ok) {
            EXPECT_EQ(fallback, c.value);
            // -0.0 == 0.0 holds, so the check above cannot tell "-0" from "0".
            EXPECT_EQ(std::signbit(fallback), std::signbit(c.value));
            EXPECT_EQ(std::memcmp(&fallback, &primary, sizeof fallback), 0);
        } else {
            EXPECT_EQ(fallback, -7);  // untouched on refusal
            EXPECT_EQ(primary, -7);
        }
    }
}

// The text need not be NUL-terminated: only the view's characters count.
TEST(NumberParse, ReadsOnlyTheViewsCharacters) {
    const std::string buffer = "1.25e2xyz";
    double d = 0;
    // Six characters give "1.25e2", which is 125; the seventh adds the "x" and the whole text is
    // refused.
    EXPECT_TRUE(engine::parseFiniteDoubleFallback(std::string_view(buffer).substr(0, 6), d));
    EXPECT_EQ(d, 125);
    EXPECT_FALSE(engine::parseFiniteDoubleFallback(std::string_view(buffer).substr(0, 7), d));
}

}  // namespace
