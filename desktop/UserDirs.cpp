/*
 * Finds the user's pictures folder by trying sources in turn. The environment is read once into a
 * plain struct, so the lookup depends only on its argument and the config file. Lines of that file
 * pass through the value expander, and a value it turns down leaves an earlier good one standing.
 */
#include "UserDirs.h"

#include <cstdlib>
#include <fstream>

namespace userdirs {

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

Environment Environment::current() { return {env("HOME"), env("XDG_CONFIG_HOME"), env("XDG_PICTURES_DIR")}; }

std::string ExpandValue(const std::string& quoted, const std::string& home) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return "";
    // The writer escapes ", \, $ and ` with a backslash.
    std::string raw;
    // Starts and stops inside the quotes. With home /home/u, "$HOME/Bilder" matches at i = 1, and
    // i moves to 5, so the loop's own step lands on the slash and raw ends as /home/u/Bilder.
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] == '\\' && i + 2 < quoted.size())
            ++i;
        else if (quoted[i] == '$' && quoted.compare(i, 5, "$HOME") == 0 && raw.empty() &&
                 (i + 5 == quoted.size() - 1 || quoted[i + 5] == '/')) {
            if (home.empty()) return "";
            raw = home;
            i += 4;
            continue;
        }
        raw += quoted[i];
    }
    return !raw.empty() && raw[0] == '/' ? raw : "";
}

std::string PicturesFolder(const Environment& e) {
    std::string config = !e.xdgConfigHome.empty() && e.xdgConfigHome[0] == '/' ? e.xdgConfigHome : "";
    if (config.empty() && !e.home.empty()) config = e.home + "/.config";
    std::string found;
    if (!config.empty()) {
        std::ifstream in(config + "/user-dirs.dirs");
        for (std::string line; std::getline(in, line);) {
            const auto start = line.find_first_not_of(" \t");
            if (start == std::string::npos || line[start] == '#') continue;
            const std::string key = "XDG_PICTURES_DIR=";
            if (line.compare(start, key.size(), key) != 0) continue;
            std::string value = line.substr(start + key.size());
            // For an all-blank value the search gives npos, and npos + 1 wraps to 0, so everything
            // is erased.
            value.erase(value.find_last_not_of(" \t\r") + 1);
            if (const std::string path = ExpandValue(value, e.home); !path.empty())
                found = path;  // the last one counts
        }
    }
    if (!found.empty()) return found;
    if (!e.xdgPicturesDir.empty()) return e.xdgPicturesDir;
    return e.home;
}

}  // namespace userdirs
