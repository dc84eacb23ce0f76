// DataLocations: where the desktop program finds the game's data files. An
// installed program reads only its installed folder, found from the binary
// by the install layout's path from its bindir to its datadir (compiled in,
// relative, so any prefix, DESTDIR or games layout works and two builds
// install the same bytes). A program inside a build tree reads that tree's
// generated and hand-authored data, which a file at the top of the tree
// names (the build writes it; an install has none). Nothing here throws.
#pragma once

#include <string>
#include <vector>

namespace datalocations {

// The name of the build tree's file listing its data folders, one a line.
inline constexpr const char* kBuildTreeFile = "velmora-build-tree.txt";

// The data folder the install layout names for the program at `exe`
// (default: this process's binary), whether or not it exists.
std::string InstalledDataFolder(const std::string& exe = "");

// The folders for the program at `exe` (default: this process's binary):
// the installed folder when it exists; else a Resources folder beside the
// binary holding the game; else the build tree's folders; else none.
std::vector<std::string> DefaultResourcePaths(const std::string& exe = "");

// --resources DIR: DIR, and its particles folder when it has one.
std::vector<std::string> ResourcesOption(const std::string& dir);

// Empty when the folders hold the game's data (its first picture among
// them, readable); else what is wrong, in words for the player.
std::string ResourcesProblem(const std::vector<std::string>& paths, const std::string& exe = "");

}  // namespace datalocations
