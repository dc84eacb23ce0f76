// The renderer "none": counts a frame's draw calls, quads and texture
// switches the way the GL renderer's flush would draw them, with the same
// visibility rules (QuadVisibility), and draws nothing.
#include <array>

#include "engine/render/Image.h"
#include "engine/render/QuadVisibility.h"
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
        out.initWithRGBA(static_cast<std::uint32_t>(_w), static_cast<std::uint32_t>(_h),
                         std::vector<std::uint8_t>(static_cast<std::size_t>(_w) * _h * 4, 0));
        return true;
    }

private:
    int _w, _h;
};

constexpr int kNoClip = -1, kClipUnknown = -2;
constexpr PixelBox kEverywhere{-1000000000, -1000000000, 1000000000, 1000000000};
}  // namespace

struct NullRenderer::Counting {
    struct Surface {
        int width = 1, height = 1;  // pixels
        float worldWidth = 1, worldHeight = 1;
        std::vector<PixelBox> clips;
        PixelScale scale() const { return {float(width) / worldWidth, float(height) / worldHeight}; }
    };
    struct Pending {
        const Texture2D* texture;  // null: a colour quad
        const GLProgramState* program;
        BlendFunc blend;
        int clip;
    };

    RenderStats stats;
    Surface base;
    std::vector<Surface> targets;
    std::vector<Pending> pending;
    std::vector<PixelBox> clipBoxes, touched, covers;
    std::vector<bool> cuts;
    OcclusionPass occlusion;
    RenderOptions options;
    int clipId = kClipUnknown;
    const Texture2D* statTexture = nullptr;

    Surface& surface() { return targets.empty() ? base : targets.back(); }

    void add(const Texture2D* texture, const GLProgramState* program, const BlendFunc& blend, const Quad& quad,
             bool opaque) {
        Surface& s = surface();
        PixelBox bounds{0, 0, s.width, s.height};
        if (!s.clips.empty()) {
            if (clipId == kClipUnknown) {
                clipBoxes.push_back(s.clips.back());
                clipId = static_cast<int>(clipBoxes.size() - 1);
            }
            bounds = bounds.intersect(s.clips.back());
        }
        PixelBox t = touchedPixels(quad, s.scale(), bounds), c;
        bool cut = false;
        if (t.empty()) {
            if (options.cull) return;
            t = kEverywhere;
        } else {
            if (opaque && options.occlude) c = coveredPixels(quad, s.scale(), bounds);
            cut = options.occlude && options.interiors && cuttable(quad);
        }
        pending.push_back({texture, program, blend, s.clips.empty() ? kNoClip : clipId});
        touched.push_back(t);
        covers.push_back(c);
        cuts.push_back(cut);
    }

    // What the GL renderer's flush draws of the pending quads: the visible
    // ones (a quad cut to what later opaque ones leave counts its pieces), a
    // draw call for each run sharing picture, program, blend and clip.
    void flush() {
        if (pending.empty()) return;
        if (options.occlude) occlusion.run(touched, covers, cuts, options.interiors);
        const Pending* batch = nullptr;
        for (std::size_t i = 0; i < pending.size(); ++i) {
            const OcclusionPass::Visible whole{};
            const OcclusionPass::Visible& vis = options.occlude ? occlusion.visible()[i] : whole;
            if (vis.hidden) continue;
            const Pending& p = pending[i];
            const bool same = batch && batch->texture == p.texture && batch->program == p.program &&
                              batch->blend == p.blend && batch->clip == p.clip;
            if (!same) {
                ++stats.drawCalls;
                if (p.texture) {
                    if (statTexture && statTexture != p.texture) ++stats.textureSwitches;
                    statTexture = p.texture;
                }
                batch = &p;
            }
            stats.quads += vis.count ? vis.count : 1;
        }
        pending.clear();
        touched.clear();
        covers.clear();
        cuts.clear();
        clipBoxes.clear();
        clipId = kClipUnknown;
    }
};

NullRenderer::NullRenderer() : _counting(std::make_unique<Counting>()) {}
NullRenderer::~NullRenderer() = default;

void NullRenderer::beginFrame(const Size& designSize, const Color4F&) {
    Counting& c = *_counting;
    c = Counting{};
    c.options = options();
    // The frame's surface: the design size, one pixel a unit.
    c.base.width = designSize.width >= 1 ? static_cast<int>(designSize.width) : 1;
    c.base.height = designSize.height >= 1 ? static_cast<int>(designSize.height) : 1;
    c.base.worldWidth = designSize.width > 0 ? designSize.width : 1.0f;
    c.base.worldHeight = designSize.height > 0 ? designSize.height : 1.0f;
}

void NullRenderer::endFrame() {
    _counting->flush();
    _counting->targets.clear();
    _last = _counting->stats;
}

void NullRenderer::submitQuads(Texture2D* texture, GLProgramState* program, const BlendFunc& blend,
                               const Quad* quads, std::size_t count) {
    if (!texture || !quads || count == 0) return;
    for (std::size_t i = 0; i < count; ++i)
        _counting->add(texture, program, blend, quads[i],
                       replacesBelow(texture->isOpaque(), program != nullptr, blend, quads[i]));
}

void NullRenderer::submitColorQuad(const Quad& quad) {
    _counting->add(nullptr, nullptr, BlendFunc::PREMULTIPLIED, quad, opaqueTint(quad));
}

void NullRenderer::pushClip(const Rect& worldRect) {
    Counting::Surface& s = _counting->surface();
    const PixelBox enclosing = s.clips.empty() ? PixelBox{0, 0, s.width, s.height} : s.clips.back();
    s.clips.push_back(clipPixels(worldRect, s.scale(), enclosing));
    _counting->clipId = kClipUnknown;
}

void NullRenderer::popClip() {
    Counting::Surface& s = _counting->surface();
    if (!s.clips.empty()) s.clips.pop_back();
    _counting->clipId = kClipUnknown;
}

std::unique_ptr<RenderTargetBackend> NullRenderer::createRenderTarget(int width, int height) {
    _counting->flush();
    return std::make_unique<NullTarget>(width < 0 ? 0 : width, height < 0 ? 0 : height);
}

void NullRenderer::beginTarget(RenderTargetBackend& target, bool, const Color4F&) {
    _counting->flush();
    Counting::Surface s;
    s.width = target.width() > 0 ? target.width() : 1;
    s.height = target.height() > 0 ? target.height() : 1;
    s.worldWidth = static_cast<float>(s.width);
    s.worldHeight = static_cast<float>(s.height);
    _counting->targets.push_back(std::move(s));
}

void NullRenderer::endTarget() {
    _counting->flush();
    if (!_counting->targets.empty()) _counting->targets.pop_back();
}

}  // namespace engine
