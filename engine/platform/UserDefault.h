// UserDefault: the persisted settings store (integers by key). The file lives
// in the settings folder (FileUtils::getSettingsPath, the writable one unless
// set apart); flush() writes it atomically. A corrupt file is
// read as empty with one log line; a write that fails is logged and the game
// goes on with the values in memory.
#pragma once

#include <map>
#include <string>

namespace engine {

class FileUtils;

class UserDefault {
public:
    static constexpr const char* kFileName = "settings.txt";

    explicit UserDefault(FileUtils& files);
    static UserDefault* getInstance();

    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setIntegerForKey(const std::string& key, int value);
    bool flush();  // false when the file could not be written (logged)

    const std::map<std::string, int>& values();
    std::string filePath() const;

private:
    void load();

    FileUtils& _files;
    std::map<std::string, int> _values;
    bool _loaded = false;
    bool _writeReported = false;
};

}  // namespace engine
