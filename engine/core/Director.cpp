#include "engine/core/Director.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Transition.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"

namespace engine {

namespace {
Director*& currentDirector() {
    static Director* current = nullptr;
    return current;
}
}  // namespace

Director* Director::getInstance() { return currentDirector(); }

Director::Director(FileUtils& files)
    : _actionManager(std::make_unique<ActionManager>()),
      _scheduler(std::make_unique<Scheduler>(*_actionManager)),
      _eventDispatcher(std::make_unique<EventDispatcher>()),
      _textureCache(std::make_unique<TextureCache>(files)),
      _programCache(std::make_unique<GLProgramCache>()),
      _renderer(std::make_unique<NullRenderer>()) {
    _previousInstance = currentDirector();
    currentDirector() = this;
    SceneServices::setCurrent(this);
    InputServices::setCurrent(this);
}

Director::~Director() {
    // Scenes go first, while the services their nodes use still exist.
    if (_runningScene) {
        if (_runningScene->isRunning()) _runningScene->onExit();
        _runningScene->cleanup();
    }
    _runningScene.reset();
    _nextScene.reset();
    _scheduler->unscheduleAll();
    _actionManager->removeAllActions();
    AutoreleasePool::current().clear();
    _textureCache->removeAllTextures();
    _programCache.reset();
    _view.reset();
    _renderer.reset();
    currentDirector() = _previousInstance;
    SceneServices::setCurrent(_previousInstance);
    InputServices::setCurrent(_previousInstance);
}

NodeTimers* Director::timers() const { return _scheduler.get(); }
NodeActions* Director::actions() const { return _actionManager.get(); }
NodeListeners* Director::listeners() const { return _eventDispatcher.get(); }

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
    _renderer = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
    _textureCache->setDecodeInBackground(_renderer->drawsPixels());
}

void Director::setOpenGLView(GLView* view) { _view = view; }

Size Director::getWinSize() const {
    if (!_view) return Size::ZERO;
    return _view->hasDesignResolution() ? _view->getDesignResolutionSize() : _view->getFrameSize();
}

Size Director::getVisibleSize() const { return getWinSize(); }
Vec2 Director::getVisibleOrigin() const { return Vec2::ZERO; }

Vec2 Director::convertToGL(const Vec2& viewPoint) const {
    return _view ? _view->convertToGL(viewPoint) : viewPoint;
}

Vec2 Director::convertToUI(const Vec2& glPoint) const {
    return _view ? _view->convertToView(glPoint) : glPoint;
}

TransitionScene* Director::getTransition() const {
    return dynamic_cast<TransitionScene*>(_runningScene.get());
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("runWithScene: no scene");
        return;
    }
    if (_runningScene) {
        replaceScene(scene);
        return;
    }
    _runningScene = scene;
    if (!scene->isRunning()) scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("replaceScene: no scene");
        return;
    }
    if (!_runningScene) {
        runWithScene(scene);
        return;
    }
    _nextScene = scene;  // switched between frames
    holdInputForSceneChange();
}

void Director::holdInputForSceneChange() { _eventDispatcher->setHeld(true); }

bool Director::isSceneChangePending() const { return _nextScene || getTransition(); }

// The hold ends once no switch is pending and no transition runs: after an
// immediate switch, at a transition's end, or when a created transition was
// never used.
void Director::releaseInputHoldIfSettled() {
    if (_eventDispatcher->isHeld() && !isSceneChangePending()) _eventDispatcher->setHeld(false);
}

void Director::setNextScene() {
    RefPtr<Scene> next = std::move(_nextScene);
    _nextScene.reset();
    RefPtr<Scene> old = _runningScene;
    auto* transition = dynamic_cast<TransitionScene*>(next.get());
    // A transition replaced mid-way lets go of its scenes, keeping the one the
    // new transition fades from (its incoming scene) running.
    if (auto* running = dynamic_cast<TransitionScene*>(old.get()); running && running != next.get())
        running->abandon(transition ? transition->getOutScene() : next.get());
    // A transition keeps its outgoing scene running until it ends.
    if (old && !(transition && old.get() == transition->getOutScene())) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    _runningScene = next;
    if (!next->isRunning()) next->onEnter();
}

void Director::pause() { _paused = true; }
void Director::resume() { _paused = false; }

void Director::end() {
    _ended = true;
    if (_view) _view->end();
}

void Director::mainLoop() { mainLoop(_animationInterval); }

void Director::mainLoop(float dt) {
    if (_ended) return;
    _textureCache->beginFrame();
    _eventDispatcher->dispatchQueued(_runningScene.get());
    if (!_paused) {
        // What the update does happens at the end of its step: a 1 s timer
        // fires at game time 1.0. Input above came at the previous frame's time.
        _totalTime += dt;
        _scheduler->update(dt);
        if (auto* t = getTransition()) t->step(dt);
    }
    AutoreleasePool::current().clear();
    // A screen that went leaves pictures nothing holds any more. They go the
    // frame after the change is over: the new screen's first frame, which
    // draws all of it, does not also pay for freeing them.
    if (_sweepDue && !_nextScene && !getTransition()) _textureCache->removeUnusedTextures();
    _sweepDue = false;
    if (_nextScene) {
        setNextScene();
        _sweepDue = !getTransition();
    }
    releaseInputHoldIfSettled();
    _frameSlices.run();
    // A slice of each frame uploads pictures decoded in the background, so a
    // screen that appears mid-fade finds most of them ready.
    _textureCache->prepareDecoded(*_renderer, 4.0);
    drawScene();
    ++_frames;
}

void Director::drawScene() {
    const Size design = getWinSize();
    _renderer->beginFrame(design, Color4F{0, 0, 0, 1});
    if (_runningScene) _runningScene->visit(*_renderer, AffineTransform::IDENTITY);
    _renderer->endFrame();
}

}  // namespace engine
