#include "hosts/GameHost.h"

#include "AppDelegate.h"
#include "GameState.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/platform/AudioEngine.h"

GameHost::GameHost(engine::PlatformConfig config, const GameHostOptions& options) {
    RestoreInitialState();
    _platform = std::make_unique<engine::Platform>(std::move(config));
    _platform->director().frameSlices().setDeterministic(options.deterministic);
    if (options.ready) options.ready(*_platform);
    // The host's app-init entry: one line under the tag "main", then the application.
    if (options.platformLog)
        options.platformLog("main", "native library initialised");
    else
        engine::log("main: native library initialised");
    auto app = std::make_unique<AppDelegate>();
    app->initGLContextAttrs();
    _app = std::move(app);
    _pauseAudio = options.pauseAudio;
}

GameHost::~GameHost() {
    _platform.reset();  // scenes go first; they may still reach the services
    _app.reset();
}

engine::Application& GameHost::application() { return *_app; }

void GameHost::launch() {
    if (_launched) return;
    _launched = true;
    auto& director = _platform->director();
    if (!director.getOpenGLView()) director.setOpenGLView(_platform->createView("Velmora"));
    _app->applicationDidFinishLaunching();
}

bool GameHost::frame() {
    auto& director = _platform->director();
    return frame(director.getAnimationInterval());
}

bool GameHost::frame(float dt) {
    auto& director = _platform->director();
    if (_launched && !director.isEnded()) director.mainLoop(dt);
    return !director.isEnded();
}

void GameHost::background() {
    if (!_launched || _background) return;
    _background = true;
    _app->applicationDidEnterBackground();
    if (_pauseAudio) _platform->audio().pauseAll();
}

void GameHost::foreground() {
    if (!_launched || !_background) return;
    _background = false;
    if (_pauseAudio) _platform->audio().resumeAll();
    _app->applicationWillEnterForeground();
}

void GameHost::end() { _platform->director().end(); }

bool GameHost::ended() const { return _platform->director().isEnded(); }
