// FillFloor: the least a frame can cost on this machine: one opaque picture
// as large as the window (the splash) drawn over all of it, with every stage
// of the renderer off so each frame draws it whole, linearly or nearest
// filtered. Benchmarks time it in the game's own process, beside the game's
// frames, as the base of their ratios. Needs the game's data; without it (or
// without a drawing renderer) it draws nothing and says why once.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace engine {
class Director;
class FileUtils;
}  // namespace engine

class FillFloor {
public:
    // One frame of the floor, finished; false (why in error) when it cannot be drawn.
    bool draw(engine::Director& director, engine::FileUtils& files, bool nearest, std::string* error);

private:
    bool prepare(engine::Director& director, engine::FileUtils& files, std::string* error);
    engine::RefPtr<engine::Texture2D> _linear, _nearest;
    bool _tried = false;
};
