// WebSession: one run of the game in a browser page — a GameHost with the
// engine's services as the page has them (the front screens' data files
// preloaded into the in-memory file system, the studios' written there by
// the page when they arrive, the writable folder mounted on IndexedDB by the
// page), the view over the page's WebGL canvas and the frame clock. The page's script
// (web/library.js) calls the exported entry points below; a page opened for
// tests steps frames itself and reads state dumps.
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
#include "FrameTiming.h"
#include "GameState.h"
#include "StateDump.h"
#include "WebBackends.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/core/Platform.h"
#include "engine/platform/GLView.h"
#include "engine/render/gl/GLContext.h"
#include "engine/render/gl/GLRenderer.h"
#include "hosts/GameHost.h"
#include "hosts/HostGLView.h"

extern "C" void velmora_js_files_changed();
extern "C" void velmora_js_held(int held);

namespace {

using namespace engine;

constexpr const char* kResources = "/data/";
constexpr const char* kWritable = "/save/";
constexpr double kStep = 1.0 / 60.0;
constexpr int kMaxStepsPerFrame = 2;
constexpr const char* kContextLost = "the WebGL context was lost; the game waits for it and then starts over";

// The page's WebGL 1 context on the canvas; the browser presents each frame.
class CanvasContext final : public GLContext {
public:
    explicit CanvasContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle) : _handle(handle) {}
    ~CanvasContext() override { emscripten_webgl_destroy_context(_handle); }
    bool makeCurrent() override { return emscripten_webgl_make_context_current(_handle) == EMSCRIPTEN_RESULT_SUCCESS; }
    Size drawableSize() const override {
        int w = 0, h = 0;
        emscripten_webgl_get_drawing_buffer_size(_handle, &w, &h);
        return Size(static_cast<float>(w), static_cast<float>(h));
    }

private:
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE _handle;
};

struct Session {
    std::unique_ptr<GameHost> host;
    std::shared_ptr<CanvasContext> context;
    std::vector<std::string> log;
    bool testMode = false;
    bool contextLost = false;  // no frames until the page has it back
    std::string date;          // the date the page gave, kept for a restart
    FrameTiming timing;        // measured only in test mode
    double lastMs = -1;
    double pending = 0;  // game time owed to the fixed steps
    int width = 0, height = 0;
    std::string filesSignature;
    // Kept across a restart after a lost context: the files came once.
    std::shared_ptr<webhost::DataArrival> arrival;
    // Input that came during a hold for data, and after it until these are
    // through: one event a frame, so a tap's touch down and up stay a frame
    // apart however long the wait (each entry queues its event).
    std::deque<std::function<void()>> deferred;
};

std::unique_ptr<Session>& session() {
    static std::unique_ptr<Session> s;
    return s;
}

std::shared_ptr<CanvasContext> createContext(bool preserve) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    attrs.alpha = false;
    attrs.depth = false;
    attrs.stencil = true;
    attrs.antialias = false;
    attrs.premultipliedAlpha = true;
    attrs.preserveDrawingBuffer = preserve;  // tests read frames back between animation frames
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

void start(int width, int height, bool testMode, const std::string& date, std::vector<std::string> carriedLog = {}) {
    std::shared_ptr<webhost::DataArrival> arrival =
        session() ? session()->arrival : std::make_shared<webhost::DataArrival>();
    if (arrival->held()) {  // a game started over has no touch waiting
        arrival->cancelHold();
        velmora_js_held(0);
    }
    session().reset();
    auto s = std::make_unique<Session>();
    s->arrival = arrival;
    s->testMode = testMode;
    s->width = width;
    s->height = height;
    s->date = date;
    s->log = std::move(carriedLog);
    Session* raw = s.get();
    setLogSink([raw](const std::string& line) {
        raw->log.push_back(line);
        std::printf("%s\n", line.c_str());
    });
    setLogToStderr(false);

    PlatformConfig config;
    config.searchPaths = {kResources, std::string(kResources) + "particles/"};
    config.writablePath = kWritable;
    config.files = std::make_unique<webhost::ArrivingFiles>(arrival);
    config.audio = std::make_unique<webhost::WebAudioBackend>();
    config.host = std::make_unique<webhost::WebHostBackend>(std::string(kResources) + "host_settings.txt", kWritable);
    config.device = std::make_unique<webhost::WebDeviceBackend>();
    s->context = createContext(testMode);
    if (s->context) {
        std::string error;
        config.renderer = GLRenderer::create(s->context, &error);
        if (!config.renderer) log("no WebGL renderer (%s); drawing nothing", error.c_str());
    } else {
        log("no WebGL context on the page; drawing nothing");
    }
    config.createView = [raw](const std::string& name) -> GLView* {
        return HostGLView::create(name, static_cast<float>(raw->width), static_cast<float>(raw->height));
    };
    GameHostOptions options;
    options.pauseAudio = !testMode;
    options.ready = [raw](Platform& platform) {
        int y = 0, m = 0, d = 0;
        if (std::sscanf(raw->date.c_str(), "%d-%d-%d", &y, &m, &d) == 3) platform.device().setDate(y, m, d);
    };
    s->host = std::make_unique<GameHost>(std::move(config), options);
    Director& director = s->host->platform().director();
    director.setOpenGLView(HostGLView::create("Velmora", static_cast<float>(width), static_cast<float>(height)));
    session() = std::move(s);
    session()->filesSignature = filesSignature();
    session()->host->launch();
}

// A page driven by a test measures each frame as the desktop runner does:
// its update plus the finished draw. WebGL's finish() need not wait, so a
// one-pixel read-back, which must, marks the end of the GPU's work.
void timedFrame(Session& s) {
    const double start = emscripten_get_now();
    s.host->frame(static_cast<float>(kStep));
    Director& director = s.host->platform().director();
    if (Renderer* renderer = director.getRenderer(); renderer && renderer->drawsPixels()) {
        renderer->finish();
        std::uint8_t pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
    s.timing.add(emscripten_get_now() - start, director.getTotalFrames(), [&] { return RunningScreenName(director); });
}

// Whether the game is held for data, or is now about to be: the next steps
// would take a screen that leaves by itself past its time while the
// package it leads to is still coming.
bool holdAhead(Session& s, int steps) {
    if (s.arrival->held()) return true;
    Director& director = s.host->platform().director();
    if (!s.arrival->holdAhead(RunningScreenName(director), static_cast<long>(director.getTotalFrames()), steps))
        return false;
    velmora_js_held(1);
    return true;
}

bool step(Session& s) {
    if (s.host->ended()) return false;
    if (s.contextLost) return true;  // waits for the context; game time stands still
    if (!s.deferred.empty()) {
        s.deferred.front()();
        s.deferred.pop_front();
    }
    if (s.testMode)
        timedFrame(s);
    else
        s.host->frame(static_cast<float>(kStep));
    checkSaves(s);
    return !s.host->ended();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void velmora_start(int width, int height, int testMode, const char* date) {
    start(width, height, testMode != 0, date ? date : "");
}

// One animation frame: as many fixed steps as the time since the last frame
// holds, at most two (a slow device plays slower, never jumps). 0 once ended.
EMSCRIPTEN_KEEPALIVE int velmora_frame(double nowMs) {
    auto& s = session();
    if (!s) return 1;
    if (s->host->inBackground() || s->testMode || s->contextLost) return 1;
    if (holdAhead(*s, kMaxStepsPerFrame)) {
        s->lastMs = -1;  // the wait is no game time
        return 1;
    }
    if (s->lastMs < 0) {
        s->lastMs = nowMs;
        s->pending = kStep;  // the first frame draws at once
    } else {
        s->pending += (nowMs - s->lastMs) / 1000.0;
        s->lastMs = nowMs;
    }
    int steps = 0;
    while (s->pending >= kStep * 0.999 && steps < kMaxStepsPerFrame) {
        s->pending -= kStep;
        ++steps;
        if (!step(*s)) return 0;
    }
    s->pending = std::min(s->pending, kStep);
    return 1;
}

// Tests: n fixed steps now. 0 once ended; 2 (no step taken) while the game
// is held for data still on its way.
EMSCRIPTEN_KEEPALIVE int velmora_step(int n) {
    auto& s = session();
    if (!s) return 0;
    if (holdAhead(*s, n)) return 2;
    for (int i = 0; i < n; ++i)
        if (!step(*s)) return 0;
    return 1;
}

EMSCRIPTEN_KEEPALIVE void velmora_resize(int width, int height) {
    auto& s = session();
    if (!s || width <= 0 || height <= 0) return;
    s->width = width;
    s->height = height;
    if (GLView* view = s->host->platform().director().getOpenGLView())
        view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
}

// phase: 0 began, 1 moved, 2 ended, 3 cancelled; canvas pixels, y down.
EMSCRIPTEN_KEEPALIVE void velmora_touch(int phase, int id, float x, float y) {
    auto& s = session();
    if (!s || phase < 0 || phase > 3) return;
    static constexpr EventTouch::Phase phases[] = {EventTouch::Phase::BEGAN, EventTouch::Phase::MOVED,
                                                   EventTouch::Phase::ENDED, EventTouch::Phase::CANCELLED};
    if (phase == 0 && !s->arrival->held() &&
        s->arrival->holdFor(RunningScreenName(s->host->platform().director())))
        velmora_js_held(1);
    EventDispatcher* dispatcher = s->host->platform().director().getEventDispatcher();
    const EventTouch::Phase p = phases[phase];
    if (s->arrival->held() || !s->deferred.empty())
        s->deferred.push_back([dispatcher, p, id, x, y] { dispatcher->queueTouch(p, id, Vec2(x, y)); });
    else
        dispatcher->queueTouch(p, id, Vec2(x, y));
}

EMSCRIPTEN_KEEPALIVE void velmora_key(int code) {
    auto& s = session();
    if (!s) return;
    EventDispatcher* dispatcher = s->host->platform().director().getEventDispatcher();
    if (s->arrival->held() || !s->deferred.empty())
        s->deferred.push_back([dispatcher, code] { dispatcher->queueKey(static_cast<KeyCode>(code), false); });
    else
        dispatcher->queueKey(static_cast<KeyCode>(code), false);
}

EMSCRIPTEN_KEEPALIVE void velmora_visibility(int visible) {
    auto& s = session();
    if (!s) return;
    if (!visible) {
        s->host->background();
    } else if (s->host->inBackground()) {
        s->lastMs = -1;  // the time away is no game time
        s->host->foreground();
    }
}

// The context and every texture in it are gone. The renderer goes now,
// while its calls reach nothing (the page may never get the context back);
// the game waits.
EMSCRIPTEN_KEEPALIVE void velmora_context_lost() {
    auto& s = session();
    if (!s || s->contextLost) return;
    s->contextLost = true;
    log("%s", kContextLost);
    s->host->platform().director().setRenderer(nullptr);
}

// The page has a context again: the game starts over on it, as on a phone,
// with its saved files, its date and the line about the loss.
EMSCRIPTEN_KEEPALIVE void velmora_context_restored() {
    auto& s = session();
    if (!s || !s->contextLost) return;
    std::vector<std::string> carried;
    for (const std::string& line : s->log)
        if (line == kContextLost) carried.push_back(line);
    const int width = s->width, height = s->height;
    const bool testMode = s->testMode;
    const std::string date = s->date;
    start(width, height, testMode, date, std::move(carried));  // ends this session first
}

// A package of the studios' files the page is fetching: names (one a line)
// as the game asks for them, and the screens to hold on (one a line). Returns
// the package's number for velmora_data_arrived.
EMSCRIPTEN_KEEPALIVE int velmora_data_expected(const char* names, const char* gateways) {
    auto& s = session();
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
    auto& s = session();
    if (!s) return;
    if (s->arrival->arrived(package)) velmora_js_held(0);
}

EMSCRIPTEN_KEEPALIVE void velmora_set_date(const char* date) {
    auto& s = session();
    int y = 0, m = 0, d = 0;
    if (!s || !date || std::sscanf(date, "%d-%d-%d", &y, &m, &d) != 3) return;
    s->host->platform().device().setDate(y, m, d);
    s->date = date;
}

// Tests: the state dump as JSON text (freed by the caller).
EMSCRIPTEN_KEEPALIVE char* velmora_dump() {
    auto& s = session();
    if (!s) return nullptr;
    const std::string text = StateDump(s->host->platform(), s->log, TimingDump(s->timing)).dump(2) + "\n";
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = 0;
    return out;
}

// Design point (GL, y up) to canvas pixels, for the test driver.
EMSCRIPTEN_KEEPALIVE float velmora_to_view(float x, float y, int axis) {
    auto& s = session();
    if (!s) return 0;
    const Vec2 v = s->host->platform().director().convertToUI(Vec2(x, y));
    return axis == 0 ? v.x : v.y;
}

}  // extern "C"

int main() {
    // The page starts the game once the saved files are loaded.
    EM_ASM({ if (Module.velmoraReady) Module.velmoraReady(); });
    return 0;  // the runtime stays alive for the animation frames
}
