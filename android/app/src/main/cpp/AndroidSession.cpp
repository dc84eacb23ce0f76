/*
 * Owns the single game session and feeds it the activity's surface, frame, input and lifecycle
 * events. init builds the host, surfaceCreated attaches a renderer, surfaceChanged supplies the
 * size and launches the game, and drawFrame then steps it. Every entry point except
 * contextAttributes holds one mutex for its whole length, so a session cannot be replaced in the
 * middle of a frame. Touches and keys that arrive before launch are dropped.
 */
#include "AndroidSession.h"

#include <android/log.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

#include "AndroidBackends.h"
#include "GameState.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/render/gl/GLContext.h"
#include "engine/render/gl/GLRenderer.h"
#include "hosts/GameHost.h"
#include "hosts/HostGLView.h"

namespace engine::androidhost {

namespace {

// The host's GL surface: GLHostGLView keeps its context current on the GL
// thread and presents each frame itself.
class SurfaceContext final : public GLContext {
public:
    bool makeCurrent() override { return true; }
    Size drawableSize() const override { return _size; }
    void setSize(const Size& size) { _size = size; }

private:
    Size _size;
};

// Longest step one frame may take: after a stall the game slows rather than jumps.
constexpr float kMaxFrameSeconds = 0.25f;

struct Session {
    std::string writableDir, resourceDir;
    std::unique_ptr<GameHost> host;
    std::shared_ptr<SurfaceContext> context;
    bool haveRenderer = false;
    std::chrono::steady_clock::time_point lastFrame;
    bool haveLastFrame = false;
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

void endSession() {
    auto& s = session();
    if (!s) return;
    // The host goes first, while the rest of the session is intact: its createView callback holds
    // a raw Session pointer, and plain member destruction would release the session's context
    // before the host.
    s->host.reset();
    s.reset();
    // Comes last, so that changes made while the old host is torn down do not carry over into the
    // next game.
    RestoreInitialState();
}

void startSession(const std::string& writableDir, const std::string& resourceDir) {
    endSession();
    auto s = std::make_unique<Session>();
    s->writableDir = writableDir;
    s->resourceDir = resourceDir;
    s->context = std::make_shared<SurfaceContext>();

    PlatformConfig config;
    // resourceDir must end in a slash, because the subfolder is appended as it stands.
    config.searchPaths = {resourceDir, resourceDir + "particles/"};
    config.writablePath = writableDir;
    config.host = std::make_unique<AndroidHostBackend>();
    config.device = std::make_unique<AndroidDeviceBackend>();
    config.audio = std::make_unique<AndroidAudioBackend>();
    // Stays valid after s is moved into session(): the move transfers ownership, not the object.
    // The callback reads the size when it is called, not now.
    Session* raw = s.get();
    config.createView = [raw](const std::string& name) -> GLView* {
        const Size size = raw->context->drawableSize();
        return HostGLView::create(name, size.width, size.height);
    };
    s->host = std::make_unique<GameHost>(std::move(config));
    session() = std::move(s);
}

void attachRenderer(Session& s) {
    std::string error;
    auto renderer = GLRenderer::create(s.context, &error);
    if (!renderer) log("no OpenGL ES renderer (%s); drawing nothing", error.c_str());
    s.host->platform().director().setRenderer(std::move(renderer));
    // Set even when creation failed, so it records that a surface was handled. The next
    // surfaceCreated then starts a new session and tries again.
    s.haveRenderer = true;
}

}  // namespace

void init(const std::string& writableDir, const std::string& resourceDir) {
    std::lock_guard<std::mutex> lock(sessionMutex());
    static bool sinkInstalled = false;
    // The process can outlive an activity, so init may run more than once; the log sink is
    // installed only the first time.
    if (!sinkInstalled) {
        sinkInstalled = true;
        setLogToStderr(false);  // nobody reads standard error on a phone
        setLogSink(toPlatformLog);
    }
    if (session()) log("the activity was created again; the game starts over");
    startSession(writableDir, resourceDir);
}

GLContextAttrs contextAttributes() { return Application::getGLContextAttrs(); }

void surfaceCreated() {
    std::lock_guard<std::mutex> lock(sessionMutex());
    auto& s = session();
    if (!s) return;
    if (s->haveRenderer) {
        log("the GL context was lost; the game starts over");
        // Copies are needed: startSession takes references, and it destroys the session that owns
        // these strings before reading them.
        const std::string writable = s->writableDir, resources = s->resourceDir;
        startSession(writable, resources);
    }
    attachRenderer(*session());
}

void surfaceChanged(int width, int height) {
    std::lock_guard<std::mutex> lock(sessionMutex());
    auto& s = session();
    if (!s || width <= 0 || height <= 0) return;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    s->context->setSize(Size(w, h));
    Director& director = s->host->platform().director();
    if (GLView* view = director.getOpenGLView()) {
        view->setFrameSize(w, h);
    } else {
        director.setOpenGLView(HostGLView::create("Velmora", w, h));
    }
    // Launch waits until the context and the view have a real size. Later size changes only resize
    // the view.
    if (!s->host->launched()) {
        s->haveLastFrame = false;
        s->host->launch();
    }
}

// False tells the caller that the game has ended. Without a session, or before the first launch,
// it returns true so that frames keep coming.
bool drawFrame() {
    std::lock_guard<std::mutex> lock(sessionMutex());
    auto& s = session();
    if (!s) return true;
    if (!s->host->launched()) return !s->host->ended();
    const auto now = std::chrono::steady_clock::now();
    float dt = s->host->platform().director().getAnimationInterval();
    // The first frame after a launch or a resume has no earlier time to measure from and uses the
    // animation interval. After that, a 16 ms gap gives 0.016 and a 2 s stall gives 0.25.
    if (s->haveLastFrame)
        dt = std::clamp(std::chrono::duration<float>(now - s->lastFrame).count(), 0.0f, kMaxFrameSeconds);
    s->lastFrame = now;
    s->haveLastFrame = true;
    return s->host->frame(dt);
}

void touch(int phase, int pointerId, float x, float y) {
    std::lock_guard<std::mutex> lock(sessionMutex());
    auto& s = session();
    if (!s || !s->host->launched() || phase < 0 || phase > 3) return;
    // The caller's phase number indexes this table, 0 for began up to 3 for cancelled, so the
    // order must match the caller's. The range check above guards the lookup.
    static constexpr EventTouch::Phase phases[] = {EventTouch::Phase::BEGAN, EventTouch::Phase::MOVED,
                                                   EventTouch::Phase::ENDED, EventTouch::Phase::CANCELLED};
    s->host->platform().director().getEventDispatcher()->queueTouch(phases[phase], pointerId, Vec2(x, y));
}

void backKey() {
    std::lock_guard<std::mutex> lock(sessionMutex());
    auto& s = session();
    if (!s || !s->host->launched()) return;
    s->host->platform().director().getEventDispatcher()->queueKey(KeyCode::BACK, false);
}

void pause() {
    std::lock_guard<std::mutex> lock(sessionMutex());
    if (auto& s = session()) s->host->background();
}

void resume() {
    std::lock_guard<std::mutex> lock(sessionMutex());
    auto& s = session();
    // Android also resumes an activity on its first start, when the host is not in the background
    // and the frame clock needs no reset.
    if (!s || !s->host->inBackground()) return;
    s->haveLastFrame = false;  // the time away is no game time
    s->host->foreground();
}

}  // namespace engine::androidhost
