/*
 * Queues input and delivers it to listeners in an order worked out afresh for each event. The
 * queue functions only append; dispatchQueued drains the queue through dispatchTouch and
 * dispatchKey. Both take a retained snapshot from orderedListeners and recheck each listener just
 * before its callback, because an earlier callback may have unregistered it, stopped its node or
 * switched input off. A touch id ties the events of one finger together: its Touch object and the
 * listeners' claims last from BEGAN to a delivered ENDED or CANCELLED.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

EventDispatcher::EventDispatcher() = default;

// A listener can outlive the dispatcher if someone else holds a reference, so its flag and
// unretained node pointer are cleared here.
EventDispatcher::~EventDispatcher() {
    for (auto& l : _listeners) {
        l->_registered = false;
        l->_node = nullptr;
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener that is already registered keeps its first node; remove it before adding it to
    // another.
    if (!listener || !node || listener->_registered) return;
    listener->_node = node;
    listener->_registered = true;
    _listeners.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->_registered) return;
    // Cleared before the erase, which may drop the last reference. A dispatch in progress also
    // sees the flag in its snapshot and skips the listener.
    listener->_registered = false;
    listener->_node = nullptr;
    std::erase_if(_listeners, [&](const RefPtr<EventListener>& l) { return l.get() == listener; });
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    for (auto& l : _listeners)
        if (l->_node == node) {
            l->_registered = false;
            l->_node = nullptr;
        }
    // Listed listeners otherwise have _registered set, so the flag picks out just those marked
    // above.
    std::erase_if(_listeners, [](const RefPtr<EventListener>& l) { return !l->_registered; });
}

void EventDispatcher::queueTouch(EventTouch::Phase phase, int id, const Vec2& viewPoint) {
    Queued q;
    q.phase = phase;
    q.id = id;
    q.point = viewPoint;
    _queue.push_back(q);
}

void EventDispatcher::queueKey(KeyCode code, bool pressed) {
    Queued q;
    q.isKey = true;
    q.code = code;
    q.pressed = pressed;
    _queue.push_back(q);
}

void EventDispatcher::dispatchQueued(Node* scene) {
    std::vector<Queued> queue;
    // Input queued by a callback lands in the emptied _queue and waits for the next call, so the
    // loop's vector never changes under it.
    queue.swap(_queue);
    for (const Queued& q : queue) {
        if (q.isKey)
            dispatchKey(scene, q.code, q.pressed);
        else
            dispatchTouch(scene, q.phase, q.id, q.point);
    }
}

// Listeners of running nodes, topmost (last drawn) first.
std::vector<EventListener*> EventDispatcher::orderedListeners(Node* scene, EventListener::Type type) {
    // Position of each node in the drawing order. A root with children A (z -1) and B (z 0) gives
    // A 0, root 1, B 2, so listeners come out as B, root, A.
    std::unordered_map<const Node*, std::size_t> drawIndex;
    std::size_t counter = 0;
    // Walk in draw order: negative z children, the node, the rest.
    auto walk = [&](auto&& self, Node* node) -> void {
        // Must come first: the split below relies on negative z children standing at the front.
        node->sortAllChildren();
        const auto& children = node->getChildren();
        std::size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) self(self, children[i]);
        drawIndex[node] = counter++;
        for (; i < children.size(); ++i) self(self, children[i]);
    };
    if (scene) walk(walk, scene);

    std::vector<std::pair<std::size_t, EventListener*>> found;
    for (std::size_t i = 0; i < _listeners.size(); ++i) {
        EventListener* l = _listeners[i].get();
        if (l->getType() != type || !l->isEnabled() || !l->_node || !l->_node->isRunning()) continue;
        auto it = drawIndex.find(l->_node);
        if (it == drawIndex.end()) continue;  // not in the running scene
        found.emplace_back(it->second, l);
    }
    // Stable, so listeners on the same node keep the order in which they were registered.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<EventListener*> out;
    out.reserve(found.size());
    for (auto& f : found) out.push_back(f.second);
    return out;
}

// Returns the same Touch object for an id until its end is delivered. The pointer is borrowed from
// _touches.
Touch* EventDispatcher::touchFor(int id, const Vec2& viewPoint, bool start) {
    for (auto& t : _touches)
        if (t->getID() == id) {
            t->setTouchInfo(viewPoint, start);
            return t.get();
        }
    RefPtr<Touch> t = adopt(new Touch(id));
    // An id not seen before counts as a start whatever the phase, so its previous and start points
    // equal the current one.
    t->setTouchInfo(viewPoint, true);
    _touches.push_back(t);
    return t.get();
}

void EventDispatcher::dispatchTouch(Node* scene, EventTouch::Phase phase, int id, const Vec2& viewPoint) {
    if (!isDelivering()) return;
    if (phase == EventTouch::Phase::BEGAN) {
        // A touch whose end was never delivered (input was off) leaves no claim behind.
        for (auto& l : _listeners)
            if (l->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
                static_cast<EventListenerTouchOneByOne*>(l.get())->_claimed.erase(id);
    }
    // Retained because a callback that dispatches again could remove the touch from _touches.
    RefPtr<Touch> touch = touchFor(id, viewPoint, phase == EventTouch::Phase::BEGAN);
    EventTouch event(phase, {touch.get()});
    // Keep every listener alive through its callback (a callback may remove any of them).
    std::vector<RefPtr<EventListener>> listeners;
    for (EventListener* l : orderedListeners(scene, EventListener::Type::TOUCH_ONE_BY_ONE)) listeners.emplace_back(l);

    for (auto& base : listeners) {
        if (!isDelivering()) break;  // a handler switched input off
        auto* l = static_cast<EventListenerTouchOneByOne*>(base.get());
        if (!l->_registered || !l->_node || !l->_node->isRunning()) continue;
        bool swallowed = false;
        switch (phase) {
            case EventTouch::Phase::BEGAN:
                // A listener without onTouchBegan, or whose callback returns false, makes no claim
                // and hears nothing more of this touch.
                if (l->onTouchBegan && l->onTouchBegan(touch.get(), &event)) {
                    l->_claimed.insert(id);
                    swallowed = l->_swallow;
                }
                break;
            case EventTouch::Phase::MOVED:
                if (l->_claimed.count(id)) {
                    if (l->onTouchMoved) l->onTouchMoved(touch.get(), &event);
                    swallowed = l->_swallow;
                }
                break;
            case EventTouch::Phase::ENDED:
            case EventTouch::Phase::CANCELLED:
                // The claim is erased before the callback runs, and the erase count of 1 or 0
                // tells whether there was one.
                if (l->_claimed.erase(id)) {
                    auto& cb = phase == EventTouch::Phase::ENDED ? l->onTouchEnded : l->onTouchCancelled;
                    if (cb) cb(touch.get(), &event);
                    swallowed = l->_swallow;
                }
                break;
        }
        if (swallowed || event.isStopped()) break;
    }
    // Reached after a break as well, so listeners that were passed over also lose their claim and
    // the id can be used again.
    if (phase == EventTouch::Phase::ENDED || phase == EventTouch::Phase::CANCELLED) {
        for (auto& l : _listeners)
            if (l->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
                static_cast<EventListenerTouchOneByOne*>(l.get())->_claimed.erase(id);
        std::erase_if(_touches, [&](const RefPtr<Touch>& t) { return t->getID() == id; });
    }
}

// Keys have no claims: a release goes to the listeners present at that moment, whether or not they
// heard the press, and only stopPropagation keeps it from lower ones.
void EventDispatcher::dispatchKey(Node* scene, KeyCode code, bool pressed) {
    if (!isDelivering()) return;
    EventKeyboard event(code, pressed);
    std::vector<RefPtr<EventListener>> listeners;
    for (EventListener* l : orderedListeners(scene, EventListener::Type::KEYBOARD)) listeners.emplace_back(l);
    for (auto& base : listeners) {
        if (!isDelivering()) break;
        auto* l = static_cast<EventListenerKeyboard*>(base.get());
        if (!l->_registered || !l->_node || !l->_node->isRunning()) continue;
        auto& cb = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (cb) cb(code, &event);
        if (event.isStopped()) break;
    }
}

}  // namespace engine
