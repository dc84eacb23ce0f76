// Scheduler: per-frame updates and timers of targets, then the action manager,
// once a frame. A timer retains its target while scheduled. A one-shot timer of
// delay d fires in the first update at which at least d seconds (double, 1e-6
// tolerance) have accumulated since it was scheduled. Timers scheduled during
// an update start counting in the next one. Paused targets (nodes not in the
// running scene) accumulate nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/SceneServices.h"

namespace engine {

class ActionManager;
class Node;

class Scheduler final : public NodeTimers {
public:

    explicit Scheduler(ActionManager& actions) : _actions(actions) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // interval 0 = every frame; repeat = extra runs after the first
    // (0 = once, REPEAT_FOREVER); delay before the first run.
    void schedule(Callback callback, Ref* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key) override;
    void unschedule(const std::string& key, const Ref* target) override;
    bool isScheduled(const std::string& key, const Ref* target) const override;

    // Node::update every frame, before timers.
    void scheduleUpdate(Node* target, bool paused) override;
    void unscheduleUpdate(const Node* target) override;

    // Timers and the per-frame update of the target.
    void unscheduleAllForTarget(const Ref* target) override;
    void unscheduleAll();

    void pauseTarget(const Ref* target) override;
    void resumeTarget(const Ref* target) override;
    bool isTargetPaused(const Ref* target) const;

    std::size_t timerCount() const { return _timers.size(); }

    // Per-frame updates, then timers (in the order they were scheduled), then
    // the action manager.
    void update(float dt);

private:
    struct Timer {
        RefPtr<Ref> target;
        std::string key;
        Callback callback;
        double interval = 0, delay = 0, accumulated = 0;
        unsigned repeat = 0, runs = 0;
        bool useDelay = false;
        bool paused = false;
        bool removed = false;
        bool fresh = true;  // scheduled during this update: waits for the next
    };
    struct Update {
        RefPtr<Node> target;
        bool paused = false;
        bool removed = false;
        bool fresh = true;
    };

    ActionManager& _actions;
    std::vector<Timer> _timers;
    std::vector<Update> _updates;
    bool _inUpdate = false;
};

}  // namespace engine
