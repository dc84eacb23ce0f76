// ActionManager: runs every action of every node, one step per frame. A
// running action retains its target, so a node removed (even by its own
// action) stays alive until the step that removed it has ended. Targets are
// stepped in the order they first got an action; a target's actions in the
// order they were added. Actions added during an update start in the next one.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/SceneServices.h"

namespace engine {

class Action;
class Node;

class ActionManager final : public NodeActions {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused) override;
    void removeAction(Action* action) override;
    void removeActionByTag(int tag, Node* target) override;
    void removeAllActionsFromTarget(Node* target) override;
    void removeAllActions();
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const override;
    std::size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target) override;
    void resumeTarget(Node* target) override;
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Slot {
        RefPtr<Action> action;
        bool started = false;  // startWithTarget runs at the first step
        bool removed = false;  // finished or stopped; dropped once no update runs
        bool fresh = false;    // added during the update in progress: waits for the next
    };
    struct Entry {
        RefPtr<Node> target;
        std::vector<Slot> actions;
        bool paused = false;
    };
    Entry* find(const Node* target);
    const Entry* find(const Node* target) const;
    // Marks the matching actions of `target` (all targets when null) removed
    // and stops those that started; erases them unless an update runs.
    template <class Match>
    void removeWhere(const Node* target, Match match, bool firstOnly);
    // Erases removed actions and empty entries, releasing them last.
    void compact();

    std::vector<Entry> _entries;
    bool _updating = false;
};

}  // namespace engine
