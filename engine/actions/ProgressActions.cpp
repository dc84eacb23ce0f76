/*
 * Slides a ProgressTimer's percentage in a straight line between two values, so 20 to 80 at t =
 * 0.5 gives 50. startWithTarget must come first: it finds the timer that update writes to.
 * ProgressTo also reads its starting value there, while ProgressFromTo keeps the one given to
 * create.
 */
#include "engine/actions/ProgressActions.h"

#include "engine/base/Log.h"
#include "engine/scene/ProgressTimer.h"

namespace engine {

namespace {
ProgressTimer* timerOf(Node* target, const char* action) {
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    // A null target also fails the cast, but is not logged.
    if (!timer && target) log("%s: the target is not a progress timer; nothing happens", action);
    return timer;
}
}  // namespace

ProgressTo* ProgressTo::create(float duration, float percentage) {
    auto* a = new ProgressTo();
    a->initWithDuration(duration);
    a->_to = percentage;
    a->autorelease();
    return a;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _timer = timerOf(target, "ProgressTo");
    _from = _timer ? _timer->getPercentage() : 0;
}

void ProgressTo::update(float t) {
    // Nothing here clears _timer when the action stops, so _target is checked as well.
    if (_timer && _target) _timer->setPercentage(_from + (_to - _from) * t);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* a = new ProgressFromTo();
    a->initWithDuration(duration);
    a->_from = fromPercentage;
    a->_to = toPercentage;
    a->autorelease();
    return a;
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _timer = timerOf(target, "ProgressFromTo");
}

void ProgressFromTo::update(float t) {
    if (_timer && _target) _timer->setPercentage(_from + (_to - _from) * t);
}

}  // namespace engine
