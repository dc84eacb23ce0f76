/*
 * Builds one run of the game and feeds it frames, input and changes of foreground from a front
 * end. The platform is made before the application, and frames and input have no effect until
 * launch(). frameAt() turns clock readings into fixed steps and runs them through frame(dt), which
 * finishes in afterFrame(). end() finishes there too, so the game's end is handled in one place,
 * and _endHandled keeps it to once.
 */
#include "hosts/GameHost.h"

#include "AppDelegate.h"
#include "GameState.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/GLView.h"
#include "hosts/HostGLView.h"

GameHost::GameHost(engine::PlatformConfig config, const GameHostOptions& options) {
    // Comes before the services and the application are built, so that none of them starts from
    // values an earlier run left behind.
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
    // Copied, because options may be a temporary that is gone once the constructor returns.
    _pauseAudio = options.pauseAudio;
    _ended = options.ended;
}

// A run destroyed before its end has its audio stopped here, but its _ended hook is not called.
GameHost::~GameHost() {
    // Nothing of this run may still sound once the next one starts: the
    // players outlive the engine (a phone's, a page's).
    if (!_endHandled) stopAudio();
    _platform.reset();  // scenes go first (their timers, their pending saves); they may still reach the services
    _app.reset();
}

engine::Application& GameHost::application() { return *_app; }

engine::GLContextAttrs GameHost::contextAttributes() const { return engine::Application::getGLContextAttrs(); }

void GameHost::setSurface(int width, int height, bool upright) {
    // An empty size is passed over, so the frame and the view keep the size they had.
    if (width <= 0 || height <= 0) return;
    // The frame is kept even while there is no view, since launch() sizes a new one from it. An
    // upright 1000 by 1000 surface gives a frame 750 wide and 1000 high, at x 125.
    _touches.setFrame(upright ? hosts::UprightFrame(width, height) : hosts::WholeSurface(width, height));
    const hosts::FrameRect& f = _touches.frame();
    if (engine::GLView* view = _platform->director().getOpenGLView())
        view->setFrameSize(static_cast<float>(f.width), static_cast<float>(f.height));
}

void GameHost::launch() {
    if (_launched) return;
    // Set before the application's launch runs, so a call to launch() from inside it returns at
    // once.
    _launched = true;
    auto& director = _platform->director();
    if (!director.getOpenGLView()) {
        const hosts::FrameRect& f = _touches.frame();
        if (f.width > 0 && f.height > 0)
            director.setOpenGLView(HostGLView::create("Velmora", static_cast<float>(f.width), static_cast<float>(f.height)));
        else
            director.setOpenGLView(_platform->createView("Velmora"));
    }
    _app->applicationDidFinishLaunching();
}

bool GameHost::frame() {
    auto& director = _platform->director();
    return frame(director.getAnimationInterval());
}

bool GameHost::frame(float dt) {
    auto& director = _platform->director();
    if (_launched && !director.isEnded()) director.mainLoop(dt);
    // Runs even when no step did, so an end that came between two calls is still handled.
    afterFrame();
    return !director.isEnded();
}

int GameHost::frameAt(double seconds, bool redraw) {
    if (!_launched || ended()) return 0;
    const int steps = stepsDue(seconds);
    // The clock has already counted all the steps due. If the game ends in the first of two, the
    // second is not run and the result is 1.
    for (int i = 0; i < steps; ++i)
        if (!frame(static_cast<float>(hosts::FrameClock::kStep))) return i + 1;
    if (steps == 0 && redraw) _platform->director().drawScene();
    return steps;
}

void GameHost::touch(int phase, int id, float x, float y) {
    if (!_launched) return;
    if (auto event = _touches.accept(phase, id, x, y))
        _platform->director().getEventDispatcher()->queueTouch(event->phase, event->id, event->view);
}

void GameHost::backKeyUp() {
    if (_back.up()) key(static_cast<int>(engine::KeyCode::BACK));
}

void GameHost::backKeyPress() {
    _back.down();
    backKeyUp();
}

void GameHost::key(int code) {
    if (!_launched) return;
    _platform->director().getEventDispatcher()->queueKey(static_cast<engine::KeyCode>(code), false);
}

void GameHost::background() {
    if (!_launched || _background) return;
    _background = true;
    _back.forget();
    _app->applicationDidEnterBackground();
    // The players are paused after the application's own handler has run; foreground() mirrors
    // this and resumes them before the application is told.
    if (_pauseAudio) _platform->audio().pauseAll();
}

void GameHost::foreground() {
    if (!_launched || !_background) return;
    _background = false;
    _clock.restart();  // the time away is no game time
    if (_pauseAudio) _platform->audio().resumeAll();
    _app->applicationWillEnterForeground();
}

void GameHost::end() {
    _platform->director().end();
    // Called directly, because a front end that has closed its window may run no further frame.
    afterFrame();
}

bool GameHost::ended() const { return _platform->director().isEnded(); }

void GameHost::afterFrame() {
    if (_endHandled || !ended()) return;
    // Set before the calls below, so an _ended hook that calls end() again is not told twice.
    _endHandled = true;
    stopAudio();
    if (_ended) _ended();
}

void GameHost::stopAudio() {
    engine::AudioEngine& audio = _platform->audio();
    audio.stopBackgroundMusic();
    audio.stopAllEffects();
}
