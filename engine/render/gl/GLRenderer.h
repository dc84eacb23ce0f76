// GLRenderer: the OpenGL ES 2 back-end of Renderer. Quads arrive in world
// coordinates; what of them is drawn, and in which draw calls, is the frame
// plan's decision (FramePlan: culling, occlusion and cuts, opaque interiors
// drawn unblended, the kept picture of the still layers, a fade's veil taken
// into the colours under it, batching), which this renderer executes.
// Textures are uploaded on first draw (the CPU copy is freed then); programs
// are linked on first use (GLProgramLinker). Opaque blend (ONE, ZERO) draws
// with blending off, which saves fill.
// Files: GLRenderer.cpp (frames, submissions, textures), GLDraw.cpp (draw
// calls and GL state), GLTargets.cpp (render targets, the kept picture,
// reading back), GLCapture.cpp (frames drawn into a picture), GLWarmUp.cpp
// (every draw state met before the first frame, or under a cover).
// The window's frame may sit inside a larger default framebuffer
// (GLContext::frameOrigin): it is drawn in place, viewport and scissors
// offset, the bands around it cleared black when the window is drawn whole.
// Each window frame tells the context what it changed since the one before
// (GLContext::frameChanged), so the present shows only that or nothing.
// Render targets are framebuffers with a colour texture; they read back as
// straight-alpha RGBA8, top row first (what Image and PNG files hold).
// Depends on a GLContext (the SDL back-end provides one). Failures (a
// context that cannot be made current, a texture or framebuffer the driver
// refuses, a shader that does not compile) are logged once and draw nothing.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/FramePlan.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GLContext.h"
#include "engine/render/gl/GLProgramLinker.h"

namespace engine {

class GLRenderTarget;

class GLRenderer final : public Renderer, private PlanExecutor {
public:
    // Null (the reason in error) when the context cannot be made current.
    static std::unique_ptr<GLRenderer> create(std::shared_ptr<GLContext> context, std::string* error = nullptr);
    ~GLRenderer() override;

    const char* name() const override { return "gl"; }
    bool drawsPixels() const override { return true; }
    void beginFrame(const Size& designSize, const Color4F& clear) override;
    void endFrame() override;
    void submitQuads(Texture2D* texture, GLProgramState* program, const BlendFunc& blend, const Quad* quads,
                     std::size_t count) override;
    void submitColorQuad(const Quad& quad) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    std::unique_ptr<RenderTargetBackend> createRenderTarget(int width, int height) override;
    bool prepareTexture(Texture2D* texture) override;
    void prepareProgram(GLProgram* program) override;
    void beginTarget(RenderTargetBackend& target, bool clear, const Color4F& clearColor) override;
    void endTarget() override;
    RenderStats lastFrameStats() const override { return _last; }
    void finish() override;

    // Runs draw into a framebuffer of frame's size (the drawable's when it
    // has none) and reads it back; the window's own surface is untouched.
    bool captureFrame(const Size& frame, const std::function<void()>& draw, Image& out,
                      std::string* error = nullptr);

    GLContext& context() const { return *_context; }
    // Draws everything pending now.
    void flush();
    // Whether quads that cannot change a pixel (no area, clipped away, under a
    // later opaque rectangle) are skipped and cut; on unless a comparison
    // needs all. Pictures' bands are left as they are.
    void setSkipsHidden(bool skip) {
        RenderOptions o = options();
        for (RenderStage s : {RenderStage::Cull, RenderStage::Occlude, RenderStage::Interiors}) o.set(s, skip);
        setOptions(o);
    }
    // How many quads the kept picture of the still layers holds (0: none kept).
    std::size_t keptLayers() const { return _plan.keptLayers(); }
    // Textures and programs this renderer holds on the GPU.
    std::size_t uploadedTextureCount() const;
    std::size_t linkedProgramCount() const { return _linker.size(); }
    // Draws that met a state (program, blend, surface, texture shape) for
    // the first time, where a driver may build code; warm-ups before the
    // first frame do not count.
    std::size_t firstDraws() const { return _firstDraws; }

private:
    friend class GLRenderTarget;
    struct Shared;  // GLRenderTarget.h
    // A framebuffer drawn on, and the world rectangle that maps onto it.
    struct Surface {
        std::uint32_t fbo = 0;
        int width = 0, height = 0;  // pixels
        int x = 0, y = 0;           // where it sits in its framebuffer (the window's frame), from the bottom-left
        float worldWidth = 0, worldHeight = 0;
        bool discard = false;  // a target that could not be made: draws go nowhere
    };

    explicit GLRenderer(std::shared_ptr<GLContext> context);
    bool initGL(std::string* error);
    std::uint32_t textureHandle(Texture2D* texture);
    // A bound texture of width x height, clamped, filtered by `filter`, from
    // RGBA pixels (null: undefined); errors are left in glGetError.
    std::uint32_t newTexture(int width, int height, int filter, const void* pixels);
    // An RGBA8 picture of width x height (nearest: copied texel for pixel)
    // and a framebuffer drawing into it (GLTargets.cpp). False, both zero,
    // when the driver refuses it. The framebuffer bound before stays bound.
    bool newPictureTarget(int width, int height, std::uint32_t& texture, std::uint32_t& fbo);
    PlanSurface planSurface(const Surface& s, const Color4F& clear, bool cleared, bool window) const;
    Surface& currentSurface() { return _targets.empty() ? _base : _targets.back(); }
    void releaseDeadObjects();
    bool readFramebuffer(std::uint32_t fbo, int width, int height, Image& out);

    // The plan's executor (GLDraw.cpp, GLTargets.cpp, GLWarmUp.cpp).
    void draw(const BatchKey& key, const Scissor& scissor, const Vertex* vertices, std::size_t quads) override;
    void clearBoxes(const Color4F& color, const std::vector<PixelBox>& boxes) override;
    bool canKeep() const override { return !_keptUnavailable; }
    bool makeKeptPicture(int width, int height) override;
    void beginKept(bool clear, const Color4F& color) override;
    void endKept() override;
    bool copiesWindow() override;
    void copyIntoKept() override;
    bool warmUp(const BatchKey& key, const Vertex* quad, const PixelBox& pixel) override;
    bool isTargetTexture(std::uintptr_t name) const override;

    // GL state (GLDraw.cpp); takeGLState (GLRenderer.cpp) sets what frames rely on.
    void takeGLState();
    GLProgram* programOf(const BatchKey& key) const;
    void bindSurface(const Surface& surface);
    void setScissor(const Scissor& scissor);
    // The default framebuffer outside the window's frame, black (framed windows).
    void clearBands();
    // What the frame changed, told to the context for its present; true
    // when the context leaves the present out (the window shows the frame).
    bool tellChange(const FramePlan::WindowChange& change);
    void forgetScissor() { _scissorKnown = false; }
    void useProgram(LinkedProgram& program);
    void setBlend(const BlendFunc& blend);
    // The quads' vertices into the stream buffer, with the attributes every
    // program reads bound to them.
    void loadVertices(const Vertex* vertices, std::size_t quads);
    // What a driver builds code for: a program drawn with a blend into a
    // kind of surface, sampling a texture of a shape.
    struct DrawState {
        const GLProgram* program = nullptr;
        bool blended = false;
        std::uint32_t src = 0, dst = 0;
        std::uint8_t surface = 0, shape = 0;
        bool operator==(const DrawState&) const = default;
    };
    struct DrawStateHash {
        std::size_t operator()(const DrawState& s) const;
    };
    DrawState drawState(const GLProgram* program, const BlendFunc& blend, std::uint32_t texture) const;
    // Warm-ups (GLWarmUp.cpp): every state the game draws a program with,
    // met before the first frame.
    void warmStates(GLProgram* program);
    static std::uint8_t textureShape(int width, int height, int filter);

    std::shared_ptr<GLContext> _context;
    std::shared_ptr<Shared> _shared;  // what textures and targets reach after the renderer is gone
    GLProgramLinker _linker;
    RefPtr<GLProgram> _texturedProgram, _colorProgram;
    std::uint32_t _vbo = 0, _ibo = 0;
    bool _usable = false;
    int _maxTextureSize = 2048;

    FramePlan _plan;
    Surface _base;
    std::vector<Surface> _targets;
    GLRenderTarget* _frameTarget = nullptr;  // where frames go instead of the window (captures)

    // GL state as last set.
    std::uint32_t _boundProgram = 0, _boundTexture = 0, _boundFbo = 0;
    bool _blendOn = false;
    BlendFunc _blendFunc{0xffffffffu, 0xffffffffu};
    bool _scissorKnown = false;
    Scissor _scissor;
    int _boundX = 0, _boundY = 0;  // the bound surface's place in its framebuffer
    std::uint64_t _projectionStamp = 1;
    std::array<float, 16> _projection{};

    // The frame picture: where the window does not keep its pixels, frames
    // that draw only what changed are drawn into it, and it is copied onto
    // the window once a frame (GLTargets.cpp).
    bool useFramePicture(int width, int height);
    void dropFramePicture();
    void copyFramePicture();
    std::uint32_t _frameFbo = 0, _frameTexture = 0;
    int _frameWidth = 0, _frameHeight = 0;
    bool _frameHeld = false;  // it holds the last frame
    bool _frameUnavailable = false;

    // The kept picture of the layers that stay the same.
    std::uint32_t _keptFbo = 0, _keptTexture = 0;
    bool _keptUnavailable = false;  // the driver refused the kept picture once: not asked again
    int _keptWidth = 0, _keptHeight = 0;
    int _windowCopies = -1;  // whether the kept picture may be copied from the window (-1: not asked yet)

    std::unordered_set<DrawState, DrawStateHash> _drawnStates;  // of each draw made
    std::unordered_map<std::uint32_t, std::uint8_t> _textureShapes;  // GL texture name → textureShape()
    std::size_t _firstDraws = 0;

    RenderStats _last;
    std::unordered_set<std::string> _reportedTextures;
    bool _reportedForeign = false;
};

std::unique_ptr<Renderer> createGLRenderer(std::shared_ptr<GLContext> context, std::string* error = nullptr);

}  // namespace engine
