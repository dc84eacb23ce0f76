/*
 * Turns the text of a script into checked commands and plays them against a game session. Parsing
 * settles names, argument counts and number ranges up front, so a mistake on the last line is
 * found before the first command runs. RunScript leans on those checks when it indexes and casts
 * the numbers, so a Script should come from ParseScript or LoadScript. Playing stops early on an
 * error, a stop signal or the end of the game, and the result tells which.
 */
#include "ScriptRunner.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "CommandLine.h"
#include "GameSession.h"
#include "Interrupt.h"
#include "hosts/dump/StateDump.h"

namespace fs = std::filesystem;

namespace {
// ParseScript takes a command's argument form from its row; with text set, exactly one word is
// wanted and numbers is not used. A new command needs a row here and a branch in RunScript, which
// passes over a name it has no branch for.
struct Shape {
    const char* name;
    int numbers;    // how many numeric arguments
    bool text;      // one text argument instead
    bool touchId = false;  // an optional last number: the touch id (default 0)
};
constexpr Shape kShapes[] = {
    {"wait", 1, false}, {"frames", 1, false}, {"down", 2, false, true}, {"move", 2, false, true},
    {"up", 2, false, true},   {"tap", 2, false},    {"drag", 5, false}, {"key", 0, true},
    {"background", 0, false}, {"foreground", 0, false}, {"date", 0, true}, {"shot", 0, true},
    {"dump", 0, true}, {"floor", 1, false},
};
constexpr int kMaxTouchId = 9;

bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success. The test of end turns
    // away trailing text as in "12px", and isfinite turns away "inf" and "nan", which strtod
    // accepts.
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && end == s.c_str() + s.size() && std::isfinite(out);
}

std::string resolve(const std::string& outDir, const std::string& path) {
    // With outDir "out", "a.png" becomes "out/a.png", while an absolute path is kept as it is.
    if (outDir.empty() || fs::path(path).is_absolute()) return path;
    return (fs::path(outDir) / path).string();
}
}  // namespace

bool ParseScript(const std::string& file, const std::string& text, Script& out, std::string& error) {
    out.file = file;
    out.commands.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so the numbers in messages match the
        // file.
        ++lineNo;
        // A '#' starts a comment anywhere in the line, even inside a word, so no argument can
        // contain one. Nor can one contain a space, since the words are split on white space.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        // Always returns false, so a check can report and leave in one statement. Commands from
        // earlier lines stay in out, so a caller has to go by the return value.
        auto fail = [&](const std::string& message) {
            error = file + ":" + std::to_string(lineNo) + ": " + message;
            return false;
        };
        const Shape* shape = nullptr;
        for (const Shape& s : kShapes)
            if (w[0] == s.name) shape = &s;
        if (!shape) return fail("unknown command '" + w[0] + "'");
        ScriptCommand c;
        c.line = lineNo;
        c.name = w[0];
        const std::size_t args = w.size() - 1;
        if (shape->text) {
            if (args != 1) return fail(c.name + " takes one argument");
            c.text = w[1];
            if (c.name == "key") {
                double code = 6;  // back
                // "back" keeps the 6 set above. Other text must be a whole number, so "6.5" fails,
                // and the upper limit keeps the later cast to int in range.
                if (c.text != "back" && (!parseNumber(c.text, code) || code != std::floor(code) || code < 0 ||
                                         code > 100000))
                    return fail("key wants 'back' or a key code");
                c.numbers.push_back(code);  // the code as checked ("0.6e1" is 6)
            } else if (c.name == "date") {
                int y, m, d;
                if (!ParseDate(c.text, y, m, d)) return fail("date wants YYYY-MM-DD");
            } else if (c.name == "shot" && fs::path(c.text).extension() != ".png") {
                return fail("shot wants a .png file");
            }
        } else {
            // One argument more than the shape's count is the touch id: "down 10 20 3" has three
            // where two are required, so 3 is the id.
            const bool withId = shape->touchId && static_cast<int>(args) == shape->numbers + 1;
            const bool withFilter = c.name == "floor" && args == 2 && (w[2] == "linear" || w[2] == "nearest");
            if (static_cast<int>(args) != shape->numbers && !withId && !withFilter)
                return fail(c.name + " takes " + std::to_string(shape->numbers) + " number" +
                            (shape->numbers == 1 ? "" : "s") + (shape->touchId ? " and an optional touch id" : ""));
            if (withFilter) {  // floor N [linear|nearest]
                c.text = w[2];
                // Taken off so that the loop below, which wants a number in each remaining word,
                // does not meet the filter's name.
                w.pop_back();
            }
            for (std::size_t i = 1; i < w.size(); ++i) {
                double v = 0;
                if (!parseNumber(w[i], v)) return fail("'" + w[i] + "' is not a number");
                c.numbers.push_back(v);
            }
            // Index 2 exists here: the shapes that allow a touch id take two numbers, and withId
            // means that a third was given.
            if (withId && (c.numbers[2] < 0 || c.numbers[2] > kMaxTouchId || c.numbers[2] != std::floor(c.numbers[2])))
                return fail("touch id wants a whole number from 0 to " + std::to_string(kMaxTouchId));
            // The time is the last number of both commands: the only one of wait, the fifth of
            // drag.
            if ((c.name == "wait" || c.name == "drag") && c.numbers.back() < 0) return fail("time must not be negative");
            const bool counted = c.name == "frames" || c.name == "floor";
            if (counted && (c.numbers[0] < 0 || c.numbers[0] != std::floor(c.numbers[0])))
                return fail(c.name + " wants a whole number");
            // RunScript casts the count to int, which is undefined for a double beyond its range.
            if (counted && c.numbers[0] > std::numeric_limits<int>::max())
                return fail(c.name + " wants a whole number up to " + std::to_string(std::numeric_limits<int>::max()));
        }
        out.commands.push_back(std::move(c));
    }
    return true;
}

bool LoadScript(const std::string& file, Script& out, std::string& error) {
    std::error_code ec;
    std::ifstream in(file, std::ios::binary);
    // A folder opens but reads as nothing: it must not pass for an empty script.
    if (!in || fs::is_directory(file, ec)) {
        error = file + ":0: cannot read the script";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // Opening can succeed and reading still fail; without this test a script cut short would be
    // played as if whole.
    if (in.bad()) {
        error = file + ":0: cannot read the script";
        return false;
    }
    return ParseScript(file, ss.str(), out, error);
}

RunResult RunScript(const Script& script, GameSession& session, const std::string& outDir) {
    RunResult result;
    // Fills in the result when a stop signal has come, so the caller only has to return it.
    auto interrupted = [&](int line) {
        if (!session.interrupted()) return false;
        result.status = RunResult::Status::INTERRUPTED;
        result.signal = InterruptSignal();
        result.endedAtLine = line;
        return true;
    };
    for (const ScriptCommand& c : script.commands) {
        // Set before the command is played, because the rows its frames add copy the line from the
        // log.
        if (FrameLog* log = session.frameLog()) log->line = c.line;
        // Tested ahead of the game's end, so a run that meets both is reported as interrupted.
        if (interrupted(c.line)) return result;
        if (session.ended()) {
            result.status = RunResult::Status::GAME_ENDED;
            result.endedAtLine = c.line;
            return result;
        }
        auto fail = [&](const std::string& message) {
            result.status = RunResult::Status::ERROR;
            result.error = script.file + ":" + std::to_string(c.line) + ": " + message;
            return result;
        };
        const auto& n = c.numbers;
        auto f = [&](std::size_t i) { return static_cast<float>(n[i]); };
        // A third number is a touch id except for drag, where it is the x of the end point.
        // Without one the id is 0.
        const int id = n.size() > 2 && c.name != "drag" ? static_cast<int>(n[2]) : 0;
        if (c.name == "wait") {
            session.wait(n[0]);
        } else if (c.name == "frames") {
            session.frames(static_cast<int>(n[0]));
        } else if (c.name == "down") {
            session.down(f(0), f(1), id);
        } else if (c.name == "move") {
            session.move(f(0), f(1), id);
        } else if (c.name == "up") {
            session.up(f(0), f(1), id);
        } else if (c.name == "tap") {
            session.tap(f(0), f(1));
        } else if (c.name == "drag") {
            session.drag(f(0), f(1), f(2), f(3), n[4]);
        } else if (c.name == "key") {
            session.key(static_cast<engine::KeyCode>(static_cast<int>(n[0])));
        } else if (c.name == "background") {
            session.background();
        } else if (c.name == "foreground") {
            session.foreground();
        } else if (c.name == "date") {
            session.setDate(c.text);
        } else if (c.name == "shot") {
            // In a window the session sets its renderer option to gl itself, so this test passes
            // there whatever was asked for.
            if (session.options().renderer != "gl") return fail("shot needs --renderer gl");
            std::string error;
            if (!session.shot(resolve(outDir, c.text), &error)) return fail(error);
        } else if (c.name == "floor") {
            std::string error;
            // Text other than "nearest", including none at all, means linear: "floor 60" and
            // "floor 60 linear" do the same.
            if (!session.floor(static_cast<int>(n[0]), c.text == "nearest", &error)) return fail(error);
        } else if (c.name == "dump") {
            std::string error;
            if (!WriteJsonFile(resolve(outDir, c.text), StateDump(session), &error)) return fail(error);
        }
        // Both tests are repeated after the command, so that a stop is put down to the line during
        // which it came. Without them a stop during the last command would pass for a script
        // played to its end.
        if (interrupted(c.line)) return result;
        if (session.ended()) {
            result.status = RunResult::Status::GAME_ENDED;
            result.endedAtLine = c.line;
            return result;
        }
    }
    return result;
}
