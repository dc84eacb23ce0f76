// SaveLeftovers: recognising and sweeping the temporary files of interrupted
// atomic writes.
#include "engine/platform/SaveLeftovers.h"

#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kMarker = ".tmp-";
constexpr std::size_t kUniqueChars = 6;  // mkostemp's XXXXXX

bool isAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

std::string atomicWriteTempPattern(const std::string& targetName) {
    return "." + targetName + std::string(kMarker) + std::string(kUniqueChars, 'X');
}

bool isAtomicWriteTempName(std::string_view name) {
    const std::size_t suffix = kMarker.size() + kUniqueChars;
    // A dot, a target name of at least one character, the marker, the unique part.
    if (name.size() < 2 + suffix || name.front() != '.') return false;
    const std::string_view tail = name.substr(name.size() - suffix);
    if (tail.substr(0, kMarker.size()) != kMarker) return false;
    for (char c : tail.substr(kMarker.size()))
        if (!isAlnum(c)) return false;
    return true;
}

std::size_t removeAtomicWriteLeftovers(const std::string& folder) {
    std::size_t removed = 0;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (!isAtomicWriteTempName(path.filename().string())) continue;
        std::error_code statError;
        if (!fs::is_regular_file(fs::symlink_status(path, statError))) continue;
        std::error_code removeError;
        if (fs::remove(path, removeError)) ++removed;
    }
    return removed;
}

}  // namespace engine
