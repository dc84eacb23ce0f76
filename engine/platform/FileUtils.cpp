// FileUtils: data lookup in search paths, the writable folder, whole-file
// reads with a cap, and atomic writes (POSIX: mkostemp, fsync, rename).
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/platform/SaveLeftovers.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

void setError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// An empty path stays empty: adding a slash would turn "no folder" into the root folder.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Against the working folder at the moment the folder is set, so a later
// change of folder or a lookup among the data folders cannot move it.
std::string absoluteFolder(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    // With no absolute form to be had, the path is kept as given, so it still depends on the
    // working folder.
    if (ec) return withSlash(path);
    return withSlash(p.lexically_normal().string());
}

// Takes an absolute XDG_DATA_HOME first, then HOME, then a folder under the working folder. A
// relative XDG_DATA_HOME is ignored.
std::string defaultWritablePath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return withSlash(xdg) + "velmora/";
    if (const char* home = std::getenv("HOME"); home && *home)
        return absoluteFolder(withSlash(home) + ".local/share/velmora/");
    return absoluteFolder("./velmora-data/");
}

// Loops because write may accept only part of the data. On failure errno is left as write set it,
// for the caller to report.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    _searchPaths.clear();
    for (auto& p : paths) _searchPaths.push_back(withSlash(std::move(p)));
}

void FileUtils::addSearchPath(const std::string& path) { _searchPaths.push_back(withSlash(path)); }

// Checks the name component by component, so only a whole ".." is refused: "a/../b" fails at its
// second component, while "a..b" passes.
bool FileUtils::isSafeRelativeName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return false;
    std::size_t start = 0;
    // The <= lets the last component be checked even when it is empty: for "a/" start reaches 2,
    // the size, compares an empty piece, then moves to 3 and stops.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::string FileUtils::fullPathInSearchPaths(const std::string& relativeName) const {
    if (!isSafeRelativeName(relativeName)) return "";
    // Without search paths the name is looked up against the working folder; otherwise the first
    // folder that has the file wins, so the order of the paths matters.
    if (_searchPaths.empty()) return isFileExist(relativeName) ? relativeName : "";
    for (const auto& dir : _searchPaths) {
        std::string candidate = dir + relativeName;
        if (isFileExist(candidate)) return candidate;
    }
    return "";
}

std::string FileUtils::lookAhead(const std::string& relativeName) const {
    // The qualified call runs this class's own lookup, without virtual dispatch.
    return FileUtils::fullPathInSearchPaths(relativeName);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (isSafeRelativeName(name)) return fullPathInSearchPaths(name);
    // Absolute or with "..": only as given, never joined to a search path.
    if (name.find('\0') != std::string::npos) return "";
    // Names with a backslash, which the search refuses, also arrive here and are tried as given.
    return isFileExist(name) ? name : "";
}

bool FileUtils::isFileExist(const std::string& fullPath) const {
    if (fullPath.empty()) return false;
    std::error_code ec;
    // The error_code form makes an unreadable or missing path count as "no file" instead of
    // throwing.
    return fs::is_regular_file(fullPath, ec);
}

// Reads at most the size seen at opening; a file of exactly maxBytes is accepted. After a false
// return out is empty, and error, if given, holds the reason.
bool FileUtils::getContents(const std::string& fullPath, std::vector<std::uint8_t>& out, std::uint64_t maxBytes,
                            std::string* error) const {
    out.clear();
    const int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, std::string("cannot open: ") + std::strerror(errno));
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asking the open descriptor, not the path, ties type and size to the very file being read,
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        setError(error, "not a regular file");
        return false;
    }
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    if (size > maxBytes) {
        setError(error, "file of " + std::to_string(size) + " bytes is larger than the cap of " +
                            std::to_string(maxBytes));
        return false;
    }
    try {
        out.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        setError(error, "out of memory for " + std::to_string(size) + " bytes");
        return false;
    }
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        // A read interrupted by a signal is no failure and is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            setError(error, std::string("cannot read: ") + std::strerror(errno));
            out.clear();
            return false;
        }
        if (n == 0) break;  // shrank while reading
        got += static_cast<std::size_t>(n);
    }
    // Cuts off the zero bytes that were never filled: if fstat said 100 and only 60 could be read,
    // out ends with 60, and that still counts as success.
    out.resize(got);
    return true;
}

void FileUtils::setWritablePath(const std::string& path) {
    // Assigning a whole new Folder also resets its flags, so the new path is created and cleared
    // of leftovers on its next use.
    _writable = {path.empty() ? std::string() : absoluteFolder(path)};
}

void FileUtils::setSettingsPath(const std::string& path) {
    _settings = {path.empty() ? std::string() : absoluteFolder(path)};
}

std::string FileUtils::getWritablePath() const {
    return ready(_writable.path.empty() ? defaultWritablePath() : _writable.path, _writable, "writable");
}

std::string FileUtils::getSettingsPath() const {
    // Without a folder of its own, settings share the writable folder and its flags.
    return _settings.path.empty() ? getWritablePath() : ready(_settings.path, _settings, "settings");
}

// Creates the folder on first use and returns the path even if that fails. After a failure ready
// stays unset, so each later call tries again, but the problem is logged once.
std::string FileUtils::ready(const std::string& path, const Folder& folder, const char* what) const {
    if (folder.ready) return path;
    std::error_code ec;
    fs::create_directories(path, ec);
    // The result of create_directories is no test, since it is false for a folder that already
    // exists; is_directory decides.
    if (!ec && fs::is_directory(path, ec)) {
        folder.ready = true;
        // Before anything is written here: copies left by saves that were cut off.
        if (const std::size_t n = removeAtomicWriteLeftovers(path))
            log("removed %zu temporary file%s left by interrupted saves in %s", n, n == 1 ? "" : "s", path.c_str());
    } else if (!folder.reported) {
        folder.reported = true;
        // An unset ec here means that nothing failed, yet the path is something other than a
        // folder.
        const std::string reason = ec ? ec.message() : "not a folder";
        log("cannot create the %s folder %s: %s", what, path.c_str(), reason.c_str());
    }
    return path;
}

// Writes a temporary file beside the target, flushes it and renames it over the target, so a
// reader finds either the old content or the new, never a half-written file.
bool FileUtils::writeFileAtomically(const std::string& fullPath, const std::uint8_t* data, std::size_t size,
                                    std::string* error) {
    const fs::path target(fullPath);
    const std::string base = target.filename().string();
    // A path ending in a slash, such as "saves/", has an empty file name and is refused here.
    if (fullPath.empty() || base.empty() || base == "." || base == "..") {
        setError(error, "not a file name: \"" + fullPath + "\"");
        return false;
    }
    // Null data is allowed with size 0, which writes an empty file.
    if (size > 0 && !data) {
        setError(error, "no data to write");
        return false;
    }
    // The temporary file shares the target's folder because rename cannot move a file between file
    // systems.
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string temp = (dir / atomicWriteTempPattern(base)).string();
    // mkostemp writes the name it chose into temp itself, so from here on temp names the real
    // file.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        setError(error, "cannot create a temporary file in " + dir.string() + ": " + std::strerror(errno));
        return false;
    }
    // The error number comes in as an argument because close and unlink may change errno before
    // the message is built. Pass open as false once close has been called, even if it failed, so
    // that the descriptor is not closed twice.
    auto failWith = [&](const char* what, int err, bool open) {
        if (open) ::close(fd);
        ::unlink(temp.c_str());
        setError(error, std::string(what) + " " + fullPath + ": " + std::strerror(err));
        return false;
    };
    // mkostemp makes the file private; the saved pictures are meant to be shared.
    (void)::fchmod(fd, 0644);
    if (!writeAll(fd, data, size)) return failWith("cannot write", errno, true);
    // The data must reach the disk before the rename; otherwise a power cut could leave the
    // target's name on incomplete content.
    if (::fsync(fd) != 0) return failWith("cannot flush", errno, true);
    if (::close(fd) != 0) return failWith("cannot close", errno, false);
    if (::rename(temp.c_str(), fullPath.c_str()) != 0) return failWith("cannot replace", errno, false);
    // Makes the rename itself durable; a folder that cannot be synced is no error.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace engine
