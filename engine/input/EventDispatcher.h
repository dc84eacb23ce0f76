// EventDispatcher: delivers touches and keys to listeners, topmost node first
// (reverse draw order of the running scene). Input arrives from the platform
// into a queue; the director dispatches the queue at the start of each frame.
// While disabled (setEnabled(false)), inhibited (a scene transition runs) or
// held (a scene change has been asked for), every event is dropped, queued
// ones included.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/scene/SceneServices.h"

namespace engine {

class Node;
class Touch;

class EventDispatcher final : public NodeListeners {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node) override;
    std::size_t listenerCount() const { return _listeners.size(); }

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // The transition's switch, independent of setEnabled.
    void setInhibited(bool inhibited) { _inhibited = inhibited; }
    bool isInhibited() const { return _inhibited; }
    // The director's switch from the moment a scene change is asked for until
    // the new scene runs on its own; a screen's setEnabled cannot lift it.
    void setHeld(bool held) { _held = held; }
    bool isHeld() const { return _held; }
    bool isDelivering() const { return _enabled && !_inhibited && !_held; }

    // Queue (from the platform or the script runner), view coordinates.
    void queueTouch(EventTouch::Phase phase, int id, const Vec2& viewPoint);
    void queueKey(KeyCode code, bool pressed);
    bool hasQueuedInput() const { return !_queue.empty(); }
    // Delivers everything queued, in order, against the given scene.
    void dispatchQueued(Node* scene);

    // Immediate delivery (tests).
    void dispatchTouch(Node* scene, EventTouch::Phase phase, int id, const Vec2& viewPoint);
    void dispatchKey(Node* scene, KeyCode code, bool pressed);

private:
    struct Queued {
        bool isKey = false;
        EventTouch::Phase phase = EventTouch::Phase::BEGAN;
        int id = 0;
        Vec2 point;
        KeyCode code = KeyCode::NONE;
        bool pressed = false;
    };
    std::vector<EventListener*> orderedListeners(Node* scene, EventListener::Type type);
    Touch* touchFor(int id, const Vec2& viewPoint, bool start);

    std::vector<RefPtr<EventListener>> _listeners;
    std::vector<Queued> _queue;
    std::vector<RefPtr<Touch>> _touches;
    bool _enabled = true;
    bool _inhibited = false;
    bool _held = false;
};

}  // namespace engine
