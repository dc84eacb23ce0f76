// Actions: timed changes of a node, stepped by the ActionManager once a frame.
// An action takes its first step in the first manager update after runAction,
// adding that frame's delta, so a 1 s action started before update k is done
// after update k + 59 at 60 frames a second. Starting values (position, scale,
// opacity...) are read at that first step. Elapsed time is kept in double and
// compared with a tolerance of 1e-6 s, so sums of frame deltas meet durations
// exactly. Finished actions are removed at the end of their step.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;

inline constexpr double kActionTimeEpsilon = 1e-6;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const = 0;
    // One frame: dt seconds more.
    virtual void step(float dt) = 0;
    // Progress t in [0, 1] (after easing).
    virtual void update(float t) = 0;

    Node* getTarget() const { return _target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

protected:
    Action() = default;
    Node* _target = nullptr;          // set while running; kept alive by the ActionManager
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }

protected:
    // Brings the action to `time` seconds after its start. Composites work in
    // this double time so the boundaries of their children stay exact; the
    // others map it to update(progress), with update(1) from duration − 1e-6 on.
    virtual void updateTime(double time);
    friend class Sequence;
    friend class Spawn;
    friend class Repeat;
    friend class RepeatForever;

    float _duration = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    double getElapsed() const { return _elapsed; }

protected:
    double _elapsed = 0;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return _done; }
    void step(float dt) override;

protected:
    bool _done = false;
};

// --- composition ---------------------------------------------------------

class Sequence final : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    template <class... A>
    static Sequence* create(FiniteTimeAction* first, A*... rest) { return create({first, rest...}); }
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    void updateTime(double time) override;

private:
    std::vector<FiniteTimeAction*> _actions;  // retained
    std::vector<double> _ends;                // cumulative end time of each action
    std::size_t _current = 0;
    bool _currentStarted = false;
};

class Spawn final : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    template <class... A>
    static Spawn* create(FiniteTimeAction* first, A*... rest) { return create({first, rest...}); }
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    void updateTime(double time) override;

private:
    std::vector<FiniteTimeAction*> _actions;  // retained
    std::vector<bool> _finished;
};

class Repeat final : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    void updateTime(double time) override;

private:
    FiniteTimeAction* _inner = nullptr;  // retained
    unsigned _times = 1, _done = 0;
};

// Restarts its inner action whenever it ends, carrying the overshoot over so
// periods do not drift. Never done.
class RepeatForever final : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    void update(float) override {}

private:
    ActionInterval* _inner = nullptr;  // retained
    double _time = 0;                   // into the current cycle
};

// --- easing --------------------------------------------------------------

class EaseRate : public ActionInterval {
public:
    ~EaseRate() override;
    void startWithTarget(Node* target) override;
    void stop() override;

protected:
    bool initWithAction(ActionInterval* action, float rate);
    ActionInterval* _inner = nullptr;  // retained
    float _rate = 1;
};

// t^rate
class EaseIn final : public EaseRate {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    void update(float t) override;
};

// first half 0.5·(2t)^rate, second half 1 − 0.5·(2 − 2t)^rate
class EaseInOut final : public EaseRate {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    void update(float t) override;
};

// --- interval actions ----------------------------------------------------
// Moves and jumps are relative to where the node was when they started and
// stack: each step applies the change since the last one to wherever the node
// is now, so two running at once add their offsets. At t = 1 a node nobody
// else moved sits exactly on the end point.

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _delta, _start, _end, _previous;
    Vec2 _offset;  // moved by others since the start
};

class MoveTo final : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;

private:
    Vec2 _to;
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _delta, _start, _end, _previous;
    Vec2 _offset;  // moved by others since the start
    float _height = 0;
    int _jumps = 1;
};

class JumpTo final : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;

private:
    Vec2 _to;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _endX = 1, _endY = 1, _startX = 1, _startY = 1, _deltaX = 0, _deltaY = 0;
};

class ScaleBy final : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

private:
    float _byX = 1, _byY = 1;
};

// To the angle by the shortest way (the difference is brought into −180..180);
// ends on exactly the angle asked for.
class RotateTo final : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _end = 0, _start = 0, _delta = 0;
};

class RotateBy final : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _delta = 0, _start = 0;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    std::uint8_t _to = 255, _from = 255;
};

class FadeIn final : public FadeTo {
public:
    static FadeIn* create(float duration);
};

class FadeOut final : public FadeTo {
public:
    static FadeOut* create(float duration);
};

class DelayTime final : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float) override {}
};

// --- instant actions -----------------------------------------------------

class CallFunc final : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    void update(float t) override;

private:
    std::function<void()> _function;
};

// Removes the target from its parent (with clean-up by default).
class RemoveSelf final : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;

private:
    bool _cleanup = true;
};

class Show final : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
};

class Hide final : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
};

}  // namespace engine
