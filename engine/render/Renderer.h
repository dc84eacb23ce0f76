// Renderer: what the scene submits to be drawn. Nodes never call GL; during a
// visit they submit quads already transformed to world (design) coordinates,
// and the renderer batches and flushes them. Back-ends: "none" (counts, draws
// nothing) and the OpenGL ES 2 renderer.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class Texture2D;
class GLProgram;
class GLProgramState;
class Image;

struct Vertex {
    float x = 0, y = 0;           // world coordinates
    Color4B color;                // premultiplied tint (r·a, g·a, b·a, a)
    float u = 0, v = 0;           // texture coordinates, v = 0 at the top row
};

// Four corners in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex bl, br, tl, tr;
};

struct BlendFunc {
    std::uint32_t src = 1;       // GL_ONE
    std::uint32_t dst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    bool operator==(const BlendFunc&) const = default;
    // Whether a fully transparent texel (all zero) leaves the pixel below as
    // it was: only then may a picture's transparent parts go undrawn.
    bool keepsBelowTransparent() const { return dst == 0x0303 || dst == 1; }  // ONE_MINUS_SRC_ALPHA, ONE
    static const BlendFunc PREMULTIPLIED;  // ONE, ONE_MINUS_SRC_ALPHA (the default)
    static const BlendFunc OPAQUE;         // ONE, ZERO: nothing to blend
    static const BlendFunc ADDITIVE;       // SRC_ALPHA, ONE
};

// What a renderer may skip or simplify without changing a pixel, each stage
// on its own switch so a benchmark can weigh them; all on in the game.
enum class RenderStage : std::uint8_t {
    Cull,       // quads of zero area, clipped away or off the surface
    Occlude,    // quads wholly under a later opaque rectangle
    Bands,      // pictures drawn as bands of their visible pixels, not their box
    Interiors,  // opaque interiors drawn unblended; quads cut to what later opaque ones leave
    Retain,     // layers that stayed the same for frames drawn from one picture kept of them
    Veils,      // a fade's black veil taken into the colours under it (VeilFold)
    Changed,    // on a surface that keeps its pixels, only the boxes that changed since are drawn again
};
inline constexpr RenderStage kRenderStages[] = {RenderStage::Cull,      RenderStage::Occlude, RenderStage::Bands,
                                                RenderStage::Interiors, RenderStage::Retain,  RenderStage::Veils,
                                                RenderStage::Changed};
const char* renderStageName(RenderStage stage);

// The stages on, by name: a stage added later is off in none() and on by
// default, and no list of flags by position can turn it on unasked.
class RenderOptions {
public:
    RenderOptions() = default;  // every stage on
    static RenderOptions none() { return RenderOptions(0); }
    static RenderOptions only(std::initializer_list<RenderStage> stages) {
        RenderOptions o(0);
        for (RenderStage s : stages) o.set(s, true);
        return o;
    }
    bool has(RenderStage s) const { return (_on & bit(s)) != 0; }
    void set(RenderStage s, bool on) { _on = on ? (_on | bit(s)) : (_on & ~bit(s)); }
    RenderOptions with(RenderStage s) const {
        RenderOptions o = *this;
        o.set(s, true);
        return o;
    }
    RenderOptions without(RenderStage s) const {
        RenderOptions o = *this;
        o.set(s, false);
        return o;
    }
    // "none", or the stages on joined by '+'.
    std::string describe() const;
    bool operator==(const RenderOptions&) const = default;

private:
    explicit RenderOptions(std::uint32_t on) : _on(on) {}
    static std::uint32_t bit(RenderStage s) { return 1u << static_cast<unsigned>(s); }
    std::uint32_t _on = (1u << std::size(kRenderStages)) - 1;
};

struct RenderStats {
    std::uint32_t drawCalls = 0;
    std::uint32_t quads = 0;
    std::uint32_t textureSwitches = 0;
    // Pixels the drawn quads' boxes span, blended and not (an estimate of fill).
    std::uint64_t blendedPixels = 0, opaquePixels = 0;
    // Pixels of the window drawn again: the boxes where the frame differs
    // from what the window kept, or all of it.
    std::uint64_t redrawnPixels = 0;
    std::uint32_t redrawnBoxes = 0;  // how many boxes those are (1: all of it)
};

// An offscreen target. Pixels read back as RGBA8, top row first.
class RenderTargetBackend {
public:
    virtual ~RenderTargetBackend() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // As drawn: premultiplied colours.
    virtual bool readPremultiplied(Image& out) = 0;
    // Straight alpha (Image::unpremultiplyAlpha of the above).
    bool readPixels(Image& out);
};

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual const char* name() const = 0;
    virtual bool drawsPixels() const = 0;

    // A frame into the default framebuffer: world rectangle (0, 0, design size)
    // maps onto the whole frame.
    virtual void beginFrame(const Size& designSize, const Color4F& clear) = 0;
    virtual void endFrame() = 0;  // flushes; the platform presents

    // One or more quads sharing texture, program state and blend. program null
    // means the built-in textured program. texture null draws nothing.
    virtual void submitQuads(Texture2D* texture, GLProgramState* program, const BlendFunc& blend,
                             const Quad* quads, std::size_t count) = 0;
    // A solid colour over a world-space quad (transition black, dim layers).
    virtual void submitColorQuad(const Quad& quad) = 0;

    // Clips everything submitted until popClip to a world-space rectangle
    // (intersected with an enclosing clip).
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;

    // Render targets. begin redirects drawing to the target, whose world
    // rectangle is (0, 0, width, height); end returns to the previous target.
    virtual std::unique_ptr<RenderTargetBackend> createRenderTarget(int width, int height) = 0;
    virtual void beginTarget(RenderTargetBackend& target, bool clear, const Color4F& clearColor) = 0;
    virtual void endTarget() = 0;

    // Statistics of the last completed frame.
    virtual RenderStats lastFrameStats() const = 0;

    // Set between frames.
    void setOptions(const RenderOptions& options) { _options = options; }
    const RenderOptions& options() const { return _options; }

    // Waits until everything submitted has been drawn. Off screen nothing
    // presents a frame, so without this a driver may queue many frames and
    // draw them in bursts (and hold their memory meanwhile).
    virtual void finish() {}

    // Between frames: makes a decoded picture ready to draw (uploads it), so
    // a new screen's first frame does not do it all at once. True if it did.
    virtual bool prepareTexture(Texture2D*) { return false; }
    // Before the first frame: makes a program ready and meets every state
    // the renderer may draw it with, so no frame pays for its first use.
    virtual void prepareProgram(GLProgram*) {}

private:
    RenderOptions _options;
};

// Draws nothing; keeps statistics as the GL renderer counts them, by running
// the same frame plan (FramePlan) on a surface of the design size. What
// needs decoded pixels (a picture's exact opacity, bands, opaque interiors)
// is known only for pictures that were decoded, so a sprite's quads are
// otherwise the ones it submits undecoded. Render targets read back as
// fully transparent pixels of their size. (NullRenderer.cpp)
class NullRenderer final : public Renderer {
public:
    NullRenderer();
    ~NullRenderer() override;
    const char* name() const override { return "none"; }
    bool drawsPixels() const override { return false; }
    void beginFrame(const Size&, const Color4F&) override;
    void endFrame() override;
    void submitQuads(Texture2D* texture, GLProgramState* program, const BlendFunc& blend, const Quad* quads,
                     std::size_t count) override;
    void submitColorQuad(const Quad& quad) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    std::unique_ptr<RenderTargetBackend> createRenderTarget(int width, int height) override;
    void beginTarget(RenderTargetBackend& target, bool, const Color4F&) override;
    void endTarget() override;
    RenderStats lastFrameStats() const override { return _last; }

private:
    struct Plan;  // the frame plan and an executor that draws nothing
    std::unique_ptr<Plan> _plan;
    RenderStats _last;
};

}  // namespace engine
