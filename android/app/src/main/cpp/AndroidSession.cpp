#include "AndroidSession.h"

#include <android/log.h>

#include <chrono>
#include <memory>
#include <mutex>

#include "AndroidBackends.h"
#include "SurfaceMemory.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/render/gl/GLContext.h"
#include "engine/render/gl/GLRenderer.h"
#include "hosts/GameHost.h"
#include "hosts/GameRun.h"

namespace engine::androidhost {

namespace {

// The host's GL surface: GLHostGLView keeps its context current on the GL
// thread and presents each frame itself.
// Its pixels are kept where EGL tells their age; every draw call is
// swapped by the platform, so no swap is left out.
class SurfaceContext final : public GLContext {
public:
    bool makeCurrent() override { return true; }
    Size drawableSize() const override { return _size; }
    void setSize(const Size& size) { _size = size; }
    int pixelsAge() override {
        if (!_memory) {
            _memory = std::make_unique<SurfaceMemory>();
            log("GL: the surface's pixels between frames are %s", _memory->describe());
        }
        const bool resized = _memory->surfaceChanged() || !(_size == _agedSize);
        _agedSize = _size;
        return _ledger.frameBegins(_memory->memory(), _memory->age(), resized);
    }
    bool frameChanged(const FrameChange& change) override { return _ledger.frameChanged(change, false); }
    // The platform swaps after each draw call.
    void swapped() {
        _ledger.swapDue();
        _ledger.swapped();
    }

private:
    Size _size, _agedSize;
    std::unique_ptr<SurfaceMemory> _memory;
    SwapLedger _ledger;
};

struct Session {
    std::string writableDir, resourceDir;
    GameRun run;
    std::shared_ptr<SurfaceContext> context;
    bool haveRenderer = false;

    GameHost& host() { return *run.host(); }
};

// The UI thread (init) and the GL thread (the rest) both come here; an old
// activity's GL thread can still be finishing while a new activity starts.
std::mutex& sessionMutex() {
    static std::mutex m;
    return m;
}

std::unique_ptr<Session>& session() {
    static std::unique_ptr<Session> s;
    return s;
}

// The platform log has its own tag field: a line's own "main: " goes there.
void toPlatformLog(const std::string& line) {
    const std::string prefix = std::string(kLogTag) + ": ";
    // With the tag "main", "main: ready" is written as "ready". A line shorter than the prefix
    // just compares unequal.
    const bool tagged = line.compare(0, prefix.size(), prefix) == 0;
    __android_log_write(ANDROID_LOG_DEBUG, kLogTag, tagged ? line.c_str() + prefix.size() : line.c_str());
}

std::unique_ptr<GameHost> startGame(Session& s) {
    s.context = std::make_shared<SurfaceContext>();
    s.haveRenderer = false;
    PlatformConfig config;
    config.searchPaths = {s.resourceDir, s.resourceDir + "particles/"};
    config.writablePath = s.writableDir;
    config.host = std::make_unique<AndroidHostBackend>();
    config.device = std::make_unique<AndroidDeviceBackend>();
    config.audio = std::make_unique<AndroidAudioBackend>();
    return std::make_unique<GameHost>(std::move(config));
}

void attachRenderer(Session& s) {
    std::string error;
    auto renderer = GLRenderer::create(s.context, &error);
    if (!renderer) log("no OpenGL ES renderer (%s); drawing nothing", error.c_str());
    s.host().platform().director().setRenderer(std::move(renderer));
    s.haveRenderer = true;
}

double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void init(const std::string& writableDir, const std::string& resourceDir) {
    std::lock_guard<std::mutex> lock(sessionMutex());
    static bool sinkInstalled = false;
    if (!sinkInstalled) {
        sinkInstalled = true;
        setLogToStderr(false);  // nobody reads standard error on a phone
        setLogSink(toPlatformLog);
    }
    auto& s = session();
    if (s) {
        log("the activity was created again; the game starts over");
        s->run.stop();  // the old game's audio stops before its folders change
    } else {
        s = std::make_unique<Session>();
    }
    s->writableDir = writableDir;
    s->resourceDir = resourceDir;
    Session* raw = s.get();
    s->run.start([raw] { return startGame(*raw); });
}

GLContextAttrs contextAttributes() {
    std::lock_guard<std::mutex> lock(sessionMutex());
    auto& s = session();
    return s && s->run ? s->host().contextAttributes() : Application::getGLContextAttrs();
}

void surfaceCreated() {
    std::lock_guard<std::mutex> lock(sessionMutex());
    auto& s = session();
    if (!s || !s->run) return;
    if (s->haveRenderer) {
        log("the GL context was lost; the game starts over");
        s->run.restart();  // the old game closed (its music stopped) first
    }
    attachRenderer(*s);
}

void surfaceChanged(int width, int height) {
    std::lock_guard<std::mutex> lock(sessionMutex());
    auto& s = session();
    if (!s || !s->run || width <= 0 || height <= 0) return;
    s->context->setSize(Size(static_cast<float>(width), static_cast<float>(height)));
    // Locked upright: the whole surface is the game's frame.
    s->host().setSurface(width, height, false);
    if (!s->host().launched()) {
        s->host().restartClock();
        s->host().launch();
    }
}

bool drawFrame() {
    std::lock_guard<std::mutex> lock(sessionMutex());
    auto& s = session();
    if (!s || !s->run) return true;
    if (!s->host().launched()) {
        s->context->swapped();  // whatever the buffer held is shown
        return !s->host().ended();
    }
    // The surface shows its buffer after every call: drawn again when no step is due.
    s->host().frameAt(seconds(), true);
    s->context->swapped();
    return !s->host().ended();
}

void touch(int phase, int pointerId, float x, float y) {
    std::lock_guard<std::mutex> lock(sessionMutex());
    auto& s = session();
    if (s && s->run) s->host().touch(phase, pointerId, x, y);
}

void backKey() {
    std::lock_guard<std::mutex> lock(sessionMutex());
    auto& s = session();
    if (s && s->run) s->host().backKeyPress();
}

void pause() {
    std::lock_guard<std::mutex> lock(sessionMutex());
    auto& s = session();
    if (s && s->run) s->host().background();
}

void resume() {
    std::lock_guard<std::mutex> lock(sessionMutex());
    auto& s = session();
    if (s && s->run) s->host().foreground();  // the time away is no game time
}

}  // namespace engine::androidhost
