/*
 * Works out the player's settings and picture folders from the environment and brings files over
 * from an earlier folder. Default() only computes paths, MoveEarlierFiles() changes the disk, and
 * Prepare() runs them in that order. An empty path means that the environment names no place, and
 * the move is then skipped.
 */
#include "PlayerFolders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "SavedPictures.h"
#include "engine/platform/UserDefault.h"

namespace fs = std::filesystem;

namespace playerfolders {

namespace {

std::string env(const char* name) {
    // getenv gives null for an unset variable, from which a std::string must not be built; unset
    // and empty count as the same here.
    const char* v = std::getenv(name);
    return v ? v : "";
}

// An XDG base folder: the variable when it is absolute, else HOME's default.
fs::path base(const std::string& xdg, const std::string& home, const char* underHome) {
    if (!xdg.empty() && xdg[0] == '/') return xdg;
    if (!home.empty()) return fs::path(home) / underHome;
    return {};
}

std::string folder(const fs::path& p) {
    std::string s = p.lexically_normal().string();
    // The closing slash lets a file name be appended directly. An empty path stays empty, since a
    // lone slash would name the root folder.
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

bool present(const fs::path& p) {
    // symlink_status does not follow links, so a dangling link counts as present and is not
    // replaced.
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Renames, or copies and removes across file systems; never over a file.
bool move(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // The target has to be tested before the rename, which on POSIX replaces an existing file. A
    // source that is itself a symbolic link is left where it is.
    if (!fs::is_regular_file(fs::symlink_status(from, ec)) || present(to)) return false;
    fs::rename(from, to, ec);
    if (!ec) return true;
    if (!fs::copy_file(from, to, fs::copy_options::none, ec)) return false;
    fs::remove(from, ec);
    return true;
}

}  // namespace

Environment Environment::current() { return {env("HOME"), env("XDG_DATA_HOME"), env("XDG_CONFIG_HOME")}; }

Folders Default(const Environment& e) {
    Folders f;
    const fs::path config = base(e.xdgConfigHome, e.home, ".config");
    const fs::path data = base(e.xdgDataHome, e.home, ".local/share");
    if (!config.empty()) f.settings = folder(config / kApplicationId);
    if (!data.empty()) f.data = folder(data / kApplicationId);
    return f;
}

std::string MoveEarlierFiles(const Environment& e, const Folders& to) {
    const fs::path dataBase = base(e.xdgDataHome, e.home, ".local/share");
    if (dataBase.empty() || to.settings.empty() || to.data.empty()) return "";
    const fs::path earlier = dataBase / "velmora";
    std::error_code ec;
    // Creating the folders below makes this test true on the next start, so the move is tried once
    // even if it finds nothing.
    if (present(to.settings) || present(to.data) || !fs::is_directory(earlier, ec)) return "";

    // By name: the folder may also hold an install's data files, which stay.
    fs::create_directories(to.settings, ec);
    fs::create_directories(to.data, ec);
    const bool settings =
        move(earlier / engine::UserDefault::kFileName, fs::path(to.settings) / engine::UserDefault::kFileName);
    int pictures = 0;
    for (const char* name : kSavedPictures) pictures += move(earlier / name, fs::path(to.data) / name) ? 1 : 0;
    if (!settings && pictures == 0) return "";
    std::string line = "moved ";
    if (settings) line += "your settings to " + to.settings + (pictures ? " and " : "");
    if (pictures) line += std::to_string(pictures) + " saved picture" + (pictures == 1 ? "" : "s") + " to " + to.data;
    return line + " from " + folder(earlier) + " (where an earlier version kept them)";
}

Folders Prepare() {
    const Environment e = Environment::current();
    const Folders f = Default(e);
    if (const std::string line = MoveEarlierFiles(e, f); !line.empty())
        std::fprintf(stderr, "velmora: %s\n", line.c_str());
    return f;
}

}  // namespace playerfolders
