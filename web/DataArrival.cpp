/*
 * Keeps track of data packages still on their way and holds a screen whose gateways need one of
 * them. expect registers a package, holdFor and holdAhead start a hold, and arrived ends it once
 * nothing pending blocks the held screen. One hold exists at a time, and while it lasts both hold
 * methods return true for any screen.
 */
#include "DataArrival.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/Log.h"

namespace webhost {

int DataArrival::expect(std::vector<std::string> names, std::vector<std::string> gateways) {
    _packages.push_back({std::set<std::string>(names.begin(), names.end()), std::move(gateways)});
    return static_cast<int>(_packages.size()) - 1;
}

bool DataArrival::arrived(int package) {
    if (package < 0 || package >= static_cast<int>(_packages.size())) return false;
    // Emptying the names marks the package as in; its entry stays, so the numbers expect returned
    // remain valid.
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

// framesOn < 0: a touch (a gateway of the screen, a door only where the
// touch lands on it); else frames on the screen by the end of the next
// steps (a timed gateway holds two frames before its count, whatever the
// rounding of frame numbers).
bool DataArrival::holdsOn(const std::string& screen, long framesOn, const NodeTest& on) const {
    return std::any_of(_packages.begin(), _packages.end(), [&](const Package& p) {
        if (p.names.empty()) return false;
        return std::any_of(p.gateways.begin(), p.gateways.end(), [&](const std::string& g) {
            const auto mark = g.find_first_of("@/");
            if (g.compare(0, mark, screen) != 0 || (mark == std::string::npos ? g.size() : mark) != screen.size())
                return false;
            if (mark == std::string::npos) return framesOn < 0;
            if (g[mark] == '/') return framesOn < 0 && (!on || on(g.substr(mark + 1)));
            if (framesOn < 0) return true;
            // With "@30" the hold starts at 28 frames.
            return framesOn >= std::atol(g.c_str() + mark + 1) - 2;
        });
    });
}

bool DataArrival::holdFor(const std::string& screen, const NodeTest& on) {
    if (!_held && holdsOn(screen, -1, on)) {
        _held = true;
        _heldOn = screen;
    }
    return _held;
}

bool DataArrival::holdAhead(const std::string& screen, long frame, int steps) {
    if (screen != _screen) {
        _screen = screen;
        _entered = frame;
    }
    // Entered at frame 100, now at 120 with 8 steps to run, gives 28. A negative sum would be
    // taken for a touch.
    if (!_held && holdsOn(screen, frame - _entered + steps)) {
        _held = true;
        _heldOn = screen;
    }
    return _held;
}

void DataArrival::asked(const std::string& name) {
    // The insert succeeds once per name, so repeated look-ups log a single line.
    if (isPending(name) && _reported.insert(name).second)
        engine::log("data file %s was asked for before its package arrived", name.c_str());
}

std::string ArrivingFiles::fullPathInSearchPaths(const std::string& relativeName) const {
    // Only reports; the search then runs as usual, even for a pending file. _arrival must be set
    // before the first look-up.
    _arrival->asked(relativeName);
    return FileUtils::fullPathInSearchPaths(relativeName);
}

}  // namespace webhost
