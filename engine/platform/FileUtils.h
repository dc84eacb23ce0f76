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

    void setSearchPaths(std::vector<std::string> paths);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    void addSearchPath(const std::string& path);

    // Full path of a data file, or "" when it is in none of the search paths.
    // An absolute path is returned as it is when the file exists.
    virtual std::string fullPathForFilename(const std::string& name) const;
    // Resolves only inside the search paths: no absolute paths, no "..".
    std::string fullPathInSearchPaths(const std::string& relativeName) const;
    virtual bool isFileExist(const std::string& fullPath) const;
    // Whole file; false when it cannot be read or is larger than maxBytes.
    virtual bool getContents(const std::string& fullPath, std::vector<std::uint8_t>& out,
                             std::uint64_t maxBytes = 256ull << 20) const;

    void setWritablePath(const std::string& path);
    // Ends with '/'. Created (with parents) on the first call; if that fails,
    // it is logged once and the path is still returned (writes will fail and
    // be reported by whoever writes).
    std::string getWritablePath() const;

    // Writes atomically: temporary file in the same folder, fsync, rename.
    static bool writeFileAtomically(const std::string& fullPath, const std::uint8_t* data, std::size_t size,
                                    std::string* error = nullptr);

    static bool isSafeRelativeName(const std::string& name);

private:
    std::vector<std::string> _searchPaths;
    std::string _writablePath;
    mutable bool _writableReady = false;
    mutable bool _writableReported = false;
};

}  // namespace engine
