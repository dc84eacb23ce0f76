// BackKey: the back key as the game hears it, once per press, on release,
// whatever a front end's keyboard sends (a held key's auto-repeat, a release
// without its press after focus came back). A front end whose platform
// gives one event per press (a phone's back button, a page's back gesture)
// reports a whole press.
#pragma once

namespace hosts {

class BackKey {
public:
    // The key went down; repeat: a held key's auto-repeat (ignored).
    void down(bool repeat = false) {
        if (!repeat) _down = true;
    }
    // The key came up: true when the game hears the back key now.
    bool up() {
        const bool pressed = _down;
        _down = false;
        return pressed;
    }
    // The focus went: a key held now is not released to the game.
    void forget() { _down = false; }

private:
    bool _down = false;
};

}  // namespace hosts
