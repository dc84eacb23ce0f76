// TextureGpu: a renderer's hold on a texture's GPU copy — the handle and what
// frees it when the texture goes. For renderer back-ends (and their tests)
// only: the scene asks a texture no more than whether it is uploaded.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/render/Texture2D.h"

namespace engine {

class TextureGpu {
public:
    static std::uint32_t handle(const Texture2D& texture) { return texture._gpuHandle; }
    static bool hasRelease(const Texture2D& texture) { return static_cast<bool>(texture._releaseGpu); }
    // release runs from the texture's destructor with the handle.
    static void attach(Texture2D& texture, std::uint32_t handle, std::function<void(std::uint32_t)> release) {
        texture._gpuHandle = handle;
        texture._releaseGpu = std::move(release);
    }
    // The renderer freed the handle itself (its context is going).
    static void forget(Texture2D& texture) {
        texture._gpuHandle = 0;
        texture._releaseGpu = nullptr;
    }
};

}  // namespace engine
