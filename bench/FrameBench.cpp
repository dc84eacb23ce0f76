// Frame benchmark: a screenful of sprites of mixed sizes and textures drawn by
// our GL renderer and by SDL2's own 2D renderer (same pictures, same visible
// rectangles, same blending) in the same run on the same offscreen context
// type; then each screen of the game as it lands, and the cost of a capture.
// Reports milliseconds per frame (each frame waits for the GPU), draw calls
// and the fill the frame needed (pixels covered, in screens of 768 x 1024).
// A benchmark, not a test: wall-clock figures depend on the machine.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <cxxabi.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "AppDelegate.h"
#include "GameState.h"
#include "engine/base/Log.h"
#include "engine/capture/FrameCapture.h"
#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/platform/sdl/SdlGLContext.h"
#include "engine/render/Image.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace fs = std::filesystem;
using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kW = 768, kH = 1024;
constexpr double kScreen = double(kW) * kH;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Timing {
    double mean = 0, median = 0, p90 = 0;
};
Timing summarize(std::vector<double> ms) {
    Timing t;
    if (ms.empty()) return t;
    std::sort(ms.begin(), ms.end());
    for (double m : ms) t.mean += m;
    t.mean /= double(ms.size());
    t.median = ms[ms.size() / 2];
    t.p90 = ms[std::min(ms.size() - 1, ms.size() * 9 / 10)];
    return t;
}

// Waits until the GPU has drawn everything (a one-pixel read-back).
void syncGL() {
    std::uint8_t px[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
}

// --- fill: the pixels a frame covers, after clipping to the frame ---------------------------

double clippedArea(const Quad& q, float sx, float sy) {
    std::vector<Vec2> poly = {{q.bl.x * sx, q.bl.y * sy},
                              {q.br.x * sx, q.br.y * sy},
                              {q.tr.x * sx, q.tr.y * sy},
                              {q.tl.x * sx, q.tl.y * sy}};
    auto clip = [&](auto inside, auto cross) {
        std::vector<Vec2> out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
            const bool ia = inside(a), ib = inside(b);
            if (ia) out.push_back(a);
            if (ia != ib) out.push_back(cross(a, b));
        }
        poly = std::move(out);
    };
    auto lerp = [](Vec2 a, Vec2 b, float t) { return Vec2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); };
    const float W = kW, H = kH;
    clip([](Vec2 p) { return p.x >= 0; }, [&](Vec2 a, Vec2 b) { return lerp(a, b, (0 - a.x) / (b.x - a.x)); });
    clip([&](Vec2 p) { return p.x <= W; }, [&](Vec2 a, Vec2 b) { return lerp(a, b, (W - a.x) / (b.x - a.x)); });
    clip([](Vec2 p) { return p.y >= 0; }, [&](Vec2 a, Vec2 b) { return lerp(a, b, (0 - a.y) / (b.y - a.y)); });
    clip([&](Vec2 p) { return p.y <= H; }, [&](Vec2 a, Vec2 b) { return lerp(a, b, (H - a.y) / (b.y - a.y)); });
    double area = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    return std::fabs(area) / 2;
}

class FillCounter final : public Renderer {
public:
    double blended = 0, opaque = 0;
    const char* name() const override { return "fill"; }
    bool drawsPixels() const override { return false; }
    void beginFrame(const Size& design, const Color4F&) override {
        _sx = design.width > 0 ? kW / design.width : 1;
        _sy = design.height > 0 ? kH / design.height : 1;
        blended = opaque = 0;
    }
    void endFrame() override {}
    void submitQuads(Texture2D* t, GLProgramState*, const BlendFunc& blend, const Quad* q, std::size_t n) override {
        if (!t) return;
        for (std::size_t i = 0; i < n; ++i)
            (blend == BlendFunc::OPAQUE ? opaque : blended) += clippedArea(q[i], _sx, _sy);
    }
    void submitColorQuad(const Quad& q) override { blended += clippedArea(q, _sx, _sy); }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    std::unique_ptr<RenderTargetBackend> createRenderTarget(int w, int h) override {
        return NullRenderer().createRenderTarget(w, h);
    }
    void beginTarget(RenderTargetBackend&, bool, const Color4F&) override {}
    void endTarget() override {}
    RenderStats lastFrameStats() const override { return {}; }

private:
    float _sx = 1, _sy = 1;
};

FillCounter measureFill(Director& d) {
    FillCounter fill;
    fill.beginFrame(d.getWinSize(), {});
    if (Scene* s = d.getRunningScene()) s->visit(fill, AffineTransform::IDENTITY);
    return fill;
}

// --- the synthetic screenful -----------------------------------------------------------------

struct Picture {
    std::string file;
    Image image;  // straight alpha
    PixelRect visible;
    bool opaque = false;
};

struct Placement {
    int picture;
    float x, y;  // centre, world (y up)
};

std::uint32_t lcg(std::uint32_t& s) {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
}

std::vector<Picture> makePictures(const fs::path& dir) {
    std::vector<Picture> pictures;
    const int sizes[10] = {24, 32, 48, 64, 80, 96, 128, 160, 200, 256};
    // The background: opaque, the whole screen.
    auto add = [&](const std::string& name, int w, int h, auto pixel) {
        std::vector<std::uint8_t> rgba;
        rgba.reserve(std::size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color4B c = pixel(x, y);
                rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
            }
        Picture p;
        p.file = (dir / name).string();
        p.image.initWithRGBA(std::uint32_t(w), std::uint32_t(h), std::move(rgba));
        p.visible = p.image.visibleRect();
        p.opaque = p.image.isFullyOpaque();
        p.image.saveToFile(p.file);
        pictures.push_back(std::move(p));
    };
    add("bg.png", kW, kH, [](int x, int y) {
        return Color4B{std::uint8_t(x / 3), std::uint8_t(y / 4), 120, 255};
    });
    for (int t = 0; t < 20; ++t) {
        const int s = sizes[t % 10];
        const auto hue = std::uint8_t(t * 12);
        if (t % 4 == 3) {
            add("t" + std::to_string(t) + ".png", s, s, [&](int, int) { return Color4B{hue, 200, 90, 255}; });
            continue;
        }
        // A soft disc on a canvas with a transparent margin (what trimming saves).
        const float r = s * 0.35f, c = s * 0.5f;
        add("t" + std::to_string(t) + ".png", s, s, [&](int x, int y) {
            const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            const float a = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            return Color4B{hue, 90, 200, std::uint8_t(a * 255)};
        });
    }
    return pictures;
}

std::vector<Placement> makePlacements(int count, int pictureCount, bool byTexture) {
    std::vector<Placement> out;
    std::uint32_t seed = 12345;
    for (int i = 0; i < count; ++i) {
        Placement p;
        p.picture = 1 + int(lcg(seed) % std::uint32_t(pictureCount - 1));
        p.x = float(lcg(seed) % kW);
        p.y = float(lcg(seed) % kH);
        out.push_back(p);
    }
    if (byTexture)
        std::stable_sort(out.begin(), out.end(),
                         [](const Placement& a, const Placement& b) { return a.picture < b.picture; });
    out.insert(out.begin(), Placement{0, kW / 2.0f, kH / 2.0f});
    return out;
}

struct Result {
    Timing ms;
    unsigned drawCalls = 0, quads = 0;
    double fill = 0, blendedFill = 0;
};

Result runOurs(const std::vector<Picture>& pictures, const std::vector<Placement>& placements, int frames,
               const fs::path& dir) {
    std::string error;
    auto renderer = createOffscreenGLRenderer(kW, kH, &error);
    if (!renderer) {
        std::fprintf(stderr, "frame_bench: no GL renderer: %s\n", error.c_str());
        std::exit(1);
    }
    auto* gl = static_cast<GLRenderer*>(renderer.get());
    PlatformConfig config;
    config.searchPaths = {dir.string()};
    config.writablePath = (dir / "write").string();
    config.renderer = std::move(renderer);
    Platform platform(std::move(config));
    Director& d = platform.director();
    d.setOpenGLView(HeadlessGLView::create("bench", kW, kH));
    d.getOpenGLView()->setDesignResolutionSize(kW, kH, ResolutionPolicy::EXACT_FIT);
    Scene* scene = Scene::create();
    for (const Placement& p : placements) {
        Sprite* s = Sprite::create(fs::path(pictures[std::size_t(p.picture)].file).filename().string());
        s->setPosition(p.x, p.y);
        scene->addChild(s);
    }
    d.runWithScene(scene);
    std::vector<double> ms;
    for (int i = 0; i < frames + 10; ++i) {
        const auto t0 = Clock::now();
        d.drawScene();
        syncGL();
        if (i >= 10) ms.push_back(msSince(t0));
    }
    Result r;
    r.ms = summarize(ms);
    r.drawCalls = gl->lastFrameStats().drawCalls;
    r.quads = gl->lastFrameStats().quads;
    const FillCounter fill = measureFill(d);
    r.fill = (fill.blended + fill.opaque) / kScreen;
    r.blendedFill = fill.blended / kScreen;
    return r;
}

// SDL2's renderer, drawing the same visible rectangles with the same
// premultiplied blending (opaque pictures without blending).
bool runSdl(const char* driver, const std::vector<Picture>& pictures, const std::vector<Placement>& placements,
            int frames, Result& r, std::string& rendererName) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // ours filters linearly too (the game scales sprites)
    SDL_Window* window = SDL_CreateWindow("sdl2d", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    if (!window) return false;
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, 0);
    if (!sdl) {
        SDL_DestroyWindow(window);
        return false;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(sdl, &info);
    rendererName = info.name;
    const SDL_BlendMode premultiplied =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    std::vector<SDL_Texture*> textures;
    for (const Picture& p : pictures) {
        Image copy;
        copy.initWithRGBA(p.image.width(), p.image.height(), p.image.pixels());
        copy.premultiplyAlpha();
        SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           int(p.image.width()), int(p.image.height()));
        SDL_UpdateTexture(t, nullptr, copy.pixels().data(), int(p.image.width() * 4));
        if (SDL_SetTextureBlendMode(t, p.opaque ? SDL_BLENDMODE_NONE : premultiplied) != 0)
            SDL_SetTextureBlendMode(t, p.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        textures.push_back(t);
    }
    std::vector<double> ms;
    std::uint8_t px[4];
    const SDL_Rect one{0, 0, 1, 1};
    for (int i = 0; i < frames + 10; ++i) {
        const auto t0 = Clock::now();
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const Placement& pl : placements) {
            const Picture& p = pictures[std::size_t(pl.picture)];
            const SDL_Rect src{int(p.visible.x), int(p.visible.y), int(p.visible.width), int(p.visible.height)};
            const float left = pl.x - p.image.width() / 2.0f, top = float(kH) - (pl.y + p.image.height() / 2.0f);
            const SDL_FRect dst{left + float(p.visible.x), top + float(p.visible.y), float(p.visible.width),
                                float(p.visible.height)};
            SDL_RenderCopyF(sdl, textures[std::size_t(pl.picture)], &src, &dst);
        }
        SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, px, 4);  // waits for the drawing
        if (i >= 10) ms.push_back(msSince(t0));
    }
    r.ms = summarize(ms);
    r.quads = unsigned(placements.size());
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    return true;
}

// --- the game's screens ---------------------------------------------------------------------

std::string screenName(Director& d) {
    Scene* s = d.getRunningScene();
    if (!s) return "(none)";
    Node* n = s->getChildren().empty() ? static_cast<Node*>(s) : s->getChildren().front();
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*n).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(*n).name();
    std::free(name);
    return out;
}

void runGame(int frames, const fs::path& dir) {
    const fs::path resources = VELMORA_BUILD_RESOURCES;
    if (!fs::is_directory(resources)) {
        std::printf("\ngame screens: skipped (no pictures in %s; build the target `art`)\n", resources.c_str());
        return;
    }
    std::string error;
    auto renderer = createOffscreenGLRenderer(kW, kH, &error);
    if (!renderer) return;
    auto* gl = static_cast<GLRenderer*>(renderer.get());
    RestoreInitialState();
    PlatformConfig config;
    config.searchPaths = {resources.string(), (resources / "particles").string()};
    config.writablePath = (dir / "game").string();
    config.renderer = std::move(renderer);
    config.createView = [](const std::string& name) -> GLView* { return HeadlessGLView::create(name, kW, kH); };
    Platform platform(std::move(config));
    Director& d = platform.director();
    AppDelegate app;
    app.initGLContextAttrs();
    d.setOpenGLView(platform.createView("Velmora"));
    app.applicationDidFinishLaunching();

    auto step = [&](int n) {
        for (int i = 0; i < n && !d.isEnded(); ++i) d.mainLoop();
    };
    auto wait = [&](double s) { step(int(std::ceil(s * 60 - 1e-6))); };
    auto tap = [&](float x, float y) {
        d.getEventDispatcher()->queueTouch(EventTouch::Phase::BEGAN, 0, d.convertToUI({x, y}));
        step(1);
        d.getEventDispatcher()->queueTouch(EventTouch::Phase::ENDED, 0, d.convertToUI({x, y}));
        step(1);
    };
    std::printf("\ngame screens (768 x 1024; update + draw of each frame, waiting for the GPU):\n");
    std::printf("  %-16s %9s %9s %9s %6s %6s %7s %9s\n", "screen", "mean ms", "median", "p90", "calls", "quads",
                "fill", "blended");
    auto measure = [&]() {
        std::vector<double> ms;
        for (int i = 0; i < frames && !d.isEnded(); ++i) {
            const auto t0 = Clock::now();
            d.mainLoop();
            syncGL();
            ms.push_back(msSince(t0));
        }
        const Timing t = summarize(ms);
        const RenderStats s = gl->lastFrameStats();
        const FillCounter fill = measureFill(d);
        std::printf("  %-16s %9.2f %9.2f %9.2f %6u %6u %7.2f %9.2f\n", screenName(d).c_str(), t.mean, t.median,
                    t.p90, s.drawCalls, s.quads, (fill.blended + fill.opaque) / kScreen, fill.blended / kScreen);
    };
    // The path of the headless tour (splash, home, level selection, make-up
    // studio), then back to the level selection and into the dress-up studio.
    step(1);
    measure();  // splash (up to 3 s)
    wait(4);
    measure();  // home
    tap(312, 387.68f);
    wait(5);
    measure();  // level selection
    tap(523, 688.64f);
    wait(5);
    measure();  // make-up studio
    d.getEventDispatcher()->queueKey(KeyCode::BACK, false);
    wait(4);
    tap(523, 343.2f);
    wait(8);
    measure();  // dress-up studio

    // A capture: draw the frame into a framebuffer, read it back, encode, write.
    std::vector<double> capture, encode;
    for (int i = 0; i < 5; ++i) {
        auto t0 = Clock::now();
        captureFrame(d, (dir / "shot.png").string());
        capture.push_back(msSince(t0));
        Image image;
        captureFrame(d, image);
        std::vector<std::uint8_t> png;
        t0 = Clock::now();
        image.encodePNG(png);
        encode.push_back(msSince(t0));
    }
    std::printf("\ncapture of a 768 x 1024 frame to PNG: %.1f ms (of which PNG encoding %.1f ms)\n",
                summarize(capture).median, summarize(encode).median);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 120, sprites = 200;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--sprites")) sprites = std::max(1, std::atoi(argv[i + 1]));
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::setLogToStderr(false);
    std::string t = (fs::temp_directory_path() / "velmora-bench-XXXXXX").string();
    const fs::path dir = ::mkdtemp(t.data());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "frame_bench: %s\n", SDL_GetError());
        return 1;
    }
    const std::vector<Picture> pictures = makePictures(dir);
    std::printf("screenful: %d sprites of 20 pictures (24..256 px, three in four soft discs with transparent\n"
                "margins, one in four opaque) over an opaque 768 x 1024 background; %d frames each\n",
                sprites, frames);
    std::printf("  %-28s %9s %9s %9s %6s %6s %7s %9s\n", "renderer / order", "mean ms", "median", "p90", "calls",
                "quads", "fill", "blended");
    for (bool byTexture : {true, false}) {
        const auto placements = makePlacements(sprites, int(pictures.size()), byTexture);
        const char* order = byTexture ? "by texture" : "shuffled";
        const Result ours = runOurs(pictures, placements, frames, dir);
        std::printf("  %-28s %9.2f %9.2f %9.2f %6u %6u %7.2f %9.2f\n",
                    (std::string("velmora gl, ") + order).c_str(), ours.ms.mean, ours.ms.median, ours.ms.p90,
                    ours.drawCalls, ours.quads, ours.fill, ours.blendedFill);
        for (const char* driver : {"opengles2", "software"}) {
            Result sdl;
            std::string name;
            if (!runSdl(driver, pictures, placements, frames, sdl, name)) {
                std::printf("  SDL2 %-23s unavailable: %s\n", driver, SDL_GetError());
                continue;
            }
            std::printf("  %-28s %9.2f %9.2f %9.2f %6s %6u %7.2f %9.2f   ratio %.2f\n",
                        ("SDL2 " + name + ", " + order).c_str(), sdl.ms.mean, sdl.ms.median, sdl.ms.p90, "-",
                        sdl.quads, ours.fill, ours.blendedFill, sdl.ms.median / ours.ms.median);
        }
    }
    std::printf("  (ratio: SDL2's median time / ours; above 1 means ours is faster)\n");
    runGame(frames, dir);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
