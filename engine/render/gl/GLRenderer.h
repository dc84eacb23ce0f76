// GLRenderer: the OpenGL ES 2 back-end of Renderer. Quads arrive in world
// coordinates; consecutive quads that share texture, program state and blend
// are drawn with one draw call. Textures are uploaded on first draw (the CPU
// copy is freed then); programs are linked on first use (GLProgramLinker).
// Opaque blend (ONE, ZERO) draws with blending off, which saves fill.
// Each pixel is meant to be drawn about once: quads that cannot change a
// pixel are skipped, quads partly under later opaque ones are cut to what
// shows, and pictures' opaque interiors are drawn unblended (QuadVisibility,
// Texture2D::getOpaqueInterior); layers that stay the same frame after frame
// are drawn once into a kept picture and copied from it (KeptLayers); a
// fade's black veil is taken into the colours under it (VeilFold); each
// stage has a switch (RenderOptions).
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
#include "engine/render/QuadVisibility.h"
#include "engine/render/KeptLayers.h"
#include "engine/render/Renderer.h"
#include "engine/render/VeilFold.h"
#include "engine/render/gl/GLContext.h"
#include "engine/render/gl/GLProgramLinker.h"

namespace engine {

class GLRenderTarget;

class GLRenderer final : public Renderer {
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
    std::size_t keptLayers() const { return _keptLayers.keptEntries(); }
    // Textures and programs this renderer holds on the GPU.
    std::size_t uploadedTextureCount() const;
    std::size_t linkedProgramCount() const { return _linker.size(); }

private:
    friend class GLRenderTarget;
    struct Shared;
    struct Surface {
        std::uint32_t fbo = 0;
        int width = 0, height = 0;         // pixels
        float worldWidth = 0, worldHeight = 0;
        std::vector<std::array<int, 4>> clips;  // x, y, w, h in pixels, innermost last
        bool discard = false;                   // a target that could not be made: draws go nowhere
        Color4F clear;                          // what it was cleared to when begun
        bool cleared = true;
        bool drawn = false;                     // something of it was drawn since it was begun
    };
    enum class BatchKind { NONE, TEXTURED, COLOR };
    // A quad waiting for the surface's list to be drawn (its 4 vertices are in
    // _vertices at the same index).
    struct Pending {
        BatchKind kind;
        std::uint32_t handle;
        RefPtr<GLProgramState> state;
        BlendFunc blend;
        int clip;  // index into _clipBoxes, or kNoClip
        bool solid;  // every pixel it draws at full alpha
    };
    static constexpr int kNoClip = -1, kClipUnknown = -2;

    explicit GLRenderer(std::shared_ptr<GLContext> context);
    bool initGL(std::string* error);
    std::uint32_t textureHandle(Texture2D* texture);
    // A bound texture of width x height, clamped, filtered by `filter`, from
    // RGBA pixels (null: undefined); errors are left in glGetError.
    std::uint32_t newTexture(int width, int height, int filter, const void* pixels);
    void addQuad(BatchKind kind, std::uint32_t handle, GLProgramState* state, const BlendFunc& blend,
                 const Quad& quad, bool opaque, bool solid);
    int pendingClip();
    void clearPending();
    // Parts of q over the interior rectangles it overlaps (unblended) and
    // around them (blended), into _opaqueParts and _blendedParts; at most
    // kMaxParts of them.
    static constexpr std::size_t kMaxParts = 48;
    void splitOverInterior(const Quad& q, const std::vector<PixelRect>& interior, float tw, float th);
    void drawBatch();
    // Which of the pending quads in order (indices) later ones of them hide
    // or cut; then draws those of order[from, to) on the bound surface, only
    // inside the disjoint boxes `within` when given.
    void findVisible(const std::vector<std::uint32_t>& order);
    // The same over all of them in order (into _order), unless just found.
    void findVisibleOfAll();
    void drawVisible(const std::vector<std::uint32_t>& order, std::size_t from, std::size_t to,
                     const std::vector<PixelBox>* within);
    // Draws what is batched unless p joins it (with `vertices` more), and
    // starts p's batch.
    void startBatch(const Pending& p, int clip, std::size_t vertices);
    // On a surface's first drawing in a frame: what stayed the same drawn into
    // the kept picture when it is new, the picture copied and the rest drawn
    // where something changed. False: nothing drawn, draw as usual.
    bool drawKeptLayers();
    bool makeKeptPicture(int width, int height);
    void drawKeptPicture(std::uint8_t veil = 0);
    std::string drawState(const GLProgram* program, const BlendFunc& blend);
    void prepareHidden(const Pending& p, const Vertex* v, const PixelBox& touched);
    // The alpha of a veil ending the pending quads that the colours under it
    // take in this flush (VeilFold); 0: none, or it is drawn.
    std::uint8_t veilToFold(const Surface& surface);
    // The alpha of a veil over the whole window ending the pending quads (0:
    // none), with what was asked of them in c.
    std::uint8_t veilOver(const Surface& surface, VeilCandidate& c, Quad& q);
    // Vertices into the batch, darkened under a veil taken in unless drawn
    // into the kept picture.
    void appendToBatch(const Vertex* v, std::size_t count);
    bool copiesWindow();
    void scissorTo(int clip);
    Surface& currentSurface() { return _targets.empty() ? _base : _targets.back(); }
    void bindSurface(const Surface& surface);
    void applyScissor(const Surface& surface);
    void useProgram(LinkedProgram& program);
    void setBlend(const BlendFunc& blend);
    void releaseDeadObjects();
    bool readFramebuffer(std::uint32_t fbo, int width, int height, Image& out);

    std::shared_ptr<GLContext> _context;
    std::shared_ptr<Shared> _shared;  // what textures and targets reach after the renderer is gone
    GLProgramLinker _linker;
    RefPtr<GLProgram> _texturedProgram, _colorProgram;
    std::uint32_t _vbo = 0, _ibo = 0;
    bool _usable = false;
    int _maxTextureSize = 2048;

    // The current surface's quads not drawn yet, in drawing order.
    std::vector<Pending> _pending;
    std::vector<Vertex> _vertices;
    std::vector<PixelBox> _touched, _covers;
    std::vector<bool> _cuttable;
    OcclusionPass _occlusion;
    std::vector<Quad> _opaqueParts, _blendedParts;  // one submission's quads split over interiors
    std::vector<Quad> _strips;                      // parts of a quad still to split
    std::vector<std::array<int, 4>> _clipBoxes;  // clips the pending quads use
    int _clipId = kClipUnknown;                  // the current clip's index in _clipBoxes

    // The batch being drawn: one draw call.
    BatchKind _kind = BatchKind::NONE;
    std::uint32_t _batchHandle = 0;
    GLProgramState* _batchState = nullptr;
    BlendFunc _batchBlend;
    std::vector<Vertex> _batch;
    int _scissor = kClipUnknown;  // the clip GL's scissor is set to

    // GL state as last set.
    std::uint32_t _boundProgram = 0, _boundTexture = 0;
    bool _blendOn = false;
    BlendFunc _blendFunc{0xffffffffu, 0xffffffffu};
    std::uint64_t _projectionStamp = 1;
    std::array<float, 16> _projection{};

    Surface _base;
    std::vector<Surface> _targets;
    GLRenderTarget* _frameTarget = nullptr;  // where frames go instead of the window (captures)

    // The kept picture of the layers that stay the same, and what it holds.
    KeptLayers _keptLayers;
    std::vector<KeptEntry> _entries;
    std::vector<std::uint32_t> _order;  // the pending quads a pass draws
    std::vector<PixelBox> _parts;       // one quad's pixel boxes to draw
    RenderOptions _keptUnder;  // the options it was drawn with
    std::uint32_t _keptFbo = 0, _keptTexture = 0;
    bool _keptUnavailable = false;  // the driver refused the kept picture once: not asked again
    int _keptWidth = 0, _keptHeight = 0;
    std::unordered_set<std::string> _drawnStates;  // program, blend and surface of each draw made
    bool _preparedThisFrame = false;               // a hidden quad's state was drawn once this frame
    std::vector<Vertex> _waiting;                  // the batch set aside meanwhile
    bool _keptFromWindow = false;  // the kept picture was copied from the window
    std::uint8_t _veil = 0;        // this flush's veil taken into the colours (veilToFold)
    bool _intoKept = false;        // drawing into the kept picture: colours as they are
    std::vector<bool> _darkens;
    bool _visibleOfAll = false;  // _order and the occlusion pass hold all pending quads as they are
    std::vector<PixelBox> _veilTop, _veilBoxes;  // where a veil over a kept picture is still drawn
    int _windowCopies = -1;  // whether the kept picture may be copied from the window (-1: not asked yet)

    RenderStats _current, _last;
    std::uint32_t _statTexture = 0;
    std::unordered_set<std::string> _reportedTextures;
    bool _reportedForeign = false;
};

std::unique_ptr<Renderer> createGLRenderer(std::shared_ptr<GLContext> context, std::string* error = nullptr);

}  // namespace engine
