// SceneServices: what nodes need from whoever runs the scene — timers,
// actions, input listeners, the renderer, the picture cache, the window's
// size and the particle budget — as small interfaces, so the scene layer knows nothing of the layers
// above it. The director implements them and is current while it lives.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

class Action;
class Node;
class FrameSlices;
class ParticleBudget;
class Ref;
class Renderer;
class TextureCache;

class NodeTimers {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned REPEAT_FOREVER = 0xffffffffu;

    virtual void schedule(Callback callback, Ref* target, float interval, unsigned repeat, float delay, bool paused,
                          const std::string& key) = 0;
    virtual void unschedule(const std::string& key, const Ref* target) = 0;
    virtual bool isScheduled(const std::string& key, const Ref* target) const = 0;
    virtual void scheduleUpdate(Node* target, bool paused) = 0;
    virtual void unscheduleUpdate(const Node* target) = 0;
    virtual void unscheduleAllForTarget(const Ref* target) = 0;
    virtual void pauseTarget(const Ref* target) = 0;
    virtual void resumeTarget(const Ref* target) = 0;

protected:
    ~NodeTimers() = default;
};

class NodeActions {
public:
    virtual void addAction(Action* action, Node* target, bool paused) = 0;
    virtual void removeAction(Action* action) = 0;
    virtual void removeActionByTag(int tag, Node* target) = 0;
    virtual void removeAllActionsFromTarget(Node* target) = 0;
    virtual std::size_t getNumberOfRunningActionsInTarget(const Node* target) const = 0;
    virtual void pauseTarget(Node* target) = 0;
    virtual void resumeTarget(Node* target) = 0;

protected:
    ~NodeActions() = default;
};

class NodeListeners {
public:
    virtual void removeEventListenersForTarget(const Node* node) = 0;

protected:
    ~NodeListeners() = default;
};

class SceneServices {
public:
    // The running game's services; null when nothing runs.
    static SceneServices* current();

    virtual NodeTimers* timers() const = 0;
    virtual NodeActions* actions() const = 0;
    virtual NodeListeners* listeners() const = 0;
    virtual Renderer* renderer() const = 0;
    virtual TextureCache* textures() const = 0;
    virtual Size winSize() const = 0;
    virtual ParticleBudget& particleBudget() = 0;
    // Work done a slice a frame, between frames.
    virtual FrameSlices& frameSlices() = 0;

protected:
    ~SceneServices() = default;
    // The implementer makes itself current and puts back the one before.
    static void setCurrent(SceneServices* services);
};

}  // namespace engine
