// InputServices: what touches need from whoever runs the game — the view's
// mapping from its pixels to the design space — so the input layer knows
// nothing of the director above it. The director implements it.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class InputServices {
public:
    // The running game's; null when nothing runs (points stay as they are).
    static InputServices* current();

    virtual Vec2 convertToGL(const Vec2& viewPoint) const = 0;

protected:
    ~InputServices() = default;
    static void setCurrent(InputServices* services);
};

}  // namespace engine
