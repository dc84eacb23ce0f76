// The renderer "none": runs the same frame plan as the GL renderer (FramePlan)
// through an executor that draws nothing, so its statistics are the GL
// renderer's for the same frame on a surface of the design size.
#include "engine/render/FramePlan.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
class NullTarget final : public RenderTargetBackend {
public:
    NullTarget(int w, int h) : _w(w), _h(h) {}
    int width() const override { return _w; }
    int height() const override { return _h; }
    bool readPremultiplied(Image& out) override {
        // There are no pixels to read back, so the image comes out transparent black at the
        // target's size.
        out.initWithRGBA(static_cast<std::uint32_t>(_w), static_cast<std::uint32_t>(_h),
                         std::vector<std::uint8_t>(static_cast<std::size_t>(_w) * _h * 4, 0));
        return true;
    }

private:
    int _w, _h;
};

// Everything asked succeeds and draws nothing; a window of eight bits a
// channel, as the game asks for, copies exactly.
class Nothing final : public PlanExecutor {
public:
    void draw(const BatchKey&, const Scissor&, const Vertex*, std::size_t) override {}
    void clearBoxes(const Color4F&, const std::vector<PixelBox>&) override {}
    bool makeKeptPicture(int, int) override { return true; }
    void beginKept(bool, const Color4F&) override {}
    void endKept() override {}
    bool copiesWindow() override { return true; }
    void copyIntoKept() override {}
};
}  // namespace

struct NullRenderer::Plan {
    FramePlan plan;
    Nothing nothing;
    void flush() { plan.flush(nothing); }
};

NullRenderer::NullRenderer() : _plan(std::make_unique<Plan>()) {}
NullRenderer::~NullRenderer() = default;

void NullRenderer::beginFrame(const Size& designSize, const Color4F& clear) {
    // The frame's surface: the design size, one pixel a unit.
    PlanSurface s;
    s.width = designSize.width >= 1 ? static_cast<int>(designSize.width) : 1;
    s.height = designSize.height >= 1 ? static_cast<int>(designSize.height) : 1;
    s.worldWidth = designSize.width > 0 ? designSize.width : 1.0f;
    s.worldHeight = designSize.height > 0 ? designSize.height : 1.0f;
    s.clear = clear;
    s.window = true;
    s.pixelsAge = 1;  // as an offscreen surface keeps its pixels
    _plan->plan.beginFrame(s, options());
}

void NullRenderer::endFrame() {
    _plan->plan.finishFrame(_plan->nothing);
    _last = _plan->plan.stats();
}

void NullRenderer::submitQuads(Texture2D* texture, GLProgramState* program, const BlendFunc& blend,
                               const Quad* quads, std::size_t count) {
    if (!texture) return;
    _plan->plan.submitTextured(*texture, reinterpret_cast<std::uintptr_t>(texture), program, blend, quads, count);
}

void NullRenderer::submitColorQuad(const Quad& quad) { _plan->plan.submitColor(quad); }

void NullRenderer::pushClip(const Rect& worldRect) { _plan->plan.pushClip(worldRect); }
void NullRenderer::popClip() { _plan->plan.popClip(); }

std::unique_ptr<RenderTargetBackend> NullRenderer::createRenderTarget(int width, int height) {
    _plan->flush();
    return std::make_unique<NullTarget>(width < 0 ? 0 : width, height < 0 ? 0 : height);
}

void NullRenderer::beginTarget(RenderTargetBackend& target, bool clear, const Color4F& clearColor) {
    _plan->flush();
    PlanSurface s;
    s.cleared = clear;
    s.clear = clearColor;
    s.width = target.width() > 0 ? target.width() : 1;
    s.height = target.height() > 0 ? target.height() : 1;
    s.worldWidth = static_cast<float>(s.width);
    s.worldHeight = static_cast<float>(s.height);
    _plan->plan.pushSurface(s);
}

void NullRenderer::endTarget() {
    _plan->flush();
    _plan->plan.popSurface();
}

}  // namespace engine
