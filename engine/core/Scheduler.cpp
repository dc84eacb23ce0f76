/*
 * Runs per-frame updates, timers and actions from one update() call a frame. Callbacks may
 * schedule and unschedule freely, because while _inUpdate is set nothing is erased: entries are
 * marked removed, new ones are appended as fresh, and update() clears both marks' leftovers at its
 * end. Each entry holds its target through a RefPtr, so a target lives at least as long as its
 * entry.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Makes up for rounding when steps are summed: fifty steps of 0.02f give about 0.99999998, and a 1
// s timer should still fire on the fiftieth.
constexpr double kEpsilon = 1e-6;
}

Scheduler::~Scheduler() { unscheduleAll(); }

void Scheduler::schedule(Callback callback, Ref* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
    if (!callback || !target) return;
    // Rescheduling a key replaces the old timer.
    for (Timer& t : _timers)
        if (!t.removed && t.target.get() == target && t.key == key) t.removed = true;
    Timer t;
    t.target = target;
    t.key = key;
    t.callback = std::move(callback);
    t.interval = interval;
    t.delay = delay;
    // With no delay the first run waits for one full interval; with interval 0 that is the next
    // update that counts it.
    t.useDelay = delay > 0;
    t.repeat = repeat;
    t.paused = paused;
    // The loop in update() reads the size anew on each pass and so reaches entries appended by a
    // callback; this flag makes it skip them until the next frame.
    t.fresh = _inUpdate;
    _timers.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, const Ref* target) {
    for (Timer& t : _timers)
        if (t.target.get() == target && t.key == key) t.removed = true;
    // Erasing during update() would shift the entries under its index loops, so there the mark is
    // enough and update() drops the entry.
    if (!_inUpdate) std::erase_if(_timers, [](const Timer& t) { return t.removed; });
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    return std::any_of(_timers.begin(), _timers.end(),
                       [&](const Timer& t) { return !t.removed && t.target.get() == target && t.key == key; });
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    // A target has at most one live entry. A second call changes nothing, not even the paused
    // state.
    for (Update& u : _updates)
        if (!u.removed && u.target.get() == target) return;
    Update u;
    u.target = target;
    u.paused = paused;
    u.fresh = _inUpdate;
    _updates.push_back(std::move(u));
}

void Scheduler::unscheduleUpdate(const Node* target) {
    for (Update& u : _updates)
        if (u.target.get() == target) u.removed = true;
    if (!_inUpdate) std::erase_if(_updates, [](const Update& u) { return u.removed; });
}

void Scheduler::unscheduleAllForTarget(const Ref* target) {
    for (Timer& t : _timers)
        if (t.target.get() == target) t.removed = true;
    for (Update& u : _updates)
        if (static_cast<const Ref*>(u.target.get()) == target) u.removed = true;
    if (!_inUpdate) {
        std::erase_if(_timers, [](const Timer& t) { return t.removed; });
        std::erase_if(_updates, [](const Update& u) { return u.removed; });
    }
}

void Scheduler::unscheduleAll() {
    for (Timer& t : _timers) t.removed = true;
    for (Update& u : _updates) u.removed = true;
    if (!_inUpdate) {
        // Release outside the vectors: a target's destructor may call back in.
        auto timers = std::move(_timers);
        auto updates = std::move(_updates);
        _timers.clear();
        _updates.clear();
    }
}

void Scheduler::pauseTarget(const Ref* target) {
    for (Timer& t : _timers)
        if (t.target.get() == target) t.paused = true;
    for (Update& u : _updates)
        if (static_cast<const Ref*>(u.target.get()) == target) u.paused = true;
}

void Scheduler::resumeTarget(const Ref* target) {
    for (Timer& t : _timers)
        if (t.target.get() == target) t.paused = false;
    for (Update& u : _updates)
        if (static_cast<const Ref*>(u.target.get()) == target) u.paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    // The first live entry answers, timers before updates; a target with none counts as not
    // paused.
    for (const Timer& t : _timers)
        if (!t.removed && t.target.get() == target) return t.paused;
    for (const Update& u : _updates)
        if (!u.removed && static_cast<const Ref*>(u.target.get()) == target) return u.paused;
    return false;
}

void Scheduler::update(float dt) {
    _inUpdate = true;

    // Per-frame updates. Index loops: callbacks may schedule more.
    for (std::size_t i = 0; i < _updates.size(); ++i) {
        if (_updates[i].removed || _updates[i].paused || _updates[i].fresh) continue;
        RefPtr<Node> target = _updates[i].target;  // alive through its own update
        target->update(dt);
    }

    // Entries are indexed anew each time instead of held by reference, as a callback that
    // schedules can make the vector reallocate.
    for (std::size_t i = 0; i < _timers.size(); ++i) {
        if (_timers[i].removed || _timers[i].paused || _timers[i].fresh) continue;
        _timers[i].accumulated += dt;
        bool fire = false;
        if (_timers[i].useDelay) {
            if (_timers[i].accumulated + kEpsilon >= _timers[i].delay) {
                fire = true;
                // The overshoot counts toward the next run: a delay of 0.5 reached at 0.6 leaves
                // 0.1.
                _timers[i].accumulated -= _timers[i].delay;
                _timers[i].useDelay = false;
            }
        } else if (_timers[i].accumulated + kEpsilon >= _timers[i].interval) {
            fire = true;
            // At most one run per update, with the rest carried over: interval 0.5 and a dt of 1.2
            // fire once and leave 0.7, so the next update fires again. Interval 0 starts from 0
            // each time.
            _timers[i].accumulated = _timers[i].interval > 0 ? _timers[i].accumulated - _timers[i].interval : 0;
        }
        if (!fire) continue;
        RefPtr<Ref> target = _timers[i].target;  // the callback may unschedule itself
        // Called through a copy, since the stored one may move if the callback schedules another
        // timer.
        Callback callback = _timers[i].callback;
        // runs does not count this run yet: with repeat 2 it is 0, 1, then 2 on the third and last
        // run.
        const bool last = _timers[i].repeat != REPEAT_FOREVER && _timers[i].runs >= _timers[i].repeat;
        ++_timers[i].runs;
        // Marked before the call, so the callback finds its key free and can schedule it again
        // without losing the new timer.
        if (last) _timers[i].removed = true;
        callback(static_cast<float>(dt));
    }

    _actions.update(dt);

    _inUpdate = false;
    for (Timer& t : _timers) t.fresh = false;
    for (Update& u : _updates) u.fresh = false;
    // Drop removed entries; their targets are released here, after the frame's work.
    std::vector<Timer> released;
    std::vector<Timer> kept;
    kept.reserve(_timers.size());
    for (Timer& t : _timers) (t.removed ? released : kept).push_back(std::move(t));
    _timers = std::move(kept);
    std::vector<Update> keptUpdates;
    for (Update& u : _updates)
        if (!u.removed) keptUpdates.push_back(std::move(u));
    // The old list, removed entries included, is destroyed on return. By then both members are
    // complete, so a target's destructor may call back into the scheduler.
    _updates.swap(keptUpdates);
}

}  // namespace engine
