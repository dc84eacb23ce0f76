// The renderer "none": counts a frame's draw calls, quads and texture
// switches the way the GL renderer's flush would draw them, with the same
// visibility rules (QuadVisibility) and the same kept layers
// (KeptLayers), and draws nothing.
#include <array>

#include "engine/render/Image.h"
#include "engine/render/QuadVisibility.h"
#include "engine/render/Renderer.h"
#include "engine/render/KeptLayers.h"
#include "engine/render/Texture2D.h"
#include "engine/render/VeilFold.h"
#include "engine/render/GLProgramState.h"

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

// What lasts from frame to frame: the layers a kept picture would hold.
struct NullRenderer::Kept {
    KeptLayers layers;
    std::vector<KeptEntry> entries;
    RenderOptions under;  // the options they were counted with
};

struct NullRenderer::Counting {
    struct Surface {
        int width = 1, height = 1;  // pixels
        float worldWidth = 1, worldHeight = 1;
        std::vector<PixelBox> clips;
        Color4F clear;
        bool cleared = true, drawn = false;
        PixelScale scale() const { return {float(width) / worldWidth, float(height) / worldHeight}; }
    };
    struct Pending {
        const Texture2D* texture;  // null: a colour quad
        const GLProgramState* program;
        BlendFunc blend;
        int clip;
        bool solid;  // every pixel it draws at full alpha
    };

    RenderStats stats;
    Surface base;
    std::vector<Surface> targets;
    std::vector<Pending> pending;
    std::vector<Quad> quads;
    std::vector<PixelBox> clipBoxes, touched, covers;
    std::vector<bool> cuts, darkens;
    std::uint8_t veil = 0;  // the last quad, a veil taken into the colours under it
    std::vector<PixelBox> veilTop, boxes;  // where a veil over a kept picture is still drawn
    std::vector<std::uint32_t> order;  // the pending quads a pass counts
    OcclusionPass occlusion;
    RenderOptions options;
    int clipId = kClipUnknown;
    const void* statTexture = nullptr;
    Kept* kept = nullptr;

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
            if (options.has(RenderStage::Cull)) return;
            t = kEverywhere;
        } else {
            if (opaque && options.has(RenderStage::Occlude)) c = coveredPixels(quad, s.scale(), bounds);
            cut = options.has(RenderStage::Occlude) && options.has(RenderStage::Interiors) && cuttable(quad);
        }
        pending.push_back({texture, program, blend, s.clips.empty() ? kNoClip : clipId,
                           (!texture || texture->isOpaque()) && opaqueTint(quad)});
        quads.push_back(quad);
        touched.push_back(t);
        covers.push_back(c);
        cuts.push_back(cut);
    }

    // What the GL renderer's flush draws of the pending quads: the visible
    // ones (a quad cut to what later opaque ones leave counts its pieces), a
    // draw call for each run sharing picture, program, blend and clip; or the
    // kept picture and the quads again inside each box that changed.
    void flush() {
        if (pending.empty()) return;
        Surface& s = surface();
        veil = s.drawn ? 0 : veilToFold(s);
        const bool keptDrawn = options.has(RenderStage::Retain) && !s.drawn && countKept(s);
        s.drawn = true;
        if (!keptDrawn) {
            all();
            count(0, order.size(), nullptr);
        }
        veil = 0;
        pending.clear();
        quads.clear();
        touched.clear();
        covers.clear();
        cuts.clear();
        clipBoxes.clear();
        clipId = kClipUnknown;
    }

    std::uint8_t veilOver(const Surface& s, VeilCandidate& c) {
        if (!options.has(RenderStage::Veils) || pending.size() < 2) return 0;
        const PixelBox whole{0, 0, s.width, s.height};
        c.window = targets.empty();
        c.clear = s.clear;
        c.last = &quads.back();
        c.lastIsColor = !pending.back().texture && pending.back().clip == kNoClip;
        c.lastCoversSurface = coveredPixels(quads.back(), s.scale(), whole).contains(whole);
        return veilOverWindow(c);
    }

    std::uint8_t veilToFold(const Surface& s) {
        VeilCandidate c;
        if (veilOver(s, c) == 0) return 0;
        darkens.resize(pending.size());
        for (std::size_t i = 0; i < pending.size(); ++i) {
            const Pending& p = pending[i];
            darkens[i] = darkensWithTint(!p.texture, p.program && p.program->getGLProgram(), p.blend, p.solid);
        }
        c.darkens = &darkens;
        all();
        if (options.has(RenderStage::Occlude)) c.visible = &occlusion.visible();
        return engine::veilToFold(c);
    }

    void all() {
        order.resize(pending.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
        findVisible();
    }

    bool countKept(const Surface& s) {
        const PixelBox whole{0, 0, s.width, s.height};
        const auto screen = static_cast<std::uint64_t>(whole.area());
        std::vector<KeptEntry>& entries = kept->entries;
        entries.resize(pending.size());
        for (std::size_t i = 0; i < pending.size(); ++i) {
            const Pending& p = pending[i];
            KeptEntry& e = entries[i];
            e.texture = reinterpret_cast<std::uintptr_t>(p.texture);
            e.program = const_cast<GLProgramState*>(p.program);
            e.programVersion = p.program ? p.program->version() : 0;
            e.blend = p.texture ? p.blend : BlendFunc::PREMULTIPLIED;
            e.clipped = p.clip != kNoClip;
            if (e.clipped) e.clip = clipBoxes[static_cast<std::size_t>(p.clip)];
            e.quad = quads[i];
            const bool blended = !p.texture || !(p.blend == BlendFunc::OPAQUE);
            e.touched = touched[i];
            e.fill = (touched[i] == kEverywhere ? screen : static_cast<std::uint64_t>(touched[i].area())) *
                     (blended ? 2 : 1);
            e.coversSurface = !covers[i].empty() && covers[i].contains(whole);
        }
        // Its picture is the window's copy, which only the window reuses.
        if (!targets.empty()) return false;
        const KeptLayers::Plan& plan = kept->layers.plan(
            entries, {s.width, s.height, s.worldWidth, s.worldHeight, s.clear, s.cleared}, true);
        const std::size_t last = pending.size() - 1;
        if (veil && ((plan.build && last < plan.kept.size() && plan.kept[last]) || (plan.reuse && plan.tail > last)))
            veil = 0;
        if (plan.prepare) {
            order.clear();
            for (std::size_t i = 0; i < plan.kept.size(); ++i)
                if (plan.kept[i]) order.push_back(static_cast<std::uint32_t>(i));
            findVisible();
            count(plan.prepareFrom, plan.prepareTo, nullptr);
            return false;
        }
        if (plan.build) {
            order.clear();
            for (std::size_t i = 0; i < plan.kept.size(); ++i)
                if (plan.kept[i]) order.push_back(static_cast<std::uint32_t>(i));
            findVisible();
            count(0, order.size(), nullptr);
        }
        if (!plan.reuse) return false;
        // A picture just made was drawn on the window and copied from it (a
        // window of eight bits a channel, as the game asks for): no copy to
        // draw; under a veil taken in it was drawn on its own and is copied.
        const bool copied = plan.build && !veil;
        // A veil not taken in everywhere: drawn where something is drawn again.
        std::uint8_t over = 0;
        bool fullAlpha = s.clear.a >= 1;  // the copy's alpha is what the veil drawn over it leaves
        for (std::size_t i = 0; i < plan.tail && fullAlpha; ++i) {
            const Pending& p = pending[i];
            fullAlpha = keepsFullAlpha(!p.texture, p.program && p.program->getGLProgram(), p.blend, p.solid);
        }
        if (!veil && !copied && fullAlpha && last >= plan.tail) {
            VeilCandidate c;
            veilTop.assign(touched.begin() + std::ptrdiff_t(plan.tail), touched.begin() + std::ptrdiff_t(last));
            over = veilOver(s, c);
            if (over && !veilBoxes(plan.dirty, veilTop, boxes)) over = 0;
        }
        if (!copied) {
            ++stats.drawCalls;
            ++stats.quads;
            if (statTexture && statTexture != kept) ++stats.textureSwitches;
            statTexture = kept;
        }
        all();
        const std::vector<PixelBox>& again = over ? boxes : plan.dirty;
        if (!again.empty()) count(0, plan.tail, &again);
        if (!over) {
            count(plan.tail, order.size(), nullptr);
            return true;
        }
        count(plan.tail, last, nullptr);
        if (!boxes.empty()) count(last, last + 1, &boxes);
        return true;
    }

    void findVisible() {
        if (options.has(RenderStage::Occlude)) occlusion.runOver(order, touched, covers, cuts, options.has(RenderStage::Interiors));
    }

    // The quads of order[from, to), only inside the disjoint boxes `within` when given.
    void count(std::size_t from, std::size_t to, const std::vector<PixelBox>* within) {
        const Pending* batch = nullptr;
        auto draw = [&](const Pending& p, bool alone) {
            const bool same = !alone && batch && batch->texture == p.texture && batch->program == p.program &&
                              batch->blend == p.blend && batch->clip == p.clip;
            if (!same) {
                ++stats.drawCalls;
                if (p.texture) {
                    if (statTexture && statTexture != p.texture) ++stats.textureSwitches;
                    statTexture = p.texture;
                }
            }
            batch = alone ? nullptr : &p;
        };
        for (std::size_t k = from; k < to; ++k) {
            const std::size_t i = order[k];
            const OcclusionPass::Visible whole{};
            const OcclusionPass::Visible& vis = options.has(RenderStage::Occlude) ? occlusion.visible()[k] : whole;
            if (vis.hidden || (veil && i + 1 == pending.size())) continue;
            const Pending& p = pending[i];
            if (!within) {
                draw(p, false);
                stats.quads += vis.count ? vis.count : 1;
                continue;
            }
            const PixelBox clip = p.clip == kNoClip ? kEverywhere : clipBoxes[static_cast<std::size_t>(p.clip)];
            if (!cuttable(quads[i])) {
                // Whole, scissored to each box it touches: a draw each.
                for (const PixelBox& box : *within)
                    if (!box.intersect(touched[i]).intersect(clip).empty()) {
                        draw(p, true);
                        ++stats.quads;
                    }
                continue;
            }
            std::uint32_t pieces = 0;
            for (const PixelBox& box : *within) {
                if (vis.count == 0) pieces += !touched[i].intersect(box).empty();
                for (std::uint32_t n = vis.first; n < vis.first + vis.count; ++n)
                    pieces += !occlusion.pieces()[n].intersect(box).empty();
            }
            if (pieces == 0) continue;
            draw(p, false);
            stats.quads += pieces;
        }
    }
};

NullRenderer::NullRenderer() : _counting(std::make_unique<Counting>()), _kept(std::make_unique<Kept>()) {}
NullRenderer::~NullRenderer() = default;

void NullRenderer::beginFrame(const Size& designSize, const Color4F& clear) {
    Counting& c = *_counting;
    c = Counting{};
    c.options = options();
    c.kept = _kept.get();
    c.base.clear = clear;
    if (!(options() == _kept->under)) {
        _kept->layers.forget();
        _kept->under = options();
    }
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

void NullRenderer::beginTarget(RenderTargetBackend& target, bool clear, const Color4F& clearColor) {
    _counting->flush();
    Counting::Surface s;
    s.cleared = clear;
    s.clear = clearColor;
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
