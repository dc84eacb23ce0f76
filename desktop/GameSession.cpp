/*
 * Runs the game inside this process and steps it frame by frame. The constructor builds a platform
 * configuration, hands it to the host and, when asked, launches the application. After that,
 * touches and keys are only queued on the director's event dispatcher, and frame() advances the
 * host, so queued input needs a later frame to take effect. Frames of the game and of the fill
 * floor both end in logFrame(), which keeps the time of the last finish between them. The loops
 * over frames stop early once the game has ended or a stop signal came.
 */
#include "GameSession.h"

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "AppDelegate.h"
#include "CommandLine.h"
#include "DataLocations.h"
#include "DesktopServices.h"
#include "Interrupt.h"
#include "PlayerFolders.h"
#include "hosts/dump/StateDump.h"
#include "engine/base/Log.h"
#include "engine/capture/FrameCapture.h"
#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "engine/platform/sdl/SdlGLContext.h"
#include "engine/platform/sdl/SdlGLView.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/scene/Layer.h"
#include "hosts/GameHost.h"

namespace fs = std::filesystem;

namespace {

// "none" always works; "gl" needs an OpenGL ES 2 context (SDL's offscreen
// driver when there is no display). Null with a message when unavailable.
std::unique_ptr<engine::Renderer> CreateHeadlessRenderer(const std::string& kind, int frameWidth, int frameHeight,
                                                         std::string* error) {
    if (kind == "none") return std::make_unique<engine::NullRenderer>();
    if (kind == "gl") return engine::createOffscreenGLRenderer(frameWidth, frameHeight, error);
    if (error) *error = "unknown renderer '" + kind + "'";
    return nullptr;
}

}  // namespace

std::vector<std::string> GameSession::defaultResourcePaths() { return datalocations::DefaultResourcePaths(); }

bool GameSession::hasGameResources(const std::vector<std::string>& paths) {
    // With an error_code a missing or unreadable folder counts as not holding the picture, where
    // the other overload would throw.
    std::error_code ec;
    for (const auto& dir : paths)
        if (fs::is_regular_file(fs::path(dir) / "Splash_Screen.png", ec)) return true;
    return false;
}

std::string GameSession::defaultDataDir() {
    return playerfolders::Default(playerfolders::Environment::current()).data;
}

GameSession::GameSession(SessionOptions options) : _options(std::move(options)) {
    // Set before the host is made, so that messages from its construction are kept too. The sink
    // holds this, which is why the destructor has to take it off.
    engine::setLogSink([this](const std::string& line) { _log.push_back(line); });

    engine::PlatformConfig config;
    config.searchPaths = _options.resources.empty() ? defaultResourcePaths() : _options.resources;
    // Only an empty dataDir leads to Prepare(), which may create the player's folders and move
    // files into them; a run with its own folder leaves the player's alone.
    if (_options.dataDir.empty()) {
        const playerfolders::Folders folders = playerfolders::Prepare();
        config.writablePath = folders.data;
        config.settingsPath = folders.settings;
    } else {
        config.writablePath = _options.dataDir;  // settings and pictures together
    }
    std::string error;
    const int w = _options.frameWidth, h = _options.frameHeight;
    if (_options.window) {
        // The window comes once the application exists, so its GL attributes count.
        _options.renderer = "gl";
        config.audio = engine::createSdlAudioBackend(true);
        // Reads _window when it is called, not now: the context is made further down, after the
        // host and before launch(). A view asked for without a context is a headless one of the
        // same size.
        config.createView = [this](const std::string& name) -> engine::GLView* {
            if (_window) return engine::SdlGLView::create(name, _window);
            return engine::HeadlessGLView::create(name, static_cast<float>(_options.frameWidth),
                                                  static_cast<float>(_options.frameHeight));
        };
    } else {
        config.renderer = CreateHeadlessRenderer(_options.renderer, w, h, &error);
        // An unavailable renderer does not stop the run: the reason is logged and the null
        // renderer takes its place, so the host is not handed an empty one here.
        if (!config.renderer) {
            engine::log("%s; drawing nothing", error.c_str());
            config.renderer = std::make_unique<engine::NullRenderer>();
        }
        config.createView = [w, h](const std::string& name) -> engine::GLView* {
            return engine::HeadlessGLView::create(name, static_cast<float>(w), static_cast<float>(h));
        };
    }
    // Comes after the settings above so that it can replace them, and before the configuration is
    // moved into the host.
    if (_options.configure) _options.configure(config);
    GameHostOptions host;
    host.platformLog = platformLog;
    host.deterministic = true;
    host.ready = [this](engine::Platform& platform) {
        int y = 0, m = 0, d = 0;
        if (!_options.date) return;
        if (ParseDate(*_options.date, y, m, d))
            platform.device().setDate(y, m, d);
        else
            engine::log("ignored malformed date %s", _options.date->c_str());
    };
    _host = std::make_unique<GameHost>(std::move(config), host);
    if (_options.window) {
        engine::SdlContextOptions window;
        window.width = w;
        window.height = h;
        window.resizable = false;
        _window = engine::SdlGLContext::create(window, &error);
        // If the context or its renderer cannot be made, _window ends up null and the reason is in
        // _windowError. The constructor still goes on to launch(), so a caller that needs the
        // window has to ask hasWindow().
        std::unique_ptr<engine::Renderer> renderer = _window ? engine::createGLRenderer(_window, &error) : nullptr;
        if (renderer)
            _host->platform().director().setRenderer(std::move(renderer));
        else
            _window.reset(), _windowError = error;
    }
    if (_options.launch) launch();
}

GameSession::~GameSession() {
    // The host goes first, while the window, the log and the options its callbacks reach are still
    // there; left to member order, _window and _floor would be destroyed before it. The sink comes
    // off last, so lines logged during the host's shutdown are still stored.
    _host.reset();
    engine::setLogSink(nullptr);
}

engine::Platform& GameSession::platform() { return _host->platform(); }
AppDelegate& GameSession::app() { return static_cast<AppDelegate&>(_host->application()); }

void GameSession::launch() { _host->launch(); }

void GameSession::frame() {
    auto& director = _host->platform().director();
    if (director.isEnded() || interrupted()) return;
    engine::GLView* window = _window ? director.getOpenGLView() : nullptr;
    if (window) {
        window->pollEvents();  // closing it ends the run
        if (director.isEnded()) return;
    }
    const auto start = Clock::now();
    _host->frame();
    if (window) {
        window->swapBuffers();
    } else if (engine::Renderer* renderer = director.getRenderer()) {
        renderer->finish();  // a frame costs what it takes to be drawn, not to be queued
    }
    // Taken before afterFrame and the pacer's sleep, so neither counts in this frame's own time.
    // Both do count in the next row's finishMs, which runs from finish to finish.
    const auto end = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(end - start).count();
    _timing.add(ms, director.getTotalFrames(), [&] { return RunningScreenName(director); });
    logFrame("game", start, end);
    if (_options.afterFrame) _options.afterFrame(_host->platform());
    if (window) _pacer.wait(director.getAnimationInterval());
}

// The host is not stepped here, so the game does not advance. True does not promise n frames: a
// stop signal or an ended game cuts the loop short without an error, and n of 0 draws nothing.
bool GameSession::floor(int n, bool nearest, std::string* error) {
    auto& director = _host->platform().director();
    for (int i = 0; i < n && !ended() && !interrupted(); ++i) {
        const auto start = Clock::now();
        if (!_floor.draw(director, _host->platform().files(), nearest, error)) return false;
        logFrame(nearest ? "floor-nearest" : "floor-linear", start, Clock::now());
    }
    return true;
}

// A benchmark's preloaded timer, when there is one, is told where each frame
// ends: captures and freed targets finish GL too, so finishes alone do not
// line up with frames.
namespace {
void markFrameForOutsideTimer() {
    using Mark = void (*)();
    // Looked up once, on the first frame logged. Without a preloaded library that defines the
    // symbol the pointer is null, and later frames cost only the test below.
    static const Mark mark = reinterpret_cast<Mark>(dlsym(RTLD_DEFAULT, "velmora_frame_done"));
    if (mark) mark();
}
}  // namespace

void GameSession::logFrame(const char* kind, Clock::time_point start, Clock::time_point end) {
    markFrameForOutsideTimer();
    // A zero time point means that no frame has finished yet, so the first is measured from its
    // own start. If it runs from 0 to 5 ms its finishMs is 5; a second frame from 7 to 11 ms gets
    // finishMs 6 and frameMs 4.
    const Clock::time_point previous = _lastFinish == Clock::time_point{} ? start : _lastFinish;
    _lastFinish = end;
    FrameLog* log = _options.frameLog;
    if (!log) return;
    auto& director = _host->platform().director();
    using Ms = std::chrono::duration<double, std::milli>;
    FrameRow row;
    row.line = log->line;
    row.kind = kind;
    row.scene = RunningScreenName(director);
    row.frame = director.getTotalFrames();
    row.finishMs = Ms(end - previous).count();
    row.frameMs = Ms(end - start).count();
    row.wallS = std::chrono::duration<double>(end - _began).count();
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0) {
        // A timeval holds whole seconds and microseconds apart: 2 s and 500000 us become 2.5.
        auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
        row.cpuS = s(usage.ru_utime) + s(usage.ru_stime);
        // Linux gives ru_maxrss in kilobytes, which is the unit of the column.
        row.peakRssKb = usage.ru_maxrss;
    }
    if (const engine::TextureCache* cache = director.getTextureCache()) {
        row.textures = cache->size();
        row.textureBytes = cache->bytes();
    }
    // Only the GL renderer has uploads to count; for another one the cast gives null and the
    // column stays 0.
    if (auto* gl = dynamic_cast<engine::GLRenderer*>(director.getRenderer())) row.uploaded = gl->uploadedTextureCount();
    log->rows.push_back(std::move(row));
}

void GameSession::frames(int n) {
    for (int i = 0; i < n && !ended() && !interrupted(); ++i) frame();
}

int GameSession::framesFor(double seconds) const {
    const double interval = _host->platform().director().getAnimationInterval();
    // Written as a negated test so that NaN, which fails the comparison, also gives 0 frames.
    if (!(seconds > 0) || interval <= 0) return 0;
    // Rounds up to whole frames, less a tiny allowance for floating-point error. At 1/60 s a
    // frame, 0.51 s is 30.6 and gives 31, while 0.5 s stays at 30 even if the division comes out a
    // hair above it.
    const double n = std::ceil(seconds / interval - 1e-6);
    // Beyond int the cast is undefined; such a wait runs as long as a frame count can.
    return n >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                     : static_cast<int>(n);
}

void GameSession::wait(double seconds) { frames(framesFor(seconds)); }

// Callers give GL coordinates of the design space, but touches are queued in view coordinates, so
// down, move and up all convert here.
static engine::Vec2 toView(engine::Platform& p, float x, float y) {
    return p.director().convertToUI(engine::Vec2(x, y));
}

void GameSession::down(float x, float y, int id) {
    _host->platform().director().getEventDispatcher()->queueTouch(engine::EventTouch::Phase::BEGAN, id,
                                                           toView(_host->platform(), x, y));
}
void GameSession::move(float x, float y, int id) {
    _host->platform().director().getEventDispatcher()->queueTouch(engine::EventTouch::Phase::MOVED, id,
                                                           toView(_host->platform(), x, y));
}
void GameSession::up(float x, float y, int id) {
    _host->platform().director().getEventDispatcher()->queueTouch(engine::EventTouch::Phase::ENDED, id,
                                                           toView(_host->platform(), x, y));
}

// Press and release go into separate frames, so the game runs one frame with the finger down
// before it is lifted. A tap therefore takes two frames.
void GameSession::tap(float x, float y) {
    down(x, y);
    frame();
    up(x, y);
    frame();
}

void GameSession::drag(float x1, float y1, float x2, float y2, double seconds) {
    down(x1, y1);
    frame();
    // At least one step, so a drag of 0 seconds still moves to its end point.
    const int n = std::max(1, framesFor(seconds));
    for (int k = 1; k <= n; ++k) {
        // Counting k from 1 puts the last move on the end point: from x 100 to 200 in 4 steps the
        // moves go to 125, 150, 175 and 200.
        const float f = static_cast<float>(k) / static_cast<float>(n);
        move(x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
        frame();
    }
    // One more frame with the finger resting at the end point. The release after it is only
    // queued, so it reaches the game with the next frame the caller runs.
    frame();
    up(x2, y2);
}

void GameSession::key(engine::KeyCode code) {
    _host->platform().director().getEventDispatcher()->queueKey(code, false);
}

void GameSession::background() { _host->background(); }
void GameSession::foreground() { _host->foreground(); }

bool GameSession::setDate(const std::string& text) {
    int y = 0, m = 0, d = 0;
    // Parsed in full before the device is touched, so malformed text leaves the date as it was.
    if (!ParseDate(text, y, m, d)) return false;
    _host->platform().device().setDate(y, m, d);
    return true;
}

bool GameSession::ended() const { return _host->ended(); }
bool GameSession::interrupted() const { return InterruptSignal() != 0; }

bool GameSession::shot(const std::string& path, std::string* error) {
    return engine::captureFrame(_host->platform().director(), path, error);
}

Json StateDump(GameSession& session) {
    return StateDump(session.platform(), session.logLines(), TimingDump(session.timing()));
}
