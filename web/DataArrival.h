// DataArrival: the data files still on their way to the page (the studios'
// packages, fetched one after another from the start) and the hold that
// keeps the game from needing them early. Each package has its names and
// its gateways: the ways from which the game may go on to a screen that
// needs them, "Screen" (a touch anywhere on it), "Screen/node" (a touch on
// that node of it: a studio's door, so the level screen's home button plays
// at once) or "Screen@N" (the screen leaving by itself after N frames). A
// touch that begins on a gateway of a package still coming holds the game
// (no frames, so no game time passes) until that package is in: the game
// then plays on exactly as if it had been there all along. A back key while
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
    // names: data names (as the game asks for them) of one package still to
    // come; gateways: the screens a touch on which holds the game meanwhile.
    // Returns the package's number for arrived().
    int expect(std::vector<std::string> names, std::vector<std::string> gateways);
    // The package's files are in the file system now. Returns whether this
    // ended a hold (no package still coming holds on the held screen).
    bool arrived(int package);

    bool pending() const;
    bool isPending(const std::string& name) const;
    // Whether a touch lands on the named node of the running screen.
    using NodeTest = std::function<bool(const std::string& node)>;
    // A touch begins on screen: whether it starts (or is inside) a hold.
    bool holdFor(const std::string& screen, const NodeTest& on);
    // steps frames are about to run from frame on screen: whether they
    // start (or are inside) a hold, taken a little before a timed gateway.
    bool holdAhead(const std::string& screen, long frame, int steps);
    bool held() const { return _held; }
    // The game started over: the touch it held for is gone.
    void cancelHold() { _held = false; }
    // A data name was asked for: logs once if it is still on its way.
    void asked(const std::string& name);

private:
    struct Package {
        std::set<std::string> names;
        std::vector<std::string> gateways;
    };
    // on: null to count every door of the screen.
    bool holdsOn(const std::string& screen, long framesOn = -1, const NodeTest& on = nullptr) const;

    std::vector<Package> _packages;
    std::set<std::string> _reported;
    std::string _heldOn;
    bool _held = false;
    std::string _screen;  // the screen frames last ran on, since _entered
    long _entered = 0;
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
