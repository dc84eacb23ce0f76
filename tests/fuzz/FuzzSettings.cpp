// Fuzzes the settings reader: whatever file is found, the store loads (empty
// when corrupt), takes a new value, writes itself and reads back equal.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzCommon.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace {
// Each input becomes the settings file in a temporary folder that lasts the whole process. One
// store loads it, sets a key and flushes; a second store over the same folder must then hold equal
// values.
std::string folder;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    // In memory when possible: every flush syncs the file.
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    // mkdtemp overwrites the six X's in place, so it needs this writable string.
    std::string t = std::string(base) + "/velmora-fuzz-settings-XXXXXX";
    if (!::mkdtemp(t.data())) std::abort();
    folder = t;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::FileUtils files;
    files.setWritablePath(folder);
    const std::string path = files.getWritablePath() + engine::UserDefault::kFileName;
    // The temporary stream closes at the end of the statement, before the store opens the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));

    engine::UserDefault first(files);
    // A copy from before the set, to compare the other keys against.
    const auto loaded = first.values();
    // Byte 0 gives -7000 and byte 255 gives 26405; an empty input has no data[0] to read and uses
    // 42.
    const int value = size ? static_cast<int>(data[0]) * 131 - 7000 : 42;
    first.setIntegerForKey("display_rate_popup", value);
    fuzz::check(first.getIntegerForKey("display_rate_popup") == value, "a set value does not read back");
    for (const auto& [key, v] : loaded)
        if (key != "display_rate_popup") fuzz::check(first.getIntegerForKey(key) == v, "a set changed another key");
    fuzz::check(first.flush(), "flush failed on a writable folder");

    engine::UserDefault second(files);
    fuzz::check(second.values() == first.values(), "the written settings read back different");
    return 0;
}
