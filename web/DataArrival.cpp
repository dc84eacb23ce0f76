/*
 * Tracks which data names are still missing and turns a touch on a gateway screen into a hold,
 * which lasts until arrival or cancelling.
 */
#include "DataArrival.h"

#include <algorithm>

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

// Once held, every screen answers true; the gateway list matters only for starting a hold.
bool DataArrival::holdFor(const std::string& screen) {
    if (!_held && pending() && std::find(_gateways.begin(), _gateways.end(), screen) != _gateways.end())
        _held = true;
    return _held;
}

// insert().second is true only the first time, and _reported is never cleared, so a name is logged
// once.
void DataArrival::asked(const std::string& name) {
    if (isPending(name) && _reported.insert(name).second)
        engine::log("data file %s was asked for before its package arrived", name.c_str());
}

std::string ArrivingFiles::fullPathInSearchPaths(const std::string& relativeName) const {
    _arrival->asked(relativeName);
    return FileUtils::fullPathInSearchPaths(relativeName);
}

}  // namespace webhost
