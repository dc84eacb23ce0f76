// ActionManager (see ActionManager.h). During an update nothing is erased:
// removed actions are only marked and actions added wait for the next update,
// so callbacks may stop, add or remove anything (their own target included).
// The bookkeeping is finished before anything is released, because releasing
// a node or an action can run code that calls back into the manager.
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::find(const Node* target) {
    for (Entry& e : _entries)
        if (e.target.get() == target) return &e;
    return nullptr;
}

const ActionManager::Entry* ActionManager::find(const Node* target) const {
    for (const Entry& e : _entries)
        if (e.target.get() == target) return &e;
    return nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager: addAction without %s ignored", action ? "target" : "action");
        return;
    }
    for (const Entry& e : _entries)
        for (const Slot& s : e.actions)
            if (s.action.get() == action && !s.removed) {
                log("ActionManager: action already running; ignored");
                return;
            }
    Entry* entry = find(target);
    if (!entry) {
        // The pause state of an existing entry is the node's own (onEnter/onExit).
        _entries.push_back(Entry{target, {}, paused});
        entry = &_entries.back();
    }
    entry->actions.push_back(Slot{action, false, false, _updating});
}

template <class Match>
void ActionManager::removeWhere(const Node* target, Match match, bool firstOnly) {
    std::vector<RefPtr<Action>> toStop;
    bool found = false;
    for (std::size_t ei = 0; ei < _entries.size() && !(firstOnly && found); ++ei) {
        Entry& e = _entries[ei];
        if (target && e.target.get() != target) continue;
        for (std::size_t ai = 0; ai < e.actions.size() && !(firstOnly && found); ++ai) {
            Slot& s = e.actions[ai];
            if (s.removed || !match(*s.action)) continue;
            s.removed = true;
            found = true;
            if (s.started) toStop.push_back(s.action);
        }
    }
    // stop() is virtual: run it once the marks are consistent.
    for (const RefPtr<Action>& a : toStop) a->stop();
    if (!_updating) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    removeWhere(nullptr, [action](const Action& a) { return &a == action; }, true);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (!target) return;
    removeWhere(target, [tag](const Action& a) { return a.getTag() == tag; }, true);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) return;
    removeWhere(target, [](const Action&) { return true; }, false);
}

void ActionManager::removeAllActions() {
    removeWhere(nullptr, [](const Action&) { return true; }, false);
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* e = find(target);
    if (!e) return 0;
    return static_cast<std::size_t>(
        std::count_if(e->actions.begin(), e->actions.end(), [](const Slot& s) { return !s.removed; }));
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t n = 0;
    for (const Entry& e : _entries)
        for (const Slot& s : e.actions) n += s.removed ? 0 : 1;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Entry* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    if (_updating) return;  // an update from inside an action's step
    _updating = true;
    // Indices, not references: a step may add entries or actions.
    for (std::size_t ei = 0; ei < _entries.size(); ++ei) {
        if (_entries[ei].paused) continue;
        const RefPtr<Node> target = _entries[ei].target;  // alive even if its own action removes it
        for (std::size_t ai = 0; ai < _entries[ei].actions.size() && !_entries[ei].paused; ++ai) {
            if (_entries[ei].actions[ai].removed || _entries[ei].actions[ai].fresh) continue;
            const RefPtr<Action> action = _entries[ei].actions[ai].action;
            if (!_entries[ei].actions[ai].started) {
                _entries[ei].actions[ai].started = true;
                action->startWithTarget(target.get());
            }
            action->step(dt);
            Slot& slot = _entries[ei].actions[ai];
            if (!slot.removed && action->isDone()) {
                slot.removed = true;
                action->stop();
            }
        }
    }
    _updating = false;
    compact();
}

void ActionManager::compact() {
    // Declared first so they are released last, after the actions.
    std::vector<RefPtr<Node>> deadTargets;
    std::vector<RefPtr<Action>> deadActions;
    for (Entry& e : _entries) {
        for (Slot& s : e.actions) {
            if (s.removed) deadActions.push_back(std::move(s.action));
            s.fresh = false;
        }
        std::erase_if(e.actions, [](const Slot& s) { return s.removed; });
        if (e.actions.empty()) deadTargets.push_back(std::move(e.target));
    }
    std::erase_if(_entries, [](const Entry& e) { return e.actions.empty(); });
}

}  // namespace engine
