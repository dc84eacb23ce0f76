/*
 * Keeps integer settings in a sorted map that is filled from a small text file on first use and
 * written back as a whole. Reads, writes and flushes all go through load() first, so callers need
 * no set-up step. Changes stay in memory until flush() is called.
 */
#include "engine/platform/UserDefault.h"

#include <cctype>
#include <charconv>
#include <sstream>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

// File format, one entry a line after a header line:
//   velmora-settings 1
//   <key> <integer>
// Keys are printable without spaces. Anything else marks the file corrupt.
namespace {
constexpr const char* kHeader = "velmora-settings 1";
constexpr std::uint64_t kMaxFileBytes = 64 * 1024;

// A space would end the key early and a line break would split the entry, so both are refused, on
// reading as on setting. The unsigned char matters: isgraph is undefined for negative values.
bool validKey(const std::string& key) {
    if (key.empty() || key.size() > 200) return false;
    for (unsigned char c : key)
        if (!std::isgraph(c)) return false;
    return true;
}
}  // namespace

UserDefault::UserDefault(FileUtils& files) : _files(files) {}

std::string UserDefault::filePath() const { return _files.getSettingsPath() + kFileName; }

void UserDefault::load() {
    if (_loaded) return;
    // Set before reading, so a missing or corrupt file is tried and logged only once.
    _loaded = true;
    const std::string path = filePath();
    if (!_files.isFileExist(path)) return;
    std::vector<std::uint8_t> bytes;
    if (!_files.getContents(path, bytes, kMaxFileBytes)) {
        log("settings file %s cannot be read or is too large; starting with empty settings", path.c_str());
        return;
    }
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    // Filled apart from _values, so one bad line leaves no half-read settings behind.
    std::map<std::string, int> values;
    bool ok = static_cast<bool>(std::getline(in, line));
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a file edited on Windows
    ok = ok && line == kHeader;
    while (ok && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const auto space = line.find(' ');
        if (space == std::string::npos) { ok = false; break; }
        const std::string key = line.substr(0, space);
        const std::string num = line.substr(space + 1);
        int value = 0;
        // The number must fill the rest of the line: "volume 80" gives 80, while "volume 80x",
        // "volume  80" with two spaces, or a value too big for int marks the file corrupt.
        const auto [end, ec] = std::from_chars(num.data(), num.data() + num.size(), value);
        if (!validKey(key) || ec != std::errc() || end != num.data() + num.size()) { ok = false; break; }
        // For a repeated key the last line wins.
        values[key] = value;
    }
    if (!ok) {
        log("settings file %s is corrupt; starting with empty settings", path.c_str());
        return;
    }
    _values = std::move(values);
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    load();
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    load();
    if (!validKey(key)) {
        log("settings key \"%s\" is not storable; ignored", key.c_str());
        return;
    }
    _values[key] = value;
}

const std::map<std::string, int>& UserDefault::values() {
    load();
    return _values;
}

bool UserDefault::flush() {
    // Without this, a flush before any other call would replace the stored settings with a bare
    // header.
    load();
    std::string text = std::string(kHeader) + "\n";
    for (const auto& [k, v] : _values) text += k + " " + std::to_string(v) + "\n";
    std::string error;
    const std::string path = filePath();
    if (!FileUtils::writeFileAtomically(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                                        &error)) {
        // Repeated failures log once; a successful write re-arms the message.
        if (!_writeReported) log("settings could not be saved to %s: %s", path.c_str(), error.c_str());
        _writeReported = true;
        return false;
    }
    _writeReported = false;
    return true;
}

}  // namespace engine
