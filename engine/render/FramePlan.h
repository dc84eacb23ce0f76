// FramePlan: what a frame draws, decided once for every back-end. Quads
// arrive in world coordinates with the surface they are drawn on; at each
// flush the plan decides what of them can be seen (culling, occlusion, cuts,
// opaque interiors: QuadVisibility), whether a fade's veil is taken into the
// colours under it (VeilFold), what is drawn from the kept picture of the
// still layers and where the frame differs from it (KeptLayers), and how the
// rest is batched into draw calls. A back-end only executes what it is told
// (PlanExecutor): the GL renderer draws it, the null renderer draws nothing,
// so both count the same frame alike. It knows no GL; it fails by drawing
// less only where that leaves the same pixels (a kept picture the back-end
// cannot make: every layer drawn).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Image.h"
#include "engine/render/KeptLayers.h"
#include "engine/render/QuadVisibility.h"
#include "engine/render/Renderer.h"
#include "engine/render/VeilFold.h"

namespace engine {

class Texture2D;
class GLProgramState;

// What one draw call draws with.
struct BatchKey {
    enum class Kind : std::uint8_t { Textured, Color, Kept };  // Kept: the kept picture, unblended
    Kind kind = Kind::Textured;
    std::uintptr_t texture = 0;         // the back-end's name of the picture (Textured)
    GLProgramState* program = nullptr;  // null: the built-in program
    BlendFunc blend;                    // PREMULTIPLIED for colour quads, OPAQUE for the kept picture
    bool operator==(const BatchKey&) const = default;
};

// Pixels a draw is limited to, or none.
struct Scissor {
    bool on = false;
    PixelBox box;
    bool operator==(const Scissor&) const = default;
};

// What executes a plan on a surface: the surface bound when the plan flushes.
class PlanExecutor {
public:
    virtual ~PlanExecutor() = default;
    // One draw call: quads of four vertices (bl, br, tl, tr) each.
    virtual void draw(const BatchKey& key, const Scissor& scissor, const Vertex* vertices, std::size_t quads) = 0;
    // The surface's pixels inside each box set to the colour.
    virtual void clearBoxes(const Color4F& color, const std::vector<PixelBox>& boxes) = 0;
    // The kept picture: one of the surface's size, kept from frame to frame.
    // False when none can be made; the plan then drops what it kept.
    virtual bool canKeep() const { return true; }
    virtual bool makeKeptPicture(int width, int height) = 0;
    // Draws go into the kept picture (cleared to the colour first when asked)
    // until endKept returns them to the surface.
    virtual void beginKept(bool clear, const Color4F& color) = 0;
    virtual void endKept() = 0;
    // Whether the window's pixels, copied, are what the kept picture drawn on
    // its own would hold (eight bits a channel, alpha included).
    virtual bool copiesWindow() = 0;
    // The surface as drawn so far into the kept picture.
    virtual void copyIntoKept() = 0;
    // A hidden quad whose state the driver may not have met: drawn into the
    // one pixel given, which later quads paint over, so the cost of meeting
    // it is not paid on the frame it shows. Not counted. True if drawn.
    virtual bool warmUp(const BatchKey&, const Vertex* /*quad*/, const PixelBox& /*pixel*/) { return false; }
    // Whether the picture of that name is a render target's, whose pixels
    // change without its quads changing.
    virtual bool isTargetTexture(std::uintptr_t /*name*/) const { return false; }
};

// The surface a flush draws on.
struct PlanSurface {
    int width = 1, height = 1;  // pixels
    float worldWidth = 1, worldHeight = 1;
    Color4F clear;
    bool cleared = true;  // false: a target begun without a clear, its old pixels show
    bool window = false;  // the window's own frame (not a target, not a capture)
    bool discard = false;  // nothing drawn here reaches a pixel
    // The window's pixels when the frame begins are those drawn this many
    // frames ago (1: the last frame); 0 when they are not kept.
    int pixelsAge = 0;
};

class FramePlan {
public:
    // Indices are 16-bit: 4 vertices a quad, so at most this many quads a draw.
    static constexpr std::size_t kMaxQuads = 16384;

    // A frame begins on the surface; options hold for all of it.
    void beginFrame(const PlanSurface& surface, const RenderOptions& options);
    // Another surface (a render target) on top of the current one, until popSurface.
    void pushSurface(const PlanSurface& surface);
    void popSurface();
    std::size_t openSurfaces() const { return _surfaces.size() - 1; }
    const PlanSurface& surface() const { return _surfaces.back().info; }

    // Clips in world units, intersected with the enclosing one.
    void pushClip(const Rect& world);
    void popClip();
    // The current clip in pixels of the current surface (the surface when none).
    PixelBox clipBox() const;

    // A picture's quads under its name (texture, what it knows of its pixels).
    void submitTextured(const Texture2D& texture, std::uintptr_t name, GLProgramState* program,
                        const BlendFunc& blend, const Quad* quads, std::size_t count);
    void submitColor(const Quad& quad);

    // Draws the current surface's pending quads through the executor. On a
    // window frame drawn over its kept pixels they wait for finishFrame.
    void flush(PlanExecutor& executor);
    // The end of a frame: what is pending drawn, and on a window frame over
    // kept pixels only the boxes where it differs from what they show.
    void finishFrame(PlanExecutor& executor);
    // This frame draws over the window's kept pixels: the back-end must not
    // clear them when it begins.
    bool drawsOnKeptPixels() const { return _changedFrame; }
    // Drops the pending quads unseen.
    void discardPending();
    bool hasPending() const { return !_p.pending.empty(); }

    // Statistics of the frame so far.
    const RenderStats& stats() const { return _stats; }

    // Something the quads do not show has changed (a picture's pixels under
    // a name): nothing kept may be reused.
    void forgetKept() {
        _keptLayers.forget();
        _shown.clear();
        _prefix.clear();
        _prefixWait = 0;
    }
    std::size_t keptLayers() const { return _keptLayers.keptEntries(); }

    // What the last finished window frame changed since the window frame
    // before it, whatever pixels it was drawn over: what a present must show
    // anew. All when the plan cannot tell (the stage off, a first frame, a
    // new surface, a veil that changed, much changed).
    struct WindowChange {
        enum class Kind : std::uint8_t { All, Boxes, Nothing };
        Kind kind = Kind::All;
        std::vector<PixelBox> boxes;  // Boxes: disjoint, in the surface's pixels
    };
    const WindowChange& windowChange() const { return _windowChange; }

    // Quads submitted and not drawn yet, in drawing order.
    struct PendingList {
        struct Pending {
            BatchKey key;
            int clip;    // index into clipBoxes, or kNoClip
            bool solid;  // every pixel it draws at full alpha
        };
        std::vector<Pending> pending;
        std::vector<Vertex> vertices;  // four a quad
        std::vector<PixelBox> touched, covers;
        std::vector<bool> cuttable;
        std::vector<PixelBox> clipBoxes;
        int clipId = -2;  // the current clip's index in clipBoxes (kClipUnknown)
    };
    // A surface as the plan holds it (its clips, whether it was drawn).
    struct Surface {
        PlanSurface info;
        std::vector<PixelBox> clips;  // innermost last
        bool drawn = false;           // something of it was drawn since it was begun
        PendingList waiting;          // its quads waiting while a surface on top is drawn
        PixelScale scale() const {
            return {info.worldWidth > 0 ? float(info.width) / info.worldWidth : 1.0f,
                    info.worldHeight > 0 ? float(info.height) / info.worldHeight : 1.0f};
        }
    };
    // What a capture, drawing a frame of its own between, goes back to.
    std::vector<Surface> saveSurfaces() const { return _surfaces; }
    void restoreSurfaces(std::vector<Surface> surfaces) {
        clearPending();
        if (!surfaces.empty()) _surfaces = std::move(surfaces);
    }

private:
    using Pending = PendingList::Pending;
    static constexpr int kNoClip = -1, kClipUnknown = -2;
    // What the window showed at the end of a recent frame.
    struct Shown {
        std::vector<KeptEntry> entries;
        KeptSurface surface;
        std::uint8_t veil = 0;
    };
    static constexpr std::size_t kShownFrames = 4;
    // Beyond this share of the surface changed, all of it is drawn again.
    static constexpr double kMostChanged = 0.5;
    // The cost model of boxes drawn again, in blended pixels: a draw call
    // costs as much as this many. Measured on the machine this was tuned on
    // (llvmpipe, two cores): frame_bench's "a draw call" line gives 17 us a
    // draw against 3 ns a blended pixel of a screen's picture, but over the
    // game's own screens at rest (damage_report, the constant swept from 250
    // to 5,400) frames were quickest from 500 to 1,000: what a merged box
    // takes in that the model leaves out (small quads, the copy) costs too.
    static constexpr double kDrawCallPixels = 1000;
    static constexpr double kOpaquePixel = 0.5;   // an unblended pixel, or a cleared one
    static constexpr long long kLargeQuad = 64 * 64;  // pixels: weighed in every box it reaches
    static constexpr std::size_t kMostBoxes = 64;     // more changed boxes: the tiles they touch

    Surface& current() { return _surfaces.back(); }
    const Surface& current() const { return _surfaces.back(); }
    void addQuad(const BatchKey& key, const Quad& quad, bool opaque, bool solid);
    int pendingClip();
    void clearPending();
    // Parts of q over the interior rectangles it overlaps (unblended) and
    // around them (blended), into _opaqueParts and _blendedParts.
    static constexpr std::size_t kMaxParts = 48;
    // The quad as the bands of its picture's visible pixels it shows (at most
    // kMaxBands), into out; the quad itself when it cannot be banded.
    static constexpr std::size_t kMaxBands = 48;
    void bandsOf(const Quad& q, const Texture2D& texture, std::vector<Quad>& out) const;
    void splitOverInterior(const Quad& q, const std::vector<PixelRect>& interior, float tw, float th);

    std::uint8_t veilOver(const Surface& s, VeilCandidate& c, Quad& q);
    std::uint8_t veilToFold(const Surface& s);
    bool drawKept(PlanExecutor& ex);
    // The pending quads as KeptEntry, into _entries.
    void buildEntries(const Surface& s);
    void drawChanged(PlanExecutor& ex);
    void drawAll(PlanExecutor& ex);
    void recordShown();
    // _windowChange of the frame finished, before it is recorded (FramePlanPresent.cpp).
    void noteWindowChange(const PlanExecutor& ex);
    // Whether pixels drawn on surface a stand as they would be drawn on b.
    static bool sameSurface(const KeptSurface& a, const KeptSurface& b);
    // Into out, the boxes where the entries `now` differ from `then` (a
    // frame shown before on the same surface): quads new, moved or gone,
    // and quads showing a render target's picture. map: scratch for the match.
    void differingBoxes(const std::vector<KeptEntry>& now, const std::vector<KeptEntry>& then, std::vector<int>& map,
                        const PlanExecutor& ex, const PixelBox& whole, std::vector<PixelBox>& out);
    // The boxes made disjoint and few, merged where that costs less; their area.
    long long changedRegion(std::vector<PixelBox>& boxes, int width, int height);
    double boxCost(const PixelBox& box, double* draws = nullptr) const;  // draws: its draw calls' part
    struct CostQuad {
        PixelBox touched;
        double pixel;        // what a pixel of it costs
        std::uint32_t run;   // quads of one run of state share it
        std::uint32_t index;  // in the pending quads
    };
    std::vector<CostQuad> _costQuads;
    bool _opaqueUnder = false;  // this frame's boxes need no clear
    // The window's first layers, still and unblended, held in the kept
    // picture: the boxes drawn again copy them from there in one draw,
    // texel for pixel, where each would take a draw of its own.
    std::size_t stillUnder(PlanExecutor& ex);
    bool buildPrefix(PlanExecutor& ex, std::size_t count);
    void drawPrefix(PlanExecutor& ex, const std::vector<PixelBox>& boxes);
    std::vector<KeptEntry> _prefix;
    std::size_t _under = 0;  // this frame's first quads the kept picture holds
    KeptSurface _prefixSurface;
    int _prefixWait = 0;  // frames before another may be made
    static constexpr std::size_t kPrefixBoxes = 4;  // fewer boxes drawn again: not worth drawing it
    static constexpr int kPrefixEvery = 30;  // frames between two makings of it
    void drawKeptPicture(PlanExecutor& ex, std::uint8_t veil);
    // Which of the pending quads in order (indices) later ones of them hide or cut.
    void findVisible(const std::vector<std::uint32_t>& order);
    void findVisibleOfAll();
    // Draws those of order[from, to) as the whole surface would; when given,
    // only inside the disjoint boxes `within`, scissored to each in turn.
    void drawVisible(PlanExecutor& ex, const std::vector<std::uint32_t>& order, std::size_t from, std::size_t to,
                     const std::vector<PixelBox>* within);
    void warmUp(PlanExecutor& ex, const Pending& p, const Vertex* v, const PixelBox& touched);
    // Quads into the batch, which is drawn first unless they join it.
    void append(PlanExecutor& ex, const BatchKey& key, const Scissor& scissor, const Vertex* v, std::size_t quads);
    void drawBatch(PlanExecutor& ex);
    Scissor clipScissor(int clip) const;
    void countFill(const Pending& p, const PixelBox& box);

    RenderOptions _options;
    std::vector<Surface> _surfaces{1};
    RenderStats _stats;
    std::uintptr_t _statTexture = 0;
    bool _warmedThisFrame = false;

    // The current surface's quads not drawn yet.
    PendingList _p;
    std::vector<bool> _darkens;
    OcclusionPass _occlusion;
    std::vector<std::uint32_t> _order;  // the pending quads a pass draws
    bool _visibleOfAll = false;          // _order and the occlusion pass hold all of them as they are
    std::vector<Quad> _opaqueParts, _blendedParts, _strips, _banded;
    std::uint8_t _veil = 0;  // this flush's veil taken into the colours
    bool _intoKept = false;  // drawing into the kept picture: colours as they are
    std::vector<PixelBox> _veilTop, _veilBoxes;
    // A draw inside boxes: each box's quads (k: position in the order; a
    // piece of the occlusion pass, or -1 for the whole quad), interleaved.
    struct BoxItem {
        std::uint32_t k;
        std::int32_t piece;
        Scissor scissor;
        PixelBox fill;  // the pixels it may change
    };
    std::vector<BoxItem> _boxItems;
    std::vector<std::size_t> _boxStarts, _boxNext;

    // The batch being gathered: one draw call.
    bool _batching = false;
    BatchKey _batchKey;
    Scissor _batchScissor;
    std::vector<Vertex> _batch;

    // What lasts from frame to frame.
    KeptLayers _keptLayers;
    std::vector<KeptEntry> _entries;
    RenderOptions _keptUnder;
    bool _keptFromWindow = false;  // the kept picture was copied from the window

    // What the window showed, most recent first; this frame's so far.
    std::vector<Shown> _shown;
    bool _recording = false;     // a window frame with the changed-only stage on
    bool _changedFrame = false;  // drawn over the window's kept pixels
    std::vector<KeptEntry> _frameEntries;
    std::uint8_t _frameVeil = 0;
    bool _frameVeilSet = false;
    std::vector<int> _toShown;
    std::vector<PixelBox> _changed;
    WindowChange _windowChange;
    std::vector<int> _toLast;
};

}  // namespace engine
