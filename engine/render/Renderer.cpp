#include "engine/render/Renderer.h"

#include "engine/render/Image.h"

namespace engine {

const BlendFunc BlendFunc::PREMULTIPLIED{1, 0x0303};
const BlendFunc BlendFunc::OPAQUE{1, 0};
const BlendFunc BlendFunc::ADDITIVE{0x0302, 1};

namespace {
class NullTarget final : public RenderTargetBackend {
public:
    NullTarget(int w, int h) : _w(w), _h(h) {}
    int width() const override { return _w; }
    int height() const override { return _h; }
    bool readPixels(Image& out) override {
        out.initWithRGBA(static_cast<std::uint32_t>(_w), static_cast<std::uint32_t>(_h),
                         std::vector<std::uint8_t>(static_cast<std::size_t>(_w) * _h * 4, 0));
        return true;
    }

private:
    int _w, _h;
};
}  // namespace

void NullRenderer::beginFrame(const Size&, const Color4F&) {
    _current = {};
    _batchOpen = false;
}

void NullRenderer::endFrame() { _last = _current; }

void NullRenderer::submitQuads(Texture2D* texture, GLProgramState* program, const BlendFunc& blend, const Quad*,
                               std::size_t count) {
    if (!texture || count == 0) return;
    // Counts batches the way a batching renderer would.
    if (!_batchOpen || texture != _lastTexture || program != _lastProgram || !(blend == _lastBlend)) {
        ++_current.drawCalls;
        if (_batchOpen && texture != _lastTexture) ++_current.textureSwitches;
        _lastTexture = texture;
        _lastProgram = program;
        _lastBlend = blend;
        _batchOpen = true;
    }
    _current.quads += static_cast<std::uint32_t>(count);
}

void NullRenderer::submitColorQuad(const Quad&) {
    ++_current.drawCalls;
    ++_current.quads;
    _batchOpen = false;
}

std::unique_ptr<RenderTargetBackend> NullRenderer::createRenderTarget(int width, int height) {
    return std::make_unique<NullTarget>(width < 0 ? 0 : width, height < 0 ? 0 : height);
}

}  // namespace engine
