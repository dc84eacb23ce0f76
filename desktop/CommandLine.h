// The desktop program's command line (see the usage text).
#pragma once

#include <optional>
#include <string>

struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::string script;
    std::string renderer = "gl";
    int frameWidth = 0, frameHeight = 0;  // 0: the default of the mode
    std::string dataDir;
    std::string resources;
    std::string outDir;
    std::optional<std::string> date;
    std::string dumpOnExit;
    std::string openedFiles;
    std::string frameLog;
};

const char* UsageText();
const char* VersionText();  // "velmora VERSION\n"
// False with a message on a usage error.
bool ParseCommandLine(int argc, char** argv, CommandLine& out, std::string& error);
bool ParseFrameSize(const std::string& text, int& width, int& height);
// YYYY-MM-DD of a day that exists (1900 or later): what the game's calendar can show.
bool ParseDate(const std::string& text, int& year, int& month, int& day);
