// Fuzzes the play-script parser: an accepted script, written back one command
// a line, parses to the same commands.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzCommon.h"
#include "ScriptRunner.h"

// Parses each input, builds a new text from the parsed names, texts and numbers, parses that too
// and compares the two command lists field by field. Line numbers are only checked to be at least
// 1, since writing one command a line can move them.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Script script;
    std::string error;
    if (!ParseScript("fuzz.play", text, script, error)) {
        fuzz::check(error.rfind("fuzz.play:", 0) == 0, "an error without file:line");
        return 0;
    }
    std::string written;
    for (const ScriptCommand& c : script.commands) {
        fuzz::check(c.line >= 1, "a command without its line");
        written += c.name;
        // Text wins over numbers: they are written only when the text is empty.
        if (!c.text.empty()) {
            written += " " + c.text;
        } else {
            for (double v : c.numbers) {
                fuzz::check(std::isfinite(v), "a number that is not finite");
                char number[40];
                // Seventeen significant digits bring a double back exactly. The longest, such as
                // -1.7976931348623157e+308, takes 24 characters, so space and terminator still fit
                // in 40.
                std::snprintf(number, sizeof number, " %.17g", v);
                written += number;
            }
        }
        written += "\n";
    }
    Script again;
    fuzz::check(ParseScript("fuzz.play", written, again, error), "a written-back script is refused");
    // The loop below indexes both lists by the first one's count.
    fuzz::check(again.commands.size() == script.commands.size(), "written back, the command count changed");
    for (std::size_t i = 0; i < script.commands.size(); ++i) {
        const ScriptCommand &a = script.commands[i], &b = again.commands[i];
        fuzz::check(a.name == b.name && a.text == b.text && a.numbers == b.numbers, "written back, a command changed");
    }
    return 0;
}
