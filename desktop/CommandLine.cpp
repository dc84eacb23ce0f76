/*
 * Turns the argument list into a CommandLine and holds the help and version texts.
 * ParseCommandLine walks the arguments once from left to right, sends the size and the date to
 * their own parsers, and judges the combination of options only after the loop. The two small
 * parsers merely return false, and ParseCommandLine puts the reason into words. Nothing is printed
 * here and no path is looked up.
 */
#include "CommandLine.h"

#include <cstdio>
#include <cstring>

// One literal joined from adjacent pieces, so each printed line needs its own \n. The defaults it
// quotes are plain text and do not follow a change in the code.
const char* UsageText() {
    return "velmora                                   play in a window (a display is needed)\n"
           "velmora --headless --script FILE          play FILE without a window, then exit\n"
           "   [--renderer gl|none]                   gl (default): real OpenGL ES 2 on an offscreen context; "
           "none: no drawing\n"
           "   [--frame WxH]                          frame size in pixels the launch sees (default 768x1024)\n"
           "   [--data-dir DIR]                       writable directory (settings, captured pictures); default: "
           "the user's data folder\n"
           "   [--resources DIR]                      where the data files are (default: ../share/velmora from "
           "the binary when installed, else next to it, then the build tree)\n"
           "   [--out DIR]                            base folder for relative `shot` and `dump` paths (default: "
           "current folder)\n"
           "   [--date YYYY-MM-DD]                    local calendar date the game sees (default: today)\n"
           "   [--dump-on-exit FILE]                  write the state dump when the run ends, however it ends\n"
           "   [--opened-files FILE]                  write which data files the run asked for, and for which "
           "screen\n"
           "   [--frame-log FILE]                     write a row for every frame: its screen, time, CPU "
           "time and pictures held\n"
           "velmora --script FILE [options]           play FILE in a window at the game's pace (a display is "
           "needed), then exit\n"
           "velmora --help                            prints this\n"
           "velmora --version                         prints the version\n"
           "SIGTERM or SIGINT ends a run between frames (a window closes as if closed); --dump-on-exit is\n"
           "still written and the exit status is 128 + the signal's number (143, 130).\n";
}

// VELMORA_VERSION has to be a string literal macro, since it is joined to its neighbours at
// compile time.
const char* VersionText() { return "velmora " VELMORA_VERSION "\n"; }

bool ParseFrameSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char tail = 0;
    // The tail is read only to refuse trailing text: "768x1024" converts two fields and passes,
    // "768x1024px" converts three and "768" one, and both fail.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2) return false;
    // Both ends are allowed, 16 and 16384. The results are stored only after this check, so a
    // refused text leaves the caller's width and height as they were.
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

bool ParseDate(const std::string& text, int& year, int& month, int& day) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // Each width caps the digits taken: in "2024-123-01" the month stops at 12, the 3 is no dash,
    // and only two fields convert.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return false;
    if (y < 1900 || m < 1 || m > 12 || d < 1) return false;
    // By this rule 2024 and 2000 are leap years, while 2023 and 2100 are not.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month was checked above, so the index stays within 0 to 11. For 2023-02-29 the table
    // gives 28 and the date is refused.
    if (d > days[m - 1]) return false;  // the calendar would shift it into the next month
    year = y;
    month = m;
    day = d;
    return true;
}

// Options are stored as they are met, so a repeated one keeps its last value, and after a false
// return out may be partly filled. Every false return sets error first; success leaves it alone.
bool ParseCommandLine(int argc, char** argv, CommandLine& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // as an option. It is not inspected: "--script --headless" names a script called
        // "--headless".
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--version") {
            out.version = true;
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--script") {
            if (!value(out.script)) return false;
        } else if (arg == "--renderer") {
            if (!value(out.renderer)) return false;
            if (out.renderer != "gl" && out.renderer != "none") {
                error = "--renderer must be gl or none";
                return false;
            }
        } else if (arg == "--frame") {
            if (!value(v)) return false;
            if (!ParseFrameSize(v, out.frameWidth, out.frameHeight)) {
                error = "--frame wants WxH, for example 768x1024";
                return false;
            }
        } else if (arg == "--data-dir") {
            if (!value(out.dataDir)) return false;
        } else if (arg == "--resources") {
            if (!value(out.resources)) return false;
        } else if (arg == "--out") {
            if (!value(out.outDir)) return false;
        } else if (arg == "--date") {
            if (!value(v)) return false;
            // The three numbers serve only to validate; what is kept is the text as typed.
            int y, m, d;
            if (!ParseDate(v, y, m, d)) {
                error = "--date wants YYYY-MM-DD";
                return false;
            }
            out.date = v;
        } else if (arg == "--dump-on-exit") {
            if (!value(out.dumpOnExit)) return false;
        } else if (arg == "--opened-files") {
            if (!value(out.openedFiles)) return false;
        } else if (arg == "--frame-log") {
            if (!value(out.frameLog)) return false;
        } else {
            // A bare word without dashes ends here too, as there are no positional arguments.
            error = "unknown option " + arg;
            return false;
        }
    }
    // Checked after the loop so that --script may stand before or after --headless. Help and
    // version need no script, and an empty script value counts as none.
    if (out.headless && out.script.empty() && !out.help && !out.version) {
        error = "--headless needs --script FILE";
        return false;
    }
    return true;
}
