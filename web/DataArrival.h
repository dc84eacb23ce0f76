// DataArrival: the data files still on their way to the page (the studios'
// package, fetched after the game starts) and the hold that keeps the game
// from needing them early. A touch that begins on a way out of the front
// screens (a whole screen, or one node of it: a studio's door) holds the
// game (no frames, so no game time passes) until the files are in: the game
// then plays on exactly as if they had been there all along. Touches
// elsewhere (the level screen's home button) play at once. A back key while
// held lets the held touch go and is the game's. A data name asked for
// while still on its way is a fault of the split, logged once by name.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"

namespace webhost {

class DataArrival {
public:
    // names: data names (as the game asks for them) still to come;
    // gateways: where a touch holds the game meanwhile: "Screen" (anywhere
    // on it) or "Screen/node" (on that node of it).
    void expect(std::vector<std::string> names, std::vector<std::string> gateways);
    // The files are in the file system now: the hold ends.
    void arrived();

    bool pending() const { return !_names.empty(); }
    bool isPending(const std::string& name) const { return _names.count(name) > 0; }
    // A touch begins on screen; on(node) tells whether it lands on the
    // named node of the running screen. Whether it starts (or is inside) a
    // hold.
    bool holdFor(const std::string& screen, const std::function<bool(const std::string& node)>& on);
    bool held() const { return _held; }
    // The game started over: the touch it held for is gone.
    void cancelHold() { _held = false; }
    // A data name was asked for: logs once if it is still on its way.
    void asked(const std::string& name);

private:
    std::set<std::string> _names, _reported;
    std::vector<std::string> _gateways;
    bool _held = false;
};

// Data lookups that tell the arrival record what is asked for.
class ArrivingFiles final : public engine::FileUtils {
public:
    explicit ArrivingFiles(std::shared_ptr<DataArrival> arrival) : _arrival(std::move(arrival)) {}
    std::string fullPathInSearchPaths(const std::string& relativeName) const override;

private:
    std::shared_ptr<DataArrival> _arrival;
};

}  // namespace webhost
