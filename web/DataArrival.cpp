#include "DataArrival.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace webhost {

int DataArrival::expect(std::vector<std::string> names, std::vector<std::string> gateways) {
    _packages.push_back({std::set<std::string>(names.begin(), names.end()), std::move(gateways)});
    return static_cast<int>(_packages.size()) - 1;
}

bool DataArrival::arrived(int package) {
    if (package < 0 || package >= static_cast<int>(_packages.size())) return false;
    _packages[static_cast<std::size_t>(package)].names.clear();
    if (!_held || holdsOn(_heldOn)) return false;
    _held = false;
    return true;
}

bool DataArrival::pending() const {
    return std::any_of(_packages.begin(), _packages.end(), [](const Package& p) { return !p.names.empty(); });
}

bool DataArrival::isPending(const std::string& name) const {
    return std::any_of(_packages.begin(), _packages.end(), [&](const Package& p) { return p.names.count(name) > 0; });
}

bool DataArrival::holdsOn(const std::string& screen) const {
    return std::any_of(_packages.begin(), _packages.end(), [&](const Package& p) {
        return !p.names.empty() && std::find(p.gateways.begin(), p.gateways.end(), screen) != p.gateways.end();
    });
}

bool DataArrival::holdFor(const std::string& screen) {
    if (!_held && holdsOn(screen)) {
        _held = true;
        _heldOn = screen;
    }
    return _held;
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
