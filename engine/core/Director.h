// Director: owns the frame loop and the services every node uses (scheduler,
// action manager, event dispatcher, texture and program caches, renderer).
// Exactly one scene runs; replaceScene takes effect between frames. One
// frame: the decode threads' allowance → dispatch queued input → scheduler
// (updates, timers, actions) → drain the autorelease pool → let go of the
// cached pictures no scene holds if a change was over by the frame before
// → switch scene if one is pending → a slice of each frame task
// (FrameSlices) → draw.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/FrameSlices.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/InputServices.h"
#include "engine/scene/ParticleBudget.h"
#include "engine/scene/SceneServices.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLProgramCache;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;
class FileUtils;
class TransitionScene;

class Director final : public SceneServices, public InputServices {
public:
    // The current director (the one most recently constructed and alive).
    static Director* getInstance();

    explicit Director(FileUtils& files);
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }
    TextureCache* getTextureCache() const { return _textureCache.get(); }
    GLProgramCache* getGLProgramCache() const { return _programCache.get(); }
    Renderer* getRenderer() const { return _renderer.get(); }
    void setRenderer(std::unique_ptr<Renderer> renderer);

    ParticleBudget& getParticleBudget() { return _particleBudget; }

    // What nodes and touches reach through the scene's and input's services.
    NodeTimers* timers() const override;
    NodeActions* actions() const override;
    NodeListeners* listeners() const override;
    Renderer* renderer() const override { return _renderer.get(); }
    TextureCache* textures() const override { return _textureCache.get(); }
    Size winSize() const override { return getWinSize(); }
    ParticleBudget& particleBudget() override { return _particleBudget; }
    FrameSlices& frameSlices() override { return _frameSlices; }

    GLView* getOpenGLView() const { return _view.get(); }
    void setOpenGLView(GLView* view);

    // Design size once a design resolution is set, else the frame size.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Vec2 convertToGL(const Vec2& viewPoint) const override;
    Vec2 convertToUI(const Vec2& glPoint) const;

    void runWithScene(Scene* scene);
    // A TransitionScene fades; others switch between frames. From this call
    // (or from creating a transition) until the new scene runs on its own, no
    // event reaches any screen: two events of one frame never start two changes.
    void replaceScene(Scene* scene);
    // Whether a scene change is asked for, switching or fading.
    bool isSceneChangePending() const;
    // Called by a transition when it is created: input is held from then on.
    void holdInputForSceneChange();
    Scene* getRunningScene() const { return _runningScene.get(); }
    Scene* getNextScene() const { return _nextScene.get(); }
    // The transition in progress, if any.
    TransitionScene* getTransition() const;

    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    void end();
    bool isEnded() const { return _ended; }

    void setAnimationInterval(float seconds) { _animationInterval = seconds; }
    float getAnimationInterval() const { return _animationInterval; }
    void setDisplayStats(bool display) { _displayStats = display; }
    bool isDisplayStats() const { return _displayStats; }

    // One frame of dt seconds (the animation interval by default).
    void mainLoop();
    void mainLoop(float dt);
    // Draws the running scene into the renderer's current target.
    void drawScene();

    std::uint64_t getTotalFrames() const { return _frames; }
    double getTotalTime() const { return _totalTime; }

private:
    void setNextScene();
    void releaseInputHoldIfSettled();

    ParticleBudget _particleBudget;  // first, so it outlives every scene
    FrameSlices _frameSlices;         // holds its tasks' owners weakly
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    std::unique_ptr<TextureCache> _textureCache;
    std::unique_ptr<GLProgramCache> _programCache;
    std::unique_ptr<Renderer> _renderer;
    RefPtr<GLView> _view;
    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;
    float _animationInterval = 1.0f / 60.0f;
    bool _paused = false;
    bool _ended = false;
    bool _displayStats = false;
    bool _sweepDue = false;  // a change ended last frame: removeUnusedTextures this one
    std::uint64_t _frames = 0;
    double _totalTime = 0;
    Director* _previousInstance = nullptr;
};

}  // namespace engine
