/*
 * Keeps an outgoing and an incoming scene running together for a set time, drawing one of them per
 * frame while input is inhibited. The director calls step() in each unpaused frame until finish()
 * shuts down the outgoing scene and asks for the incoming one to run alone. abandon() ends it
 * early when another scene takes over. _finished records that either has happened, after which
 * onExit() and cleanup() no longer touch the two scenes.
 */
#include "engine/core/Transition.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"

namespace engine {

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!Scene::init() || !scene) return false;
    _duration = std::max(0.0f, duration);
    _inScene = scene;
    auto* d = Director::getInstance();
    _outScene = d ? d->getRunningScene() : nullptr;
    // If a transition is already running, fade from the scene it was bringing in, not from the
    // transition itself.
    if (auto* running = dynamic_cast<TransitionScene*>(_outScene.get())) _outScene = running->getInScene();
    // Without this, finish() would exit and clean up the very scene that is meant to stay.
    if (_outScene.get() == scene) _outScene.reset();
    if (d) d->holdInputForSceneChange();
    return true;
}

float TransitionScene::getProgress() const {
    if (_duration <= 0) return 1;
    return static_cast<float>(std::min(1.0, _elapsed / _duration));
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (auto* d = Director::getInstance()) d->getEventDispatcher()->setInhibited(true);
    if (_inScene && !_inScene->isRunning()) _inScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    // The scenes have been dealt with by now, and the incoming one may have to go on running.
    if (_finished) return;
    // Replaced before it finished: both scenes go.
    if (_inScene && _inScene->isRunning()) _inScene->onExit();
    if (_outScene && _outScene->isRunning()) _outScene->onExit();
    if (auto* d = Director::getInstance()) d->getEventDispatcher()->setInhibited(false);
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (!_finished) {
        if (_inScene) _inScene->cleanup();
        if (_outScene) _outScene->cleanup();
    }
}

void TransitionScene::abandon(Scene* keep) {
    if (_finished) return;
    _finished = true;  // onExit and cleanup leave the scenes alone from now on
    // keep is the scene the successor still needs: the one a new transition fades from, or the
    // next scene itself.
    for (Scene* s : {_outScene.get(), _inScene.get()}) {
        if (!s || s == keep) continue;
        if (s->isRunning()) s->onExit();
        s->cleanup();
    }
    if (auto* d = Director::getInstance()) d->getEventDispatcher()->setInhibited(false);
}

void TransitionScene::step(float dt) {
    if (_finished) return;
    _elapsed += dt;
    if (_elapsed + 1e-6 >= _duration) finish();
}

void TransitionScene::finish() {
    _finished = true;
    if (_outScene) {
        if (_outScene->isRunning()) _outScene->onExit();
        _outScene->cleanup();
    }
    // This only queues the switch. The director makes it later in the same frame, and finds the
    // incoming scene running, so it is not entered twice.
    if (auto* d = Director::getInstance()) {
        d->getEventDispatcher()->setInhibited(false);
        d->getEventDispatcher()->setEnabled(true);
        d->replaceScene(_inScene.get());  // the incoming scene is already running
    }
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // With a duration of 1 s the outgoing scene shows until 0.5 s and the incoming one from then
    // on. Without an outgoing scene the incoming one shows throughout.
    const bool firstHalf = _elapsed * 2 < _duration;
    Scene* shown = firstHalf && _outScene ? _outScene.get() : _inScene.get();
    if (shown) shown->visit(renderer, parentToWorld);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* t = new TransitionFade();
    if (t->initWithDuration(duration, scene)) {
        t->_color = color;
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

float TransitionFade::getCoverOpacity() const {
    if (_duration <= 0) return 0;
    const double half = _duration / 2.0;
    // Rises to 1 at half time and falls back, so the cover is opaque when visit() swaps the
    // scenes. For 1 s: 0.25 gives 127.5, 0.5 gives 255, 0.75 gives 127.5 again.
    const double p = _elapsed < half ? _elapsed / half : 1.0 - (_elapsed - half) / half;
    return static_cast<float>(std::clamp(p, 0.0, 1.0) * 255.0);
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    TransitionScene::visit(renderer, parentToWorld);
    const auto a = static_cast<std::uint8_t>(getCoverOpacity() + 0.5f);
    if (a == 0) return;
    // The colour is multiplied by its alpha: a component of 200 at alpha 128 becomes 100.
    const Color4B c{static_cast<std::uint8_t>(_color.r * a / 255), static_cast<std::uint8_t>(_color.g * a / 255),
                    static_cast<std::uint8_t>(_color.b * a / 255), a};
    const Size s = getContentSize();
    auto v = [&](float x, float y) {
        const Vec2 p = parentToWorld.apply({x, y});
        return Vertex{p.x, p.y, c, 0, 0};
    };
    renderer.submitColorQuad(Quad{v(0, 0), v(s.width, 0), v(0, s.height), v(s.width, s.height)});
}

}  // namespace engine
