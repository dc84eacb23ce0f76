// FileUtils: where data files are found and where the game may write.
// Data names are looked up in the search paths, in order; names with ".." or
// absolute paths are only used as given (never joined to a search path).
// The writable directory ends with a separator and is created on first use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    FileUtils() = default;
    virtual ~FileUtils() = default;
    // The current platform's (see Platform.h); defined in Platform.cpp.
    static FileUtils* getInstance();

    // Each path is kept with a trailing '/'; "" stands for the current folder.
    // With no search paths at all, names are looked up in the current folder.
    void setSearchPaths(std::vector<std::string> paths);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    void addSearchPath(const std::string& path);

    // Full path of a data file, or "" when it is in none of the search paths.
    // An absolute path is returned as it is when the file exists.
    virtual std::string fullPathForFilename(const std::string& name) const;
    // Resolves only inside the search paths: no absolute paths, no "..".
    // Every lookup of a data name comes through here.
    virtual std::string fullPathInSearchPaths(const std::string& relativeName) const;
    // The same lookup made ahead of a screen's own ask (a preload): "" when
    // the file is not there, or not yet (data still on its way). Not an ask:
    // what follows the asks (the record of opened files, the browser's
    // arriving data) sees only the screen's own, later.
    virtual std::string lookAhead(const std::string& relativeName) const;
    virtual bool isFileExist(const std::string& fullPath) const;
    // Whole file; false (out empty, the reason in error) when it cannot be
    // read, is not a regular file or is larger than maxBytes.
    virtual bool getContents(const std::string& fullPath, std::vector<std::uint8_t>& out,
                             std::uint64_t maxBytes = 256ull << 20, std::string* error = nullptr) const;

    // A relative folder is made absolute against the current working folder
    // now, so files in it are found by that path whatever happens later.
    void setWritablePath(const std::string& path);
    // Absolute, ends with '/'. Created (with parents) on the first call; if that fails,
    // it is logged once and the path is still returned (writes will fail and
    // be reported by whoever writes); later calls try again quietly. Unset, it
    // is $XDG_DATA_HOME/velmora/, else $HOME/.local/share/velmora/, else
    // ./velmora-data/. The first successful call also removes the temporary
    // files of interrupted atomic writes there (SaveLeftovers.h), with one log
    // line saying how many.
    std::string getWritablePath() const;
    // The settings file's folder: the writable folder unless set apart (a
    // desktop keeps settings where the user's configuration goes, pictures
    // with the user's data). Created and swept like the writable folder.
    void setSettingsPath(const std::string& path);
    std::string getSettingsPath() const;

    // Writes atomically: a uniquely named hidden temporary file in the same
    // folder, fsync, rename over the target, fsync of the folder. On failure
    // the target is untouched, the temporary file is removed and error says
    // why.
    static bool writeFileAtomically(const std::string& fullPath, const std::uint8_t* data, std::size_t size,
                                    std::string* error = nullptr);

    // Relative, non-empty, and no ".." component (nor a backslash).
    static bool isSafeRelativeName(const std::string& name);

private:
    struct Folder {
        std::string path;
        mutable bool ready = false;     // created and swept
        mutable bool reported = false;  // a failure to create it was logged
    };
    // The folder's path, made and swept on the first call that succeeds.
    std::string ready(const std::string& path, const Folder& folder, const char* what) const;

    std::vector<std::string> _searchPaths;
    Folder _writable, _settings;
};

}  // namespace engine
