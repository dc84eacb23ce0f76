// Actions: interval, instant, composite and ease actions (see Action.h).
// Depends on Node for the properties they change. Bad arguments (a null
// child, a null inner action) are logged and give a usable result: null
// children are skipped, a factory without its inner action returns null.
//
// A composite stops stepping as soon as it has been stopped from inside one
// of its children (its target cleared), e.g. when a child removed the node and
// with it all of the node's actions.
#include "engine/actions/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Returns the action after autorelease(), so whoever wants to keep it must retain it, as the
// composites below do with their children.
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// A child may be finished up to kActionTimeEpsilon early, which makes the time left for the next
// one slightly negative; this brings it back to 0.
double clampTime(double time) { return time < 0 ? 0 : time; }
}  // namespace

// --- base classes --------------------------------------------------------

void Action::startWithTarget(Node* target) { _originalTarget = _target = target; }

// A null target is the mark of a stopped action. Composites test it after calling into a child,
// because that call may have stopped them.
void Action::stop() { _target = nullptr; }

// Turns seconds into progress: 0.5 s of a 2 s action gives update(0.25). A duration of 0 goes
// straight to update(1), which also avoids dividing by zero. Composites override this to hand
// seconds on to their children.
void FiniteTimeAction::updateTime(double time) {
    const double duration = _duration;
    if (duration <= 0 || time >= duration - kActionTimeEpsilon) {
        update(1);
    } else {
        update(static_cast<float>(std::clamp(time / duration, 0.0, 1.0)));
    }
}

// A negative or NaN duration fails the comparison and becomes 0.
bool ActionInterval::initWithDuration(float duration) {
    _duration = duration > 0 ? duration : 0;
    _elapsed = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
}

// Uses the same tolerance as updateTime(), so a step that leaves the action done has also
// delivered its final update.
bool ActionInterval::isDone() const { return _elapsed >= static_cast<double>(_duration) - kActionTimeEpsilon; }

// The running time may go past the duration; updateTime() deals with the overshoot.
void ActionInterval::step(float dt) {
    _elapsed += dt;
    updateTime(_elapsed);
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
}

// One step completes the action whatever its dt. The composites here drive children through
// updateTime() instead, so _done is not set on that path.
void ActionInstant::step(float) {
    _done = true;
    update(1);
}

// --- Sequence ------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createWithVector(std::vector<FiniteTimeAction*>(actions));
}

// _ends holds the running total of durations, so children of 1, 0.5 and 2 s get ends 1, 1.5 and
// 3.5. The sum is kept in double and rounded to float only for the sequence's own duration.
Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    double end = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            log("Sequence: null action skipped");
            continue;
        }
        a->retain();
        s->_actions.push_back(a);
        end += a->getDuration();
        s->_ends.push_back(end);
    }
    s->initWithDuration(static_cast<float>(end));
    return autoreleased(s);
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : _actions) a->release();
}

// No child is started here. Each starts when its turn comes, so that it reads the node's state as
// the child before it left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

// Only a started child needs stopping. The flag is cleared first, so a nested stop() does not stop
// the same child twice.
void Sequence::stop() {
    if (_target && _currentStarted && _current < _actions.size()) {
        _currentStarted = false;
        _actions[_current]->stop();
    }
    ActionInterval::stop();
}

// Reached when an ease drives the sequence by progress rather than by seconds; progress of 1 or
// more means the full duration.
void Sequence::update(float t) { updateTime(t >= 1 ? static_cast<double>(_duration) : t * double(_duration)); }

void Sequence::updateTime(double time) {
    // The last step finishes every child left, whatever float rounding did to
    // the sum of their durations.
    const bool finishing = time >= static_cast<double>(_duration) - kActionTimeEpsilon;
    // One long step can pass several children. With ends 1, 1.5 and 3.5, a first step to 1.7 s
    // starts and finishes two children and gives the third 0.2 s.
    while (_target && _current < _actions.size()) {
        FiniteTimeAction* child = _actions[_current];
        if (!_currentStarted) {
            _currentStarted = true;
            child->startWithTarget(_target);
        }
        if (finishing || time >= _ends[_current] - kActionTimeEpsilon) {
            // The child gets its exact end even if the step went past it, so a child that was
            // skipped over still has its full effect.
            child->updateTime(child->getDuration());
            if (!_target) return;  // stopped from inside: the child is stopped too
            // The sequence moves on before child->stop(), so a stop() of the sequence made from
            // there finds no started child.
            _currentStarted = false;
            ++_current;
            child->stop();
            continue;
        }
        const double start = _current == 0 ? 0.0 : _ends[_current - 1];
        child->updateTime(clampTime(time - start));
        return;
    }
}

// --- Spawn ---------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    auto* s = new Spawn();
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            log("Spawn: null action skipped");
            continue;
        }
        a->retain();
        s->_actions.push_back(a);
        longest = std::max(longest, a->getDuration());
    }
    // Until a start, each child counts as finished, so none is updated or stopped before it has a
    // target.
    s->_finished.assign(s->_actions.size(), true);
    s->initWithDuration(longest);
    return autoreleased(s);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : _actions) a->release();
}

// The children all start together and run side by side, the shorter ones finishing first.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _finished.assign(_actions.size(), false);
    for (FiniteTimeAction* a : _actions) a->startWithTarget(target);
}

void Spawn::stop() {
    if (_target) {
        for (std::size_t i = 0; i < _actions.size(); ++i) {
            if (_finished[i]) continue;
            // Set before the call, so a nested stop() passes over this child.
            _finished[i] = true;
            _actions[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) { updateTime(t >= 1 ? static_cast<double>(_duration) : t * double(_duration)); }

void Spawn::updateTime(double time) {
    const bool finishing = time >= static_cast<double>(_duration) - kActionTimeEpsilon;
    // The target is tested on each turn, since a child may stop the whole spawn. For children of 1
    // and 3 s at time 1.2, the first gets its end and is stopped, and the second gets 1.2.
    for (std::size_t i = 0; i < _actions.size() && _target; ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* child = _actions[i];
        const double duration = child->getDuration();
        if (finishing || time >= duration - kActionTimeEpsilon) {
            child->updateTime(duration);
            if (!_target) return;
            _finished[i] = true;
            child->stop();
        } else {
            child->updateTime(time);
        }
    }
}

// --- Repeat, RepeatForever -------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("Repeat: null action");
        return nullptr;
    }
    // The product is taken in double: 0.5 s four times gives 2 s. With 0 times the duration is 0
    // and the inner action is never started.
    auto* r = new Repeat();
    action->retain();
    r->_inner = action;
    r->_times = times;
    r->initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
    return autoreleased(r);
}

Repeat::~Repeat() {
    if (_inner) _inner->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _done = 0;
    if (_times > 0) _inner->startWithTarget(target);
}

void Repeat::stop() {
    // The inner action is running exactly while _done is below _times, because updateTime()
    // restarts it only for a round still to come.
    if (_target && _done < _times) _inner->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) { updateTime(t >= 1 ? static_cast<double>(_duration) : t * double(_duration)); }

void Repeat::updateTime(double time) {
    const double period = _inner->getDuration();
    const bool finishing = time >= static_cast<double>(_duration) - kActionTimeEpsilon;
    while (_target && _done < _times) {
        // With a period of 0.5 and four rounds, a time of 1.3 completes two rounds and gives the
        // third 0.3 s. An inner action of no length makes finishing true at once, so its rounds
        // all run in a single step.
        if (finishing || time >= (_done + 1) * period - kActionTimeEpsilon) {
            _inner->updateTime(period);
            if (!_target) return;
            ++_done;
            _inner->stop();
            // A fresh start for each round makes relative actions carry on from where the node now
            // is.
            if (_done < _times) _inner->startWithTarget(_target);
            continue;
        }
        _inner->updateTime(clampTime(time - _done * period));
        return;
    }
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("RepeatForever: null action");
        return nullptr;
    }
    auto* r = new RepeatForever();
    action->retain();
    r->_inner = action;
    return autoreleased(r);
}

RepeatForever::~RepeatForever() {
    if (_inner) _inner->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _time = 0;
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (_target) _inner->stop();
    Action::stop();
}

// Keeps its own clock, measured from the start of the current cycle and not from the start of the
// action.
void RepeatForever::step(float dt) {
    if (!_target) return;
    _time += dt;
    const double period = _inner->getDuration();
    // The overshoot past a cycle's end is carried into the next one, so the
    // cycles keep their period over any number of frames. A cycle of no
    // length runs once a frame.
    const bool empty = period <= kActionTimeEpsilon;
    // With a period of 0.5 and _time at 1.2, two cycles complete and 0.2 s remains for the third,
    // applied in the same frame.
    while (_time >= period - kActionTimeEpsilon) {
        _inner->updateTime(period);
        if (!_target) return;
        _inner->stop();
        _time = empty ? 0 : _time - period;
        _inner->startWithTarget(_target);
        // Without this return a cycle of no length would keep the loop going forever, as _time
        // would stay at the period.
        if (empty) return;
    }
    _inner->updateTime(clampTime(_time));
}

// --- easing ----------------------------------------------------------------

bool EaseRate::initWithAction(ActionInterval* action, float rate) {
    action->retain();
    _inner = action;
    _rate = rate;
    return initWithDuration(action->getDuration());
}

EaseRate::~EaseRate() {
    if (_inner) _inner->release();
}

void EaseRate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action is started and stopped with the ease but never stepped, so its own elapsed
    // time plays no part.
    _inner->startWithTarget(target);
}

void EaseRate::stop() {
    if (_target) _inner->stop();
    ActionInterval::stop();
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    if (!action) {
        log("EaseIn: null action");
        return nullptr;
    }
    auto* e = new EaseIn();
    e->initWithAction(action, rate);
    return autoreleased(e);
}

// With rate 2, progress 0.5 becomes 0.25, a slow start. For a positive rate 0 and 1 map to
// themselves, so the inner action still reaches its end.
void EaseIn::update(float t) { _inner->update(std::pow(t, _rate)); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    if (!action) {
        log("EaseInOut: null action");
        return nullptr;
    }
    auto* e = new EaseInOut();
    e->initWithAction(action, rate);
    return autoreleased(e);
}

// Two mirrored halves that meet at 0.5. With rate 2, progress 0.25 gives 0.125 and 0.75 gives
// 0.875.
void EaseInOut::update(float t) {
    const float t2 = t * 2;
    _inner->update(t2 < 1 ? 0.5f * std::pow(t2, _rate) : 1.0f - 0.5f * std::pow(2.0f - t2, _rate));
}

// --- moves and jumps ---------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* m = new MoveBy();
    m->initWithDuration(duration);
    m->_delta = delta;
    return autoreleased(m);
}

// _previous is the position this action last set, and _offset collects what others have moved the
// node since the start.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
    _end = _start + _delta;
    _offset = Vec2::ZERO;
}

// Any difference from _previous was made by someone else and is kept. If a move by (10, 0) from
// the origin sees the node pushed by (5, 0) on the way, it ends at (15, 0). This lets several
// moves run on one node at once.
void MoveBy::update(float t) {
    if (!_target) return;
    _offset += _target->getPosition() - _previous;
    const Vec2 base = t >= 1 ? _end : _start + _delta * t;
    _previous = base + _offset;
    _target->setPosition(_previous);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* m = new MoveTo();
    m->initWithDuration(duration);
    m->_to = position;
    return autoreleased(m);
}

// The distance is known only now, from where the node stands. _end is the given position itself
// rather than start plus delta, which could differ by rounding. Outside pushes are still added to
// it.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    _delta = _to - _start;
    _end = _to;
}

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* j = new JumpBy();
    j->initWithDuration(duration);
    j->_delta = delta;
    j->_height = height;
    // No jumps is allowed: the height term is then 0 and the node moves in a straight line.
    j->_jumps = std::max(jumps, 0);
    return autoreleased(j);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
    _end = _start + _delta;
    _offset = Vec2::ZERO;
}

void JumpBy::update(float t) {
    if (!_target) return;
    _offset += _target->getPosition() - _previous;
    Vec2 base = _end;
    if (t < 1) {
        // f is the progress within the current jump, and 4 * f * (1 - f) is a parabola from 0 up
        // to 1 and back. With two jumps of height 40, t = 0.125 gives f = 0.25 and a height of 30;
        // t = 0.25 gives the full 40.
        const float f = std::fmod(t * static_cast<float>(_jumps), 1.0f);
        base = Vec2(_start.x + _delta.x * t, _start.y + _height * 4 * f * (1 - f) + _delta.y * t);
    }
    _previous = base + _offset;
    _target->setPosition(_previous);
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* j = new JumpTo();
    j->initWithDuration(duration);
    j->_to = position;
    j->_height = height;
    j->_jumps = std::max(jumps, 0);
    return autoreleased(j);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Replaces the delta and end that JumpBy worked out, since the target position is absolute
    // here.
    _delta = _to - _start;
    _end = _to;
}

// --- scale, rotation, opacity --------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* s = new ScaleTo();
    s->initWithDuration(duration);
    s->_endX = scaleX;
    s->_endY = scaleY;
    return autoreleased(s);
}

// The start scale is read from the node at each start, so the same action can be run again from
// another scale.
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
    _deltaX = _endX - _startX;
    _deltaY = _endY - _startY;
}

void ScaleTo::update(float t) {
    if (!_target) return;
    // The last update sets the end value itself, so no rounding from start plus delta is left
    // over.
    const float x = t >= 1 ? _endX : _startX + _deltaX * t;
    const float y = t >= 1 ? _endY : _startY + _deltaY * t;
    // Uniform scales go through setScale(float), which nodes may refine.
    if (_startX == _startY && _endX == _endY) {
        _target->setScale(x);
    } else {
        _target->setScaleX(x);
        _target->setScaleY(y);
    }
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* s = new ScaleBy();
    s->initWithDuration(duration);
    s->_byX = scaleX;
    s->_byY = scaleY;
    return autoreleased(s);
}

// The end scale must be set before the base call, which derives its deltas from it. A node at
// scale 2 scaled by 1.5 ends at 3; running the action again multiplies once more, to 4.5.
void ScaleBy::startWithTarget(Node* target) {
    _endX = target->getScaleX() * _byX;
    _endY = target->getScaleY() * _byY;
    ScaleTo::startWithTarget(target);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* r = new RotateTo();
    r->initWithDuration(duration);
    r->_end = degrees;
    return autoreleased(r);
}

// Picks the shorter way round. From 350 to 10 the difference is -340, which becomes +20, so the
// node turns 20 degrees forward. The last update then sets 10 rather than 370, which is the same
// angle.
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
    float diff = std::fmod(_end - _start, 360.0f);
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    _delta = diff;
}

void RotateTo::update(float t) {
    if (_target) _target->setRotation(t >= 1 ? _end : _start + _delta * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* r = new RotateBy();
    r->initWithDuration(duration);
    r->_delta = degrees;
    return autoreleased(r);
}

// The angle is not wrapped, so 720 degrees makes two full turns and a negative value turns the
// other way.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    if (_target) _target->setRotation(_start + _delta * t);
}

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* f = new FadeTo();
    f->initWithDuration(duration);
    f->_to = opacity;
    return autoreleased(f);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

// Rounds to the nearest step: halfway from 255 to 0 is 127.5, which gives 128. The clamps keep the
// result in the range of a byte, where a conversion could otherwise wrap.
void FadeTo::update(float t) {
    if (!_target) return;
    const float value = _from + (static_cast<float>(_to) - _from) * std::clamp(t, 0.0f, 1.0f);
    _target->setOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)));
}

// Fades from the opacity the node has at the start, not from 0, so a node already at 255 shows no
// change.
FadeIn* FadeIn::create(float duration) {
    auto* f = new FadeIn();
    f->initWithDuration(duration);
    f->_to = 255;
    return autoreleased(f);
}

FadeOut* FadeOut::create(float duration) {
    auto* f = new FadeOut();
    f->initWithDuration(duration);
    f->_to = 0;
    return autoreleased(f);
}

// Only the duration counts: within a Sequence it holds back the children after it.
DelayTime* DelayTime::create(float duration) {
    auto* d = new DelayTime();
    d->initWithDuration(duration);
    return autoreleased(d);
}

// --- instant actions -------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* c = new CallFunc();
    c->_function = std::move(function);
    return autoreleased(c);
}

// An empty function is allowed and does nothing. The function may stop the action that is calling
// it, which is why composites look at _target afterwards.
void CallFunc::update(float) {
    if (_function) _function();
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* r = new RemoveSelf();
    r->_cleanup = cleanup;
    return autoreleased(r);
}

// The action manager keeps the node alive until the step has ended.
void RemoveSelf::update(float) {
    // The removal may stop this very action and clear _target, so nothing after this call may rely
    // on it.
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

Show* Show::create() { return autoreleased(new Show()); }

void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }

void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

}  // namespace engine
