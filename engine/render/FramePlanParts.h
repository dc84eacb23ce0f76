// What the frame plan's files share: private to FramePlan*.cpp.
#pragma once

#include <cstdint>

#include "engine/render/FramePlan.h"
#include "engine/render/GLProgramState.h"

namespace engine::planparts {

inline constexpr PixelBox kEverywhere{-1000000000, -1000000000, 1000000000, 1000000000};
inline constexpr std::uintptr_t kKeptName = ~std::uintptr_t(0);  // the kept picture, in texture switches

// World boxes that share no area (touching edges allowed): no pixel is drawn
// from both, so their order does not matter.
inline bool disjoint(const WorldBox& a, const WorldBox& b) {
    return a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
}

inline bool customProgram(const BatchKey& k) { return k.program && k.program->getGLProgram(); }
inline bool blended(const BatchKey& k) { return k.kind == BatchKey::Kind::Color || !(k.blend == BlendFunc::OPAQUE); }

}  // namespace engine::planparts
