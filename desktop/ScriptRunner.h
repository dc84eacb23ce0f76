// The play-script runner: parses a script (one command a line, `#` comments)
// and plays it on a GameSession. The whole script is checked before anything
// runs, so a typo fails fast with file:line.
#pragma once

#include <string>
#include <vector>

class GameSession;

struct ScriptCommand {
    int line = 0;
    std::string name;               // wait, frames, down, move, up, tap, drag, key, background, foreground, date, shot, dump, floor
    std::vector<double> numbers;
    std::string text;               // file of shot/dump, date, key name, floor's filtering
};

struct Script {
    std::string file;
    std::vector<ScriptCommand> commands;
};

// False with "file:line: message" in error.
bool ParseScript(const std::string& file, const std::string& text, Script& out, std::string& error);
bool LoadScript(const std::string& file, Script& out, std::string& error);

struct RunResult {
    enum class Status { FINISHED, GAME_ENDED, ERROR, INTERRUPTED } status = Status::FINISHED;
    int endedAtLine = 0;  // also the line a signal stopped
    int signal = 0;       // INTERRUPTED: which
    std::string error;  // "file:line: message"
};

// outDir: base of relative shot and dump paths ("" = current folder).
RunResult RunScript(const Script& script, GameSession& session, const std::string& outDir);
