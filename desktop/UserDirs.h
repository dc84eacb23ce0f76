// UserDirs: the user's pictures folder as `xdg-user-dir PICTURES` finds it:
// XDG_PICTURES_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (else
// ~/.config/user-dirs.dirs), whose values are "$HOME/..." or absolute;
// else the XDG_PICTURES_DIR variable; else the home folder. Nothing here
// throws; a file that cannot be read counts as absent.
#pragma once

#include <string>

namespace userdirs {

struct Environment {
    std::string home, xdgConfigHome, xdgPicturesDir;
    static Environment current();
};

// Empty only when nothing says where (no HOME, no value).
std::string PicturesFolder(const Environment& env);

// One user-dirs.dirs value, quotes included ("$HOME/Bilder"), made a path;
// empty when it is not in the file's form.
std::string ExpandValue(const std::string& quoted, const std::string& home);

}  // namespace userdirs
