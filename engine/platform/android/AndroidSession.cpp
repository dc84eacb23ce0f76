/*
 * Runs the game inside an Android activity through one global session driven by the host's calls.
 * init builds the platform and the app, surfaceCreated attaches a renderer, the first
 * surfaceChanged with a real size launches the game, and drawFrame then steps it. Touches and the
 * back key are queued on the director's event dispatcher. The entry points that use the session
 * hold one mutex throughout, so a restart cannot tear it down in the middle of a frame. Losing the
 * GL context replaces the whole session.
 */
#include "engine/platform/android/AndroidSession.h"

#include <android/log.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

#include "AppDelegate.h"
#include "GameState.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Platform.h"
#include "engine/platform/android/AndroidBackends.h"
#include "engine/render/gl/GLContext.h"
#include "engine/render/gl/GLRenderer.h"

namespace engine::androidhost {

namespace {

// The host's GL surface: GLSurfaceView keeps its context current on the GL
// thread and presents each frame itself.
class SurfaceContext final : public GLContext {
public:
    bool makeCurrent() override { return true; }
    Size drawableSize() const override { return _size; }
    void setSize(const Size& size) { _size = size; }

private:
    Size _size;
};

class AndroidGLView final : public GLView {
public:
    static AndroidGLView* create(const std::string& name, float width, float height) {
        auto* view = new AndroidGLView(name);
        view->setFrameSize(width, height);
        view->autorelease();
        return view;
    }
    bool isOpenGLReady() const override { return true; }

private:
    using GLView::GLView;
};

// Longest step one frame may take: after a stall the game slows rather than jumps.
constexpr float kMaxFrameSeconds = 0.25f;

struct Session {
    std::string writableDir, resourceDir;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<AppDelegate> app;
    std::shared_ptr<SurfaceContext> context;
    // Set once a renderer has been tried, even if none could be made; a further surfaceCreated
    // then means a new context.
    bool haveRenderer = false;
    bool launched = false;
    bool background = false;
    std::chrono::steady_clock::time_point lastFrame;
    bool haveLastFrame = false;
    float pendingWidth = 0, pendingHeight = 0;
};

// The UI thread (init) and the GL thread (the rest) both come here; an old
// activity's GL thread can still be finishing while a new activity starts.
std::mutex& sessionMutex() {
    // A function-local static is built on first use, and thread-safely, so either thread may be
    // the first to lock it.
    static std::mutex m;
    return m;
}

std::unique_ptr<Session>& session() {
    static std::unique_ptr<Session> s;
    return s;
}

void toPlatformLog(const std::string& line) { __android_log_write(ANDROID_LOG_DEBUG, kLogTag, line.c_str()); }

void endSession() {
    auto& s = session();
    if (!s) return;
    s->platform.reset();  // scenes go first; they may still reach the services
    s->app.reset();
    s.reset();
    RestoreInitialState();
}

void startSession(const std::string& writableDir, const std::string& resourceDir) {
    // The old session goes completely before the new platform is built, so two never exist side by
    // side.
    endSession();
    auto s = std::make_unique<Session>();
    s->writableDir = writableDir;
    s->resourceDir = resourceDir;
    s->context = std::make_shared<SurfaceContext>();

    PlatformConfig config;
    config.searchPaths = {resourceDir, resourceDir + "particles/"};
    config.writablePath = writableDir;
    config.host = std::make_unique<AndroidHostBackend>();
    config.device = std::make_unique<AndroidDeviceBackend>();
    config.audio = std::make_unique<AndroidAudioBackend>();
    // The callback below keeps this plain pointer. Moving the unique_ptr into the global slot does
    // not move the Session itself, and endSession destroys the platform before the Session, so the
    // pointer holds for as long as the platform lives.
    Session* raw = s.get();
    config.createView = [raw](const std::string& name) -> GLView* {
        const Size size = raw->context->drawableSize();
        return AndroidGLView::create(name, size.width, size.height);
    };
    s->platform = std::make_unique<Platform>(std::move(config));

    __android_log_print(ANDROID_LOG_DEBUG, kLogTag, "native library initialised");
    s->app = std::make_unique<AppDelegate>();
    s->app->initGLContextAttrs();
    session() = std::move(s);
}

void attachRenderer(Session& s) {
    std::string error;
    auto renderer = GLRenderer::create(s.context, &error);
    if (!renderer) log("no OpenGL ES renderer (%s); drawing nothing", error.c_str());
    // A null renderer is handed over as well, and the game still launches and steps without one.
    s.platform->director().setRenderer(std::move(renderer));
    s.haveRenderer = true;
}

}  // namespace

void init(const std::string& writableDir, const std::string& resourceDir) {
    std::lock_guard<std::mutex> lock(sessionMutex());
    // The log sink belongs to the process and not to a session, so it is installed once and
    // survives restarts. The mutex taken above also guards this flag.
    static bool sinkInstalled = false;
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
        // These must be copies: startSession takes references, and it frees the old Session with
        // its strings before it reads them.
        const std::string writable = s->writableDir, resources = s->resourceDir;
        // The new session starts unlaunched and without a view size; the next surfaceChanged
        // supplies the size and launches it.
        startSession(writable, resources);
    }
    attachRenderer(*session());
}

void surfaceChanged(int width, int height) {
    std::lock_guard<std::mutex> lock(sessionMutex());
    auto& s = session();
    if (!s || width <= 0 || height <= 0) return;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The context gets the size first, because a view made through the createView callback reads
    // it from there.
    s->context->setSize(Size(w, h));
    Director& director = s->platform->director();
    if (GLView* view = director.getOpenGLView()) {
        view->setFrameSize(w, h);
    } else {
        // Either way the director has a view of the current size before the app is launched below.
        director.setOpenGLView(AndroidGLView::create("Velmora", w, h));
    }
    if (!s->launched) {
        s->launched = true;
        s->haveLastFrame = false;
        s->app->applicationDidFinishLaunching();
    }
}

bool drawFrame() {
    std::lock_guard<std::mutex> lock(sessionMutex());
    auto& s = session();
    if (!s) return true;
    Director& director = s->platform->director();
    // Before launch there is nothing to step, but the host still learns whether the director has
    // ended.
    if (!s->launched) return !director.isEnded();
    const auto now = std::chrono::steady_clock::now();
    // The first frame after a launch or a resume has no earlier time to measure from, so it takes
    // the director's interval. Later frames use the elapsed time: 16 ms gives 0.016, while a stall
    // of 3 seconds is cut to 0.25.
    float dt = director.getAnimationInterval();
    if (s->haveLastFrame)
        dt = std::clamp(std::chrono::duration<float>(now - s->lastFrame).count(), 0.0f, kMaxFrameSeconds);
    s->lastFrame = now;
    s->haveLastFrame = true;
    director.mainLoop(dt);
    return !director.isEnded();
}

void touch(int phase, int pointerId, float x, float y) {
    std::lock_guard<std::mutex> lock(sessionMutex());
    auto& s = session();
    // The phase indexes the table below, so 0 is BEGAN and 3 is CANCELLED; other values are
    // dropped before the lookup.
    if (!s || !s->launched || phase < 0 || phase > 3) return;
    static constexpr EventTouch::Phase phases[] = {EventTouch::Phase::BEGAN, EventTouch::Phase::MOVED,
                                                   EventTouch::Phase::ENDED, EventTouch::Phase::CANCELLED};
    s->platform->director().getEventDispatcher()->queueTouch(phases[phase], pointerId, Vec2(x, y));
}

void backKey() {
    std::lock_guard<std::mutex> lock(sessionMutex());
    auto& s = session();
    if (!s || !s->launched) return;
    s->platform->director().getEventDispatcher()->queueKey(KeyCode::BACK, false);
}

void pause() {
    std::lock_guard<std::mutex> lock(sessionMutex());
    auto& s = session();
    // The background flag pairs the two calls: a repeated pause does nothing, nor does a resume
    // with no pause before it.
    if (!s || !s->launched || s->background) return;
    s->background = true;
    s->app->applicationDidEnterBackground();
    s->platform->audio().pauseAll();  // the players stop while nobody hears them
}

void resume() {
    std::lock_guard<std::mutex> lock(sessionMutex());
    auto& s = session();
    if (!s || !s->background) return;
    s->background = false;
    s->haveLastFrame = false;  // the time away is no game time
    // This is the reverse of the order in pause: the players run again before the app is told it
    // is back.
    s->platform->audio().resumeAll();
    s->app->applicationWillEnterForeground();
}

}  // namespace engine::androidhost
