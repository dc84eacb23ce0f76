#include "DataArrival.h"

#include "engine/base/Log.h"

namespace webhost {

void DataArrival::expect(std::vector<std::string> names, std::vector<std::string> gateways) {
    _names = std::set<std::string>(names.begin(), names.end());
    _gateways = std::move(gateways);
}

void DataArrival::arrived() {
    _names.clear();
    _held = false;
}

bool DataArrival::holdFor(const std::string& screen, const std::function<bool(const std::string& node)>& on) {
    if (_held || !pending()) return _held;
    for (const std::string& gateway : _gateways) {
        if (gateway == screen) return _held = true;
        const std::string door = screen + "/";
        if (gateway.size() > door.size() && gateway.compare(0, door.size(), door) == 0 && on &&
            on(gateway.substr(door.size())))
            return _held = true;
    }
    return false;
}

void DataArrival::asked(const std::string& name) {
    if (isPending(name) && _reported.insert(name).second)
        engine::log("data file %s was asked for before its package arrived", name.c_str());
}

std::string ArrivingFiles::fullPathInSearchPaths(const std::string& relativeName) const {
    _arrival->asked(relativeName);
    return FileUtils::fullPathInSearchPaths(relativeName);
}

}  // namespace webhost
