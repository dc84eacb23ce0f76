#include "GameSession.h"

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
#include "engine/platform/sdl/SdlGLContext.h"
#include "engine/render/Renderer.h"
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
    std::error_code ec;
    for (const auto& dir : paths)
        if (fs::is_regular_file(fs::path(dir) / "Splash_Screen.png", ec)) return true;
    return false;
}

std::string GameSession::defaultDataDir() {
    return playerfolders::Default(playerfolders::Environment::current()).data;
}

GameSession::GameSession(SessionOptions options) : _options(std::move(options)) {
    engine::setLogSink([this](const std::string& line) { _log.push_back(line); });

    engine::PlatformConfig config;
    config.searchPaths = _options.resources.empty() ? defaultResourcePaths() : _options.resources;
    if (_options.dataDir.empty()) {
        const playerfolders::Folders folders = playerfolders::Prepare();
        config.writablePath = folders.data;
        config.settingsPath = folders.settings;
    } else {
        config.writablePath = _options.dataDir;  // settings and pictures together
    }
    std::string error;
    config.renderer = CreateHeadlessRenderer(_options.renderer, _options.frameWidth, _options.frameHeight, &error);
    if (!config.renderer) {
        engine::log("%s; drawing nothing", error.c_str());
        config.renderer = std::make_unique<engine::NullRenderer>();
    }
    const int w = _options.frameWidth, h = _options.frameHeight;
    config.createView = [w, h](const std::string& name) -> engine::GLView* {
        return engine::HeadlessGLView::create(name, static_cast<float>(w), static_cast<float>(h));
    };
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
    if (_options.launch) launch();
}

GameSession::~GameSession() {
    _host.reset();
    engine::setLogSink(nullptr);
}

engine::Platform& GameSession::platform() { return _host->platform(); }
AppDelegate& GameSession::app() { return static_cast<AppDelegate&>(_host->application()); }

void GameSession::launch() { _host->launch(); }

void GameSession::frame() {
    auto& director = _host->platform().director();
    if (director.isEnded() || interrupted()) return;
    const auto start = std::chrono::steady_clock::now();
    _host->frame();
    // A frame costs what it takes to be drawn, not to be queued.
    if (engine::Renderer* renderer = director.getRenderer()) renderer->finish();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    _timing.add(ms, director.getTotalFrames(), [&] { return RunningScreenName(director); });
    if (_options.afterFrame) _options.afterFrame(_host->platform());
}

void GameSession::frames(int n) {
    for (int i = 0; i < n && !ended() && !interrupted(); ++i) frame();
}

int GameSession::framesFor(double seconds) const {
    const double interval = _host->platform().director().getAnimationInterval();
    if (!(seconds > 0) || interval <= 0) return 0;
    const double n = std::ceil(seconds / interval - 1e-6);
    // Beyond int the cast is undefined; such a wait runs as long as a frame count can.
    return n >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                     : static_cast<int>(n);
}

void GameSession::wait(double seconds) { frames(framesFor(seconds)); }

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

void GameSession::tap(float x, float y) {
    down(x, y);
    frame();
    up(x, y);
    frame();
}

void GameSession::drag(float x1, float y1, float x2, float y2, double seconds) {
    down(x1, y1);
    frame();
    const int n = std::max(1, framesFor(seconds));
    for (int k = 1; k <= n; ++k) {
        const float f = static_cast<float>(k) / static_cast<float>(n);
        move(x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
        frame();
    }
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
