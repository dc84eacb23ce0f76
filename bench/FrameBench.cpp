// Frame benchmark: each screen of the game on a real OpenGL ES context
// (offscreen), every frame finished (glFinish) including warm-up, each
// figure next to the fill floor (one opaque full-screen picture) drawn alone
// beside its own frames. Each screen at rest is measured with the renderer's
// stages (RenderOptions) turned on one by one, taking turns within the run.
// Then the peer comparison: a stretch of real frames' quad lists (textures,
// transforms, colours, clip, blend, in scene order, changing as the screen
// plays) replayed frame after frame by our renderer and by SDL2's GLES2
// renderer (SDL_RenderGeometry), both finished each frame. A benchmark, not
// a test: wall-clock figures depend on the machine.
#include <SDL.h>
#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSession.h"
#include "hosts/dump/StateDump.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/platform/GLView.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace fs = std::filesystem;
using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kW = 768, kH = 1024;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

struct Figures {
    double mean = 0, p99 = 0, max = 0;
};
Figures summarize(std::vector<double> ms) {
    Figures f;
    if (ms.empty()) return f;
    std::sort(ms.begin(), ms.end());
    for (double m : ms) f.mean += m;
    f.mean /= double(ms.size());
    f.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    f.max = ms.back();
    return f;
}

// --- the quad list of a frame, as the scene submits it ------------------------------------------

struct Op {
    enum Kind { QUADS, COLOR, PUSH_CLIP, POP_CLIP } kind;
    RefPtr<Texture2D> texture;
    RefPtr<GLProgramState> program;
    BlendFunc blend;
    std::vector<Quad> quads;
    Rect clip;
};

class Recorder final : public Renderer {
public:
    std::vector<Op> ops;
    const char* name() const override { return "record"; }
    bool drawsPixels() const override { return true; }  // sprites take their visible rectangle as on GL
    void beginFrame(const Size&, const Color4F&) override { ops.clear(); }
    void endFrame() override {}
    void submitQuads(Texture2D* t, GLProgramState* p, const BlendFunc& b, const Quad* q, std::size_t n) override {
        if (_inTarget || !t) return;
        ops.push_back({Op::QUADS, t, p, b, std::vector<Quad>(q, q + n), {}});
    }
    void submitColorQuad(const Quad& q) override {
        if (!_inTarget) ops.push_back({Op::COLOR, nullptr, nullptr, BlendFunc::PREMULTIPLIED, {q}, {}});
    }
    void pushClip(const Rect& r) override {
        if (!_inTarget) ops.push_back({Op::PUSH_CLIP, nullptr, nullptr, {}, {}, r});
    }
    void popClip() override {
        if (!_inTarget) ops.push_back({Op::POP_CLIP, nullptr, nullptr, {}, {}, {}});
    }
    std::unique_ptr<RenderTargetBackend> createRenderTarget(int w, int h) override {
        return NullRenderer().createRenderTarget(w, h);
    }
    void beginTarget(RenderTargetBackend&, bool, const Color4F&) override { ++_inTarget; }
    void endTarget() override { --_inTarget; }
    RenderStats lastFrameStats() const override { return {}; }

private:
    int _inTarget = 0;
};

std::vector<Op> record(Director& d) {
    Recorder r;
    r.beginFrame(d.getWinSize(), {});
    if (Scene* s = d.getRunningScene()) s->visit(r, AffineTransform::IDENTITY);
    return std::move(r.ops);
}

// Returns the milliseconds until the frame is submitted (our CPU work and the
// driver's), before it is finished.
double replayOurs(Renderer& gl, const std::vector<Op>& ops, const Size& design) {
    const auto t0 = Clock::now();
    gl.beginFrame(design, {0, 0, 0, 1});
    for (const Op& op : ops) switch (op.kind) {
            case Op::QUADS: gl.submitQuads(op.texture.get(), op.program.get(), op.blend, op.quads.data(), op.quads.size()); break;
            case Op::COLOR: gl.submitColorQuad(op.quads[0]); break;
            case Op::PUSH_CLIP: gl.pushClip(op.clip); break;
            case Op::POP_CLIP: gl.popClip(); break;
        }
    gl.endFrame();
    const double submitted = msSince(t0);
    gl.finish();
    return submitted;
}

// SDL2's GLES2 renderer on its own offscreen window: the same pictures (decoded
// again from their files, premultiplied), the same vertices, clip and blend.
// Custom shaders (the hue sprites) are drawn as plain pictures.
struct SdlReplay {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::map<const Texture2D*, SDL_Texture*> textures;
    SDL_BlendMode premultiplied{}, additive{};
    std::string name;

    bool open() {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        window = SDL_CreateWindow("peer", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
        if (!window) return false;
        sdl = SDL_CreateRenderer(window, -1, 0);
        if (!sdl) return false;
        SDL_RendererInfo info;
        SDL_GetRendererInfo(sdl, &info);
        name = info.name;
        premultiplied = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                   SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                   SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        additive = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                              SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
        return true;
    }
    ~SdlReplay() {
        for (auto& [k, t] : textures) SDL_DestroyTexture(t);
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
    }
    SDL_Texture* texture(const Texture2D* t) {
        if (auto it = textures.find(t); it != textures.end()) return it->second;
        Image image;
        if (t->getPath().empty() || !image.initWithFile(t->getPath()))
            image.initWithRGBA(t->getPixelsWide(), t->getPixelsHigh(),
                               std::vector<std::uint8_t>(std::size_t(t->getPixelsWide()) * t->getPixelsHigh() * 4, 255));
        image.premultiplyAlpha();
        SDL_Texture* s = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, int(image.width()),
                                           int(image.height()));
        if (s) SDL_UpdateTexture(s, nullptr, image.pixels().data(), int(image.width() * 4));
        textures[t] = s;
        return s;
    }
    SDL_BlendMode mode(const BlendFunc& b) const {
        if (b == BlendFunc::OPAQUE) return SDL_BLENDMODE_NONE;
        if (b == BlendFunc::ADDITIVE) return additive;
        return premultiplied;
    }
    void draw(const std::vector<Op>& ops, const Size& design) {
        const float sx = kW / design.width, sy = kH / design.height;
        std::vector<SDL_Rect> clips;
        std::vector<SDL_Vertex> v;
        std::vector<int> idx;
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_RenderClear(sdl);
        for (const Op& op : ops) {
            if (op.kind == Op::PUSH_CLIP || op.kind == Op::POP_CLIP) {
                if (op.kind == Op::PUSH_CLIP) {
                    SDL_Rect r{int(std::lround(op.clip.origin.x * sx)),
                               int(std::lround(kH - (op.clip.origin.y + op.clip.size.height) * sy)),
                               int(std::lround(op.clip.size.width * sx)), int(std::lround(op.clip.size.height * sy))};
                    if (!clips.empty()) SDL_IntersectRect(&clips.back(), &r, &r);
                    clips.push_back(r);
                } else if (!clips.empty()) {
                    clips.pop_back();
                }
                SDL_RenderSetClipRect(sdl, clips.empty() ? nullptr : &clips.back());
                continue;
            }
            v.clear();
            idx.clear();
            for (const Quad& q : op.quads) {
                const int base = int(v.size());
                for (const Vertex* c : {&q.bl, &q.br, &q.tl, &q.tr})
                    v.push_back({{c->x * sx, kH - c->y * sy}, {c->color.r, c->color.g, c->color.b, c->color.a},
                                 {c->u, c->v}});
                idx.insert(idx.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
            }
            SDL_Texture* t = op.kind == Op::QUADS ? texture(op.texture.get()) : nullptr;
            if (t) SDL_SetTextureBlendMode(t, mode(op.blend));
            else SDL_SetRenderDrawBlendMode(sdl, premultiplied);
            SDL_RenderGeometry(sdl, t, v.data(), int(v.size()), idx.data(), int(idx.size()));
        }
        std::uint8_t px[4];
        const SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, px, 4);  // waits for the drawing
    }
};

void printList(const char* name, const std::vector<Op>& ops) {
    std::printf("submissions of %s (world boxes; share of the frame):\n", name);
    for (const Op& op : ops) {
        if (op.kind == Op::PUSH_CLIP || op.kind == Op::POP_CLIP) {
            std::printf("    %s\n", op.kind == Op::PUSH_CLIP ? "clip" : "unclip");
            continue;
        }
        float area = 0, x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const Quad& q : op.quads) {
            const auto [a, b] = std::minmax({q.bl.x, q.br.x, q.tl.x, q.tr.x});
            const auto [c, e] = std::minmax({q.bl.y, q.br.y, q.tl.y, q.tr.y});
            area += (b - a) * (e - c);
            x0 = std::min(x0, a), x1 = std::max(x1, b), y0 = std::min(y0, c), y1 = std::max(y1, e);
        }
        if (area <= 0) continue;
        const Texture2D* t = op.texture.get();
        double inner = 0;
        if (t)
            for (const PixelRect& r : t->getOpaqueInterior()) inner += double(r.width) * r.height;
        if (t) inner /= double(t->getPixelsWide()) * t->getPixelsHigh();
        std::printf("    %-28s %2zu quads %4.0f,%4.0f-%4.0f,%4.0f  %.3f  a%u %s%s%s interior %zu (%.2f)\n",
                    t ? fs::path(t->getPath()).filename().string().c_str() : "(colour)", op.quads.size(), x0, y0, x1,
                    y1, area / (kW * kH), op.quads[0].bl.color.a,
                    op.blend == BlendFunc::OPAQUE ? "opaque" : op.blend == BlendFunc::ADDITIVE ? "additive" : "blend",
                    op.program ? " program" : "", t && t->isOpaque() ? " opaque-picture" : "",
                    t ? t->getOpaqueInterior().size() : 0, inner);
    }
}

// The cores this process may run on (a taskset narrows them), not the machine's.
int coresToRunOn() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    return CPU_COUNT(&set);
}

// --- the run -------------------------------------------------------------------------------------

struct Bench {
    GameSession& s;
    double slowFrames = 0;  // --slow X: list each measured frame over X floors
    std::vector<Op> floorFrame;  // one opaque picture over the whole frame
    Size design;

    // The floor again, beside each screen's frames: the machine drifts, and a
    // ratio means something only against a floor of the same minute. Drawn
    // alone, every stage off, its first frames untimed: nothing of the
    // screen's frames (a kept picture made again) lands on it.
    void floorFrames(int n, std::vector<double>& into) {
        Renderer& r = *s.platform().director().getRenderer();
        const RenderOptions game = r.options();
        r.setOptions(RenderOptions::none());
        for (int i = 0; i < 4 + n; ++i) {
            const auto t0 = Clock::now();
            replayOurs(r, floorFrame, design);
            if (i >= 4) into.push_back(msSince(t0));
        }
        r.setOptions(game);
    }

    // What a draw call costs against the pixels it draws, on this machine,
    // as a box drawn again pays them: the screen's picture scissored to many
    // small boxes, each a draw of its own, against it scissored to one, and
    // that one draw unscissored, blended over the whole window. The frame
    // plan's cost model (kDrawCallPixels in FramePlan.h) is taken from this.
    void drawCallCost() {
        Op picture = floorFrame.front();
        picture.blend = BlendFunc::PREMULTIPLIED;
        constexpr int kDraws = 200;
        std::vector<Op> apart, together, filled{picture};
        auto boxed = [&](std::vector<Op>& into, int i) {
            into.push_back({Op::PUSH_CLIP, nullptr, nullptr, {}, {}, Rect(float(i % 20) * 30 + 4, float(i / 20) * 30 + 4, 4, 4)});
            into.push_back(picture);
            into.push_back({Op::POP_CLIP, nullptr, nullptr, {}, {}, {}});
        };
        for (int i = 0; i < kDraws; ++i) boxed(apart, i);
        boxed(together, 0);
        // The same number of draws inside one box: what changing the scissor adds.
        Image image;
        image.initWithRGBA(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 128));
        Op other = picture;
        other.texture = RefPtr<Texture2D>(Texture2D::createFromImage(image));
        std::vector<Op> inOne{apart.front()};
        for (int i = 0; i < kDraws; ++i) inOne.push_back(i % 2 ? other : picture);
        inOne.push_back(apart.back());
        Renderer& r = *s.platform().director().getRenderer();
        const RenderOptions game = r.options();
        r.setOptions(RenderOptions::none());
        std::vector<double> ms[4];
        const std::vector<Op>* lists[4] = {&apart, &together, &filled, &inOne};
        for (int round = 0; round < 5; ++round)
            for (int k = 0; k < 4; ++k)
                for (int i = 0; i < 4 + 40; ++i) {
                    const auto t0 = Clock::now();
                    replayOurs(r, *lists[k], design);
                    if (i >= 4) ms[k].push_back(msSince(t0));
                }
        r.setOptions(game);
        const double a = summarize(ms[0]).mean, o = summarize(ms[1]).mean, f = summarize(ms[2]).mean;
        const double perDraw = (a - o) / (kDraws - 1), perPixel = (f - o) / (double(kW) * kH);
        const double sameBox = (summarize(ms[3]).mean - o) / (kDraws - 1);
        std::printf("a draw call: %.1f us (%.1f us in the box of the one before); a blended pixel: %.2f ns;\n"
                    "  a draw call costs as much as %.0f blended pixels (%.0f in the box of the one before)\n",
                    1000 * perDraw, 1000 * sameBox, 1e6 * perPixel, perPixel > 0 ? perDraw / perPixel : 0.0,
                    perPixel > 0 ? sameBox / perPixel : 0.0);
    }

    std::vector<double> lastSamples(std::size_t from) const {
        const auto& all = s.timing().samples;
        return {all.begin() + std::ptrdiff_t(from), all.end()};
    }
    // A screen at rest with the renderer's stages turned on one by one, the
    // stages taking turns in short rounds so the machine's drift hits all alike.
    void stages(const char* screen, int frames) {
        struct Stage {
            const char* name;
            RenderOptions options;
        };
        const Stage all[] = {{"none", RenderOptions::none()},
                             {"+culling", RenderOptions::only({RenderStage::Cull})},
                             {"+occlusion", RenderOptions::only({RenderStage::Cull, RenderStage::Occlude})},
                             {"+bands", RenderOptions::only({RenderStage::Cull, RenderStage::Occlude, RenderStage::Bands})},
                             {"+interiors/cuts", RenderOptions::only({RenderStage::Cull, RenderStage::Occlude,
                                                                      RenderStage::Bands, RenderStage::Interiors})},
                             {"+kept layers", RenderOptions().without(RenderStage::Veils).without(RenderStage::Changed)},
                             {"+veils", RenderOptions().without(RenderStage::Changed)},
                             {"+changed only", {}}};
        constexpr int kRounds = 6;
        Renderer& r = *s.platform().director().getRenderer();
        std::vector<double> ms[std::size(all)], floorMs;
        RenderStats stats[std::size(all)];
        for (int round = 0; round < kRounds; ++round)
            for (std::size_t k = 0; k < std::size(all); ++k) {
                r.setOptions(all[k].options);
                // The first frame after a switch may still upload or link; the
                // kept picture of the still layers is made on the third.
                s.frames(4);
                const std::size_t from = s.timing().samples.size();
                s.frames(std::max(1, frames / kRounds));
                const auto part = lastSamples(from);
                ms[k].insert(ms[k].end(), part.begin(), part.end());
                stats[k] = r.lastFrameStats();
                r.setOptions({});
                floorFrames(std::max(4, frames / kRounds / 2), floorMs);
            }
        r.setOptions({});
        const double floor = summarize(floorMs).mean;
        for (std::size_t k = 0; k < std::size(all); ++k) {
            const Figures f = summarize(ms[k]);
            char label[64];
            std::snprintf(label, sizeof label, "%s %s", screen, all[k].name);
            const double screen = double(kW) * kH;
            std::printf("  %-30s %-12s %7.2f %7.2f %7.2f  %6.2f   %5.2f %5.2f %5.2f  %5u %5u  %4.2f %4.2f\n",
                        label, RunningScreenName(s.platform().director()).c_str(), f.mean, f.p99, f.max, floor,
                        f.mean / floor, f.p99 / floor, f.max / floor, stats[k].drawCalls, stats[k].quads,
                        double(stats[k].opaquePixels) / screen, double(stats[k].blendedPixels) / screen);
        }
    }
    template <class Act>
    void measure(const char* screen, Act act) {
        std::vector<double> floorMs;
        floorFrames(20, floorMs);
        const std::size_t from = s.timing().samples.size();
        act();
        const std::vector<double> samples = lastSamples(from);
        const Figures f = summarize(samples);
        const RenderStats st = s.platform().director().getRenderer()->lastFrameStats();
        floorFrames(20, floorMs);
        const double floor = summarize(floorMs).mean;
        if (slowFrames > 0)
            for (std::size_t i = 0; i < samples.size(); ++i)
                if (samples[i] > slowFrames * floor)
                    std::printf("    %s frame %zu of %zu: %.2f ms (%.2f floors)\n", screen, i + 1, samples.size(),
                                samples[i], samples[i] / floor);
        std::printf("  %-30s %-12s %7.2f %7.2f %7.2f  %6.2f   %5.2f %5.2f %5.2f  %5u %5u\n", screen,
                    RunningScreenName(s.platform().director()).c_str(), f.mean, f.p99, f.max, floor, f.mean / floor,
                    f.p99 / floor, f.max / floor, st.drawCalls, st.quads);
    }
};

}  // namespace

int main(int argc, char** argv) {
    int frames = 120;
    bool list = false;  // --list: each compared frame's submissions, to see where the fill goes
    double slow = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        if (!std::strcmp(argv[i], "--list")) list = true;
        if (!std::strcmp(argv[i], "--slow") && i + 1 < argc) slow = std::atof(argv[++i]);
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const fs::path data = fs::temp_directory_path() / ("velmora-frame-bench-" + std::to_string(::getpid()));
    SessionOptions o;
    o.renderer = "gl";
    o.dataDir = data.string() + "/";
    o.launch = false;
    GameSession s(o);
    Director& d = s.platform().director();
    if (!dynamic_cast<GLRenderer*>(d.getRenderer())) {
        std::fprintf(stderr, "frame_bench: no GL renderer\n");
        return 1;
    }
    d.setOpenGLView(s.platform().createView("Velmora"));
    const Size win = d.getWinSize();

    // The fill floor: one opaque picture over the whole frame.
    Scene* floorScene = Scene::create();
    Sprite* splash = Sprite::create("Splash_Screen.png");
    if (!splash || !splash->getTexture()) {
        std::fprintf(stderr, "frame_bench: no game pictures (build the target `art`)\n");
        return 1;
    }
    splash->setPosition(win.width / 2, win.height / 2);
    splash->setScale(win.width / splash->getContentSize().width, win.height / splash->getContentSize().height);
    splash->setBlendFunc(BlendFunc::OPAQUE);
    floorScene->addChild(splash);
    d.runWithScene(floorScene);
    // Driven here: the session runs frames only once the game has launched.
    std::vector<double> floorMs;
    for (int i = 0; i < frames + 10; ++i) {
        const auto t0 = Clock::now();
        d.mainLoop();
        d.getRenderer()->finish();
        if (i >= 10) floorMs.push_back(msSince(t0));
    }
    Bench b{s, slow, record(d), win};
    {
        const Figures f = summarize(floorMs);
        std::printf("fill floor (one opaque %d x %d quad): mean %.2f ms, p99 %.2f, max %.2f (%d cores)\n", kW, kH,
                    f.mean, f.p99, f.max, coresToRunOn());
    }
    b.drawCallCost();
    std::printf("  %-30s %-12s %7s %7s %7s  %6s   %-17s  %5s %5s\n", "screen, stages on", "scene", "mean", "p99",
                "max", "floor", "x floor m/p99/max", "calls", "quads");
    std::printf("  (floor: the same quad drawn between that row's frames, the base of its ratios)\n");
    std::printf("  (last two: fill in frames, unblended and blended, where the renderer culls)\n");

    // The peer comparison: the screen's real frames as it plays on, recorded
    // one by one (what the scene submits, zero-area and hidden quads
    // included), then drawn again frame after frame by ours and by SDL2, in
    // turns, each turn through the whole stretch, beside the floor drawn alone.
    SdlReplay peer;
    std::string peerLines =
        "  screen          frames  quads/frame  ours ms  not kept  stages off   SDL2 ms   floor  | in floors: ours  "
        "SDL2   SDL2/ours   submit ms (ours, off)  ours redrawn\n";
    if (!peer.open()) peerLines = std::string("  SDL2's GLES2 renderer unavailable: ") + SDL_GetError() + "\n";
    auto compare = [&](const char* name) {
        if (list) printList(name, record(d));
        if (!peer.sdl) return;
        std::vector<std::vector<Op>> stretch;
        std::size_t quads = 0;
        for (int i = 0; i < frames; ++i) {
            s.frame();
            stretch.push_back(record(d));
            for (const Op& op : stretch.back()) quads += op.quads.size();
        }
        Renderer& r = *d.getRenderer();
        RenderOptions notKept;
        notKept.set(engine::RenderStage::Retain, false);
        struct Way {
            RenderOptions options;
            bool sdl;
            std::vector<double> ms, submit;
            double redrawn = 0;  // window pixels drawn again, all frames
        } ways[] = {{{}, false, {}, {}}, {notKept, false, {}, {}}, {RenderOptions::none(), false, {}, {}},
                    {{}, true, {}, {}}};
        std::vector<double> floorMs;
        constexpr int kRounds = 3, kWarm = 4;
        for (int round = 0; round < kRounds; ++round) {
            for (Way& way : ways) {
                r.setOptions(way.options);
                for (int i = 0; i < kWarm + int(stretch.size()); ++i) {
                    const std::vector<Op>& ops = stretch[std::size_t(std::max(0, i - kWarm))];
                    const auto t0 = Clock::now();
                    const double submitted = way.sdl ? (peer.draw(ops, win), 0.0) : replayOurs(r, ops, win);
                    if (i < kWarm) continue;
                    way.ms.push_back(msSince(t0));
                    way.submit.push_back(submitted);
                    if (!way.sdl) way.redrawn += double(r.lastFrameStats().redrawnPixels);
                }
            }
            r.setOptions({});
            b.floorFrames(frames / 2, floorMs);
        }
        const double a = summarize(ways[0].ms).mean, k = summarize(ways[1].ms).mean, p = summarize(ways[2].ms).mean,
                     t = summarize(ways[3].ms).mean, f = summarize(floorMs).mean;
        const double redrawn = ways[0].redrawn / double(ways[0].ms.size()) / (double(kW) * kH);
        char line[300];
        std::snprintf(line, sizeof line,
                      "  %-14s %7zu %12.0f %8.2f %9.2f %11.2f %9.2f %7.2f  |          %5.2f %5.2f %11.2f   %6.3f %6.3f"
                      "   %5.1f%%\n",
                      name, stretch.size(), double(quads) / double(stretch.size()), a, k, p, t, f, a / f, t / f, t / a,
                      summarize(ways[0].submit).mean, summarize(ways[2].submit).mean, 100 * redrawn);
        peerLines += line;
    };

    s.launch();
    s.wait(6);
    b.stages("home, rest", frames);
    compare("home");
    s.tap(312, 356.6f);
    s.wait(4.6);
    b.stages("level, rest", frames);
    compare("level");
    b.measure("make-up entry", [&] {
        s.tap(523, 732.8f);
        s.wait(4.5);
    });
    b.stages("make-up, rest", frames);
    compare("make-up");
    s.tap(703, 542.4f);  // hair
    s.wait(0.5);
    s.tap(532, 159.68f);
    s.wait(1.1);
    b.measure("make-up, slider drag", [&] {
        s.drag(65, 500, 65, 700, 1.0);
        s.drag(65, 700, 65, 500, 1.0);
    });
    b.measure("make-up, list scroll", [&] {
        s.drag(600, 150, 300, 150, 0.4);
        s.wait(1);
    });
    s.tap(703, 648);  // eyeballs, then on to the page with the next button
    s.wait(0.5);
    // The list scroll above turned the bar a page: four more reach the last
    // (a fifth would page past it into the dress-up studio before the row).
    for (int i = 0; i < 4; ++i) {
        s.tap(712, 152.48f);
        s.wait(1.05);
    }
    b.measure("dress-up entry", [&] {
        s.tap(675.4f, 958.72f);
        s.wait(4.2);
    });
    b.stages("dress-up, rest", frames);
    compare("dress-up");
    s.tap(690, 958.72f);  // done
    s.wait(2);
    b.stages("finished, rest", frames);
    compare("finished");
    b.measure("camera", [&] {
        s.tap(690, 958.72f);
        s.wait(1.2);
    });
    b.stages("popup, rest", frames);
    compare("popup");

    std::printf("\neach screen's real frames (%d in a row, as it played on) replayed frame after frame, finished each "
                "frame:\n%s",
                frames, peerLines.c_str());
    if (peer.sdl)
        std::printf("  (SDL2/ours above 1 means ours is faster; %s. not kept: every stage but the kept\n"
                    "   layers. floor: one opaque picture drawn alone between the turns. submit: until the frame is\n"
                    "   handed to the driver, before glFinish: our CPU work with every stage on and with none.\n"
                    "   ours redrawn: the window's share ours drew again a frame, over its kept pixels)\n",
                    peer.name.c_str());
    std::error_code ec;
    fs::remove_all(data, ec);
    return 0;
}
