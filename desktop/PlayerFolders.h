// PlayerFolders: where a desktop player's own files go, apart from the
// installed game in every layout: settings where the XDG rules put
// configuration ($XDG_CONFIG_HOME, else ~/.config), saved pictures where they
// put data ($XDG_DATA_HOME, else ~/.local/share), each in a folder named by
// the application id, never the "velmora" folder an install writes. A
// relative XDG value is ignored, as those rules say. An earlier version kept
// both in $XDG_DATA_HOME/velmora/ (among the data of an install into
// ~/.local); they are moved once, on the first start that has neither new
// folder, by name (the settings file and the pictures the game saves), so
// the game's own files stay where they are. Nothing here throws.
#pragma once

#include <string>

namespace playerfolders {

inline constexpr const char* kApplicationId = "com.velmora.game";

// The variables the folders come from (a test gives its own).
struct Environment {
    std::string home, xdgDataHome, xdgConfigHome;
    static Environment current();
};

struct Folders {
    std::string settings;  // ends with '/'
    std::string data;      // ends with '/'
};

// Empty paths when neither HOME nor an absolute XDG value says where.
Folders Default(const Environment& env);

// Moves an earlier version's settings file and saved pictures into the
// folders when neither exists yet, never over a file. Returns one line for
// the player saying what moved (empty when nothing did).
std::string MoveEarlierFiles(const Environment& env, const Folders& to);

// Default(current), after MoveEarlierFiles; its line goes to standard error.
Folders Prepare();

}  // namespace playerfolders
