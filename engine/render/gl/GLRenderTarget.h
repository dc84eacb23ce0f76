// What the GL renderer's textures and render targets share with it: GL names
// handed back after the renderer or the target is gone, deleted by the
// renderer with its context current. Private to render/gl.
#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GLRenderer.h"

namespace engine {

// Textures and targets reach it through a weak pointer.
struct GLRenderer::Shared {
    std::unordered_map<const Texture2D*, std::uint32_t> textures;
    std::unordered_set<GLRenderTarget*> targets;
    std::vector<std::uint32_t> deadTextures, deadFramebuffers;
    bool picturesGone = false;  // a picture's texture among them: its name may come back for another
};

class GLRenderTarget final : public RenderTargetBackend {
public:
    GLRenderTarget(GLRenderer* owner, int width, int height)
        : _owner(owner), _shared(owner->_shared), _width(std::max(0, width)), _height(std::max(0, height)) {}
    ~GLRenderTarget() override {
        if (auto shared = _shared.lock()) {
            shared->targets.erase(this);
            if (fbo) shared->deadFramebuffers.push_back(fbo);
            if (texture) shared->deadTextures.push_back(texture);
        }
    }
    int width() const override { return _width; }
    int height() const override { return _height; }
    bool readPremultiplied(Image& out) override {
        if (_width == 0 || _height == 0) {
            out.clear();
            return false;
        }
        if (!fbo || _shared.expired()) {
            // Nothing could be drawn here: transparent, like the null renderer's targets.
            return out.initWithRGBA(static_cast<std::uint32_t>(_width), static_cast<std::uint32_t>(_height),
                                    std::vector<std::uint8_t>(std::size_t(_width) * _height * 4, 0));
        }
        _owner->flush();
        return _owner->readFramebuffer(fbo, _width, _height, out);
    }
    // The renderer is going: its GL objects go with it.
    void forget() { fbo = texture = 0; }

    std::uint32_t fbo = 0, texture = 0;

private:
    GLRenderer* _owner;
    std::weak_ptr<GLRenderer::Shared> _shared;
    int _width, _height;
};

}  // namespace engine
