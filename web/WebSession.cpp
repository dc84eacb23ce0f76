// WebSession: the game in a browser page — a GameHost (through GameRun, so a
// lost WebGL context starts it over cleanly) with the engine's services as
// the page has them (the front screens' data files preloaded into the
// in-memory file system, the studios' written there by the page when they
// arrive, the writable folder mounted on IndexedDB by the page) and the
// page's WebGL canvas, made with the attributes the application asked for.
// The page's script (web/page.js through web/library.js) calls the exported
// entry points below with its animation frames, canvas size, pointers, keys
// and visibility; a page opened for tests steps frames itself and reads
// state dumps.
#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DataArrival.h"
#include "WebBackends.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/core/Platform.h"
#include "engine/platform/GLView.h"
#include "engine/render/gl/GLContext.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Layer.h"
#include "hosts/GameHost.h"
#include "hosts/GameRun.h"
#include "hosts/dump/FrameTiming.h"
#include "hosts/dump/StateDump.h"

extern "C" void velmora_js_files_changed();
extern "C" void velmora_js_held(int held);

namespace {

using namespace engine;

constexpr const char* kResources = "/data/";
constexpr const char* kWritable = "/save/";
constexpr float kStep = static_cast<float>(hosts::FrameClock::kStep);
constexpr const char* kContextLost = "the WebGL context was lost; the game waits for it and then starts over";

// The page's WebGL 1 context on the canvas; the browser presents each frame.
// Its drawing buffer is kept between frames where the browser grants it, so
// a frame draws again only what changed.
class CanvasContext final : public GLContext {
public:
    explicit CanvasContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle) : _handle(handle) {
        EmscriptenWebGLContextAttributes granted;
        _preserved = emscripten_webgl_get_context_attributes(handle, &granted) == EMSCRIPTEN_RESULT_SUCCESS &&
                     granted.preserveDrawingBuffer;
    }
    ~CanvasContext() override { emscripten_webgl_destroy_context(_handle); }
    bool makeCurrent() override { return emscripten_webgl_make_context_current(_handle) == EMSCRIPTEN_RESULT_SUCCESS; }
    Size drawableSize() const override {
        int w = 0, h = 0;
        emscripten_webgl_get_drawing_buffer_size(_handle, &w, &h);
        return Size(static_cast<float>(w), static_cast<float>(h));
    }

    int pixelsAge() override { return _preserved ? 1 : 0; }

private:
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE _handle;
    bool _preserved = false;
};

struct Session {
    GameRun run;
    std::shared_ptr<CanvasContext> context;
    std::vector<std::string> log;
    bool testMode = false;
    bool contextLost = false;  // no frames until the page has it back
    std::string date;          // the date the page gave, kept for a restart
    FrameTiming timing;        // measured only in test mode
    int width = 0, height = 0;
    std::string filesSignature;
    // Kept across a restart after a lost context: the files came once.
    std::shared_ptr<webhost::DataArrival> arrival = std::make_shared<webhost::DataArrival>();
    // Input that came during a hold for data, and after it until these are
    // through: one event a frame, so a tap's touch down and up stay a frame
    // apart however long the wait (each entry queues its event).
    std::deque<std::function<void()>> deferred;

    GameHost& host() { return *run.host(); }
};

std::unique_ptr<Session>& session() {
    static std::unique_ptr<Session> s;
    return s;
}

// The canvas's context as the application asked for it (depth and stencil);
// its colours stay opaque on the page, whatever alpha the frames carry.
std::shared_ptr<CanvasContext> createContext(const GLContextAttrs& asked) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    attrs.alpha = false;
    attrs.depth = asked.depthBits > 0;
    attrs.stencil = asked.stencilBits > 0;
    attrs.antialias = false;
    attrs.premultipliedAlpha = true;
    attrs.preserveDrawingBuffer = true;  // frames draw only what changed; tests read them back
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = emscripten_webgl_create_context("#canvas", &attrs);
    if (handle <= 0) return nullptr;
    auto context = std::make_shared<CanvasContext>(handle);
    if (!context->makeCurrent()) return nullptr;
    return context;
}

// Sizes, names and times of the writable folder's files: a save shows as a
// change here once it has completed (atomic writes rename into place).
std::string filesSignature() {
    std::string sig;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(kWritable, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.') continue;  // temporaries of atomic writes
        std::error_code e2;
        const auto size = entry.file_size(e2);
        const auto time = entry.last_write_time(e2).time_since_epoch().count();
        sig += name + ":" + std::to_string(static_cast<unsigned long long>(size)) + ":" + std::to_string(static_cast<long long>(time)) + ";";
    }
    return sig;
}

void checkSaves(Session& s) {
    std::string sig = filesSignature();
    if (sig != s.filesSignature) {
        s.filesSignature = std::move(sig);
        velmora_js_files_changed();
    }
}

// One game on the session's canvas: the application first, then the context
// it asks for, then the launch.
std::unique_ptr<GameHost> startGame(Session& s) {
    PlatformConfig config;
    config.searchPaths = {kResources, std::string(kResources) + "particles/"};
    config.writablePath = kWritable;
    config.files = std::make_unique<webhost::ArrivingFiles>(s.arrival);
    config.audio = std::make_unique<webhost::WebAudioBackend>();
    config.host = std::make_unique<webhost::WebHostBackend>(std::string(kResources) + "host_settings.txt", kWritable);
    config.device = std::make_unique<webhost::WebDeviceBackend>();
    GameHostOptions options;
    options.pauseAudio = !s.testMode;
    options.deterministic = s.testMode;
    const std::string date = s.date;
    options.ready = [date](Platform& platform) {
        int y = 0, m = 0, d = 0;
        if (std::sscanf(date.c_str(), "%d-%d-%d", &y, &m, &d) == 3) platform.device().setDate(y, m, d);
    };
    auto host = std::make_unique<GameHost>(std::move(config), options);
    s.context.reset();  // the old game's, gone with it
    s.context = createContext(host->contextAttributes());
    if (s.context) {
        std::string error;
        std::unique_ptr<Renderer> renderer = GLRenderer::create(s.context, &error);
        if (!renderer) log("no WebGL renderer (%s); drawing nothing", error.c_str());
        host->platform().director().setRenderer(std::move(renderer));
    } else {
        log("no WebGL context on the page; drawing nothing");
    }
    // The page sizes the canvas to the game's frame: all of it is the game's.
    host->setSurface(s.width, s.height, false);
    host->launch();
    return host;
}

// (Re)starts the game: a hold for a touch of the old game is over, its
// deferred input dropped; the old game is closed before the new one starts.
void start(Session& s) {
    if (s.arrival->held()) {
        s.arrival->cancelHold();
        velmora_js_held(0);
    }
    s.deferred.clear();
    s.timing = FrameTiming();
    s.contextLost = false;
    Session* raw = &s;
    s.run.start([raw] { return startGame(*raw); });
    s.filesSignature = filesSignature();
}

// A page driven by a test measures each frame as the desktop runner does:
// its update plus the finished draw. WebGL's finish() need not wait, so a
// one-pixel read-back, which must, marks the end of the GPU's work.
void timedFrame(Session& s) {
    const double start = emscripten_get_now();
    s.host().frame(kStep);
    Director& director = s.host().platform().director();
    if (Renderer* renderer = director.getRenderer(); renderer && renderer->drawsPixels()) {
        renderer->finish();
        std::uint8_t pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
    s.timing.add(emscripten_get_now() - start, director.getTotalFrames(), [&] { return RunningScreenName(director); });
}

// Whether a touch at a view point lands on the named node of the running
// scene (searched through it; tested in its parent's space, as the screens
// test their own nodes).
bool TouchLandsOn(Director& director, const std::string& name, const Vec2& viewPoint) {
    Node* scene = director.getRunningScene();
    if (!scene) return false;
    std::function<Node*(Node*)> find = [&](Node* n) -> Node* {
        if (n->getName() == name) return n;
        for (Node* c : n->getChildren())
            if (Node* f = find(c)) return f;
        return nullptr;
    };
    Node* node = find(scene);
    if (!node || !node->getParent() || !node->isVisible()) return false;
    const Vec2 gl = director.convertToGL(viewPoint);
    return node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(gl));
}

// Whether the game is held for data, or is now about to be: the next steps
// would take a screen that leaves by itself past its time while the
// package it leads to is still coming.
bool holdAhead(Session& s, int steps) {
    if (s.arrival->held()) return true;
    Director& director = s.host().platform().director();
    if (!s.arrival->holdAhead(RunningScreenName(director), static_cast<long>(director.getTotalFrames()), steps))
        return false;
    velmora_js_held(1);
    return true;
}

bool step(Session& s) {
    if (s.host().ended()) return false;
    if (s.contextLost) return true;  // waits for the context; game time stands still
    if (!s.deferred.empty()) {
        s.deferred.front()();
        s.deferred.pop_front();
    }
    if (s.testMode)
        timedFrame(s);
    else
        s.host().frame(kStep);
    checkSaves(s);
    return !s.host().ended();
}

// Input now, or after the input held back before it.
void input(Session& s, std::function<void()> event) {
    if (s.arrival->held() || !s.deferred.empty())
        s.deferred.push_back(std::move(event));
    else
        event();
}

Session* live() {
    auto& s = session();
    return s && s->run ? s.get() : nullptr;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void velmora_start(int width, int height, int testMode, const char* date) {
    auto& s = session();
    if (!s) s = std::make_unique<Session>();
    s->testMode = testMode != 0;
    s->width = width;
    s->height = height;
    s->date = date ? date : "";
    Session* raw = s.get();
    setLogSink([raw](const std::string& line) {
        raw->log.push_back(line);
        std::printf("%s\n", line.c_str());
    });
    setLogToStderr(false);
    start(*s);
}

// One animation frame: the fixed steps the time since the last one holds,
// by the hosts' one catch-up rule (a slow device plays slower, never
// jumps). 0 once ended.
EMSCRIPTEN_KEEPALIVE int velmora_frame(double nowMs) {
    Session* s = live();
    if (!s) return 1;
    if (s->host().ended()) return 0;
    if (s->host().inBackground() || s->testMode || s->contextLost) return 1;
    if (s->arrival->held()) {
        s->host().restartClock();  // the wait is no game time
        return 1;
    }
    const int steps = s->host().stepsDue(nowMs / 1000.0);
    if (holdAhead(*s, steps)) {
        s->host().restartClock();
        return 1;
    }
    for (int i = 0; i < steps; ++i)
        if (!step(*s)) return 0;
    return 1;
}

// Tests: n fixed steps now. 0 once ended; 2 (no step taken) while the game
// is held for data still on its way.
EMSCRIPTEN_KEEPALIVE int velmora_step(int n) {
    Session* s = live();
    if (!s) return 0;
    if (holdAhead(*s, n)) return 2;
    for (int i = 0; i < n; ++i)
        if (!step(*s)) return 0;
    return s->host().ended() ? 0 : 1;
}

// The canvas's size in pixels, whatever its shape.
EMSCRIPTEN_KEEPALIVE void velmora_resize(int width, int height) {
    Session* s = live();
    if (!s || width <= 0 || height <= 0) return;
    s->width = width;
    s->height = height;
    s->host().setSurface(width, height, false);
}

// phase: 0 began, 1 moved, 2 ended, 3 cancelled; canvas pixels, y down.
EMSCRIPTEN_KEEPALIVE void velmora_touch(int phase, int id, float x, float y) {
    Session* s = live();
    if (!s || phase < 0 || phase > 3) return;
    Director& director = s->host().platform().director();
    if (phase == 0 && !s->arrival->held() &&
        s->arrival->holdFor(RunningScreenName(director), [&](const std::string& name) {
            return TouchLandsOn(director, name, Vec2(x, y));
        }))
        velmora_js_held(1);
    input(*s, [s, phase, id, x, y] { s->host().touch(phase, id, x, y); });
}

// A whole key press (the page reports one per press of its back key or
// gesture, an open box of its own taking it first): the game hears it on
// release.
EMSCRIPTEN_KEEPALIVE void velmora_key(int code) {
    Session* s = live();
    if (!s) return;
    if (s->arrival->held() && static_cast<KeyCode>(code) == KeyCode::BACK) {
        // The player backs out of the wait: the held touch never reaches
        // the game, the back key does, whether the data comes or failed.
        s->arrival->cancelHold();
        s->deferred.clear();
        velmora_js_held(0);
    }
    input(*s, [s, code] {
        if (code == static_cast<int>(KeyCode::BACK))
            s->host().backKeyPress();
        else
            s->host().key(code);
    });
}

EMSCRIPTEN_KEEPALIVE void velmora_visibility(int visible) {
    Session* s = live();
    if (!s) return;
    if (!visible)
        s->host().background();
    else
        s->host().foreground();  // the time away is no game time
}

// The context and every texture in it are gone. The renderer goes now,
// while its calls reach nothing (the page may never get the context back);
// the game waits.
EMSCRIPTEN_KEEPALIVE void velmora_context_lost() {
    Session* s = live();
    if (!s || s->contextLost) return;
    s->contextLost = true;
    log("%s", kContextLost);
    s->host().platform().director().setRenderer(nullptr);
}

// The page has a context again: the game starts over on it, as on a phone,
// with its saved files, its date and the line about the loss; the old game's
// music and effects stop first.
EMSCRIPTEN_KEEPALIVE void velmora_context_restored() {
    Session* s = live();
    if (!s || !s->contextLost) return;
    std::vector<std::string> carried;
    for (const std::string& line : s->log)
        if (line == kContextLost) carried.push_back(line);
    s->log = std::move(carried);
    start(*s);
}

// The page could not keep the writable folder (IndexedDB refused it): the
// player is told the pictures are not saved, once a failure, and the log
// says why.
EMSCRIPTEN_KEEPALIVE void velmora_save_failed(const char* why) {
    Session* s = live();
    if (!s) return;
    log("the saved pictures could not be kept in the browser's storage: %s", why ? why : "unknown error");
    Device::showMessageBox("Your pictures could not be saved in this browser.", "Not saved");
}

// A package of the studios' files the page is fetching: names (one a line)
// as the game asks for them, and the screens to hold on (one a line). Returns
// the package's number for velmora_data_arrived.
EMSCRIPTEN_KEEPALIVE int velmora_data_expected(const char* names, const char* gateways) {
    Session* s = live();
    if (!s) return -1;
    auto lines = [](const char* text) {
        std::vector<std::string> out;
        std::string line;
        for (const char* p = text; ; ++p) {
            if (*p == '\n' || *p == 0) {
                if (!line.empty()) out.push_back(line);
                line.clear();
                if (*p == 0) break;
            } else {
                line += *p;
            }
        }
        return out;
    };
    return s->arrival->expect(lines(names), lines(gateways));
}

// The package's files are all in the file system now.
EMSCRIPTEN_KEEPALIVE void velmora_data_arrived(int package) {
    Session* s = live();
    if (!s) return;
    if (s->arrival->arrived(package)) velmora_js_held(0);
}

EMSCRIPTEN_KEEPALIVE void velmora_set_date(const char* date) {
    Session* s = live();
    int y = 0, m = 0, d = 0;
    if (!s || !date || std::sscanf(date, "%d-%d-%d", &y, &m, &d) != 3) return;
    s->host().platform().device().setDate(y, m, d);
    s->date = date;
}

// Tests: the state dump as JSON text (freed by the caller).
EMSCRIPTEN_KEEPALIVE char* velmora_dump() {
    Session* s = live();
    if (!s) return nullptr;
    const std::string text = StateDump(s->host().platform(), s->log, TimingDump(s->timing)).dump(2) + "\n";
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = 0;
    return out;
}

// Design point (GL, y up) to canvas pixels, for the test driver.
EMSCRIPTEN_KEEPALIVE float velmora_to_view(float x, float y, int axis) {
    Session* s = live();
    if (!s) return 0;
    const Vec2 v = s->host().platform().director().convertToUI(Vec2(x, y));
    const hosts::FrameRect& frame = s->host().frameRect();
    return axis == 0 ? v.x + static_cast<float>(frame.x) : v.y + static_cast<float>(frame.y);
}

}  // extern "C"

int main() {
    // The page starts the game once the saved files are loaded.
    EM_ASM({ if (Module.velmoraReady) Module.velmoraReady(); });
    return 0;  // the runtime stays alive for the animation frames
}
