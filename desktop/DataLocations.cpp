/*
 * Finds the folders to read data files from, and says in words why a list of them will not do.
 * Both the installed folder and the default search start from binaryPath, and an empty path from
 * it leaves them without a result. ResourcesProblem then probes a finished list in order, whether
 * it was searched for or given as an option. File system queries use the error_code forms, so a
 * failed lookup becomes an ordinary answer.
 */
#include "DataLocations.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#ifndef VELMORA_BIN_TO_DATA
// Relative to the folder of the binary, not the current folder; a build may define its own value
// first.
#define VELMORA_BIN_TO_DATA "../share/velmora"
#endif

namespace fs = std::filesystem;

namespace datalocations {

namespace {

// Its presence is what marks a folder as holding the game.
constexpr const char* kFirstPicture = "Splash_Screen.png";

bool isFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool holdsGame(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / kFirstPicture, ec);
}

// The build tree's own list, from the nearest folder above the binary that has one.
std::vector<std::string> buildTreePaths(const fs::path& exeDir) {
    std::vector<std::string> paths;
    for (fs::path dir = exeDir; !dir.empty(); dir = dir.parent_path()) {
        std::ifstream in(dir / kBuildTreeFile);
        if (in) {
            // The nearest list settles the search even when none of its folders exists any more:
            // the result is then empty and no higher folder is tried.
            for (std::string line; std::getline(in, line);)
                if (!line.empty() && isFolder(line)) paths.push_back(line);
            return paths;
        }
        // The parent of the root is the root itself, so without this stop the loop would never end
        // when no list is found.
        if (dir == dir.root_path()) break;
    }
    return paths;
}

// Absolute, links resolved: the layout is where the file really is.
fs::path binaryPath(const std::string& exe) {
    std::error_code ec;
    fs::path binary = exe.empty() ? fs::read_symlink("/proc/self/exe", ec) : fs::path(exe);
    if (ec || binary.empty()) return {};
    // With /usr/local/bin/velmora linked to /opt/velmora/bin/velmora, the search starts in
    // /opt/velmora/bin. The weak form also accepts a path whose last parts do not exist.
    binary = fs::weakly_canonical(binary, ec);
    return ec ? fs::path() : binary;
}

}  // namespace

std::string InstalledDataFolder(const std::string& exe) {
    const fs::path binary = binaryPath(exe);
    // With the fallback path, /usr/bin/velmora gives /usr/bin/../share/velmora, which is
    // normalised to /usr/share/velmora.
    return binary.empty() ? "" : (binary.parent_path() / VELMORA_BIN_TO_DATA).lexically_normal().string();
}

std::vector<std::string> DefaultResourcePaths(const std::string& exe) {
    const fs::path binary = binaryPath(exe);
    if (binary.empty()) return {};
    // Existing is enough here, while the folder beside the binary must hold the picture. An
    // installed folder without data is therefore still chosen, and ResourcesProblem reports it.
    if (const std::string installed = InstalledDataFolder(binary.string()); isFolder(installed)) return {installed};
    if (const fs::path beside = binary.parent_path() / "Resources"; holdsGame(beside)) return {beside.string()};
    return buildTreePaths(binary.parent_path());
}

std::vector<std::string> ResourcesOption(const std::string& dir) {
    // Listed unchecked, so that ResourcesProblem can name a mistyped folder.
    std::vector<std::string> paths{dir};
    if (isFolder(fs::path(dir) / "particles")) paths.push_back((fs::path(dir) / "particles").string());
    return paths;
}

std::string ResourcesProblem(const std::vector<std::string>& paths, const std::string& exe) {
    if (paths.empty()) {
        const std::string installed = InstalledDataFolder(exe);
        return "no data folder at " + (installed.empty() ? std::string("the install's datadir") : installed) +
               " (where this program's install puts it), and this program is in no build tree";
    }
    std::string first;  // the first folder's problem, reported when none holds the game
    for (const auto& p : paths) {
        std::string problem;
        std::error_code ec;
        const fs::file_status st = fs::status(p, ec);
        if (ec || !fs::is_directory(st)) {
            problem = "no data folder at " + p + (ec ? " (" + ec.message() + ")" : "");
        } else if (::access(p.c_str(), R_OK | X_OK) != 0) {
            // Both rights are needed: read to list the folder, execute to reach the files in it.
            problem = "cannot read the data folder " + p + ": " + std::strerror(errno);
        } else if (!holdsGame(p)) {
            problem = "no game data in " + p + " (no " + kFirstPicture + ")";
        } else if (const std::string f = (fs::path(p) / kFirstPicture).string(); ::access(f.c_str(), R_OK) != 0) {
            problem = "cannot read " + f + ": " + std::strerror(errno);
        } else {
            // One good folder clears the whole list, so a particles folder without the picture
            // does no harm.
            return "";
        }
        if (first.empty()) first = problem;
    }
    return first;
}

}  // namespace datalocations
