/*
 * Scrolls a tree of children by moving one inner container inside the view's rectangle. Drags,
 * timed scrolls, inertia and jumps all go through moveContainer, which sets the position, finds
 * the edges reached and, if asked, calls the handler. One motion runs at a time, advanced by
 * update, and a touch caught by the view stops it. Handlers may remove the view or start another
 * scroll, so the steps hold a reference to the view and compare _motionSerial before going on. A
 * container y at rangeY().lo shows the top of the content, and x at rangeX().hi shows its left
 * side.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
constexpr float kEdgeEpsilon = 1e-3f;
constexpr float kFriction = 4.0f;            // 1/s: inertia speed decays as exp(−k·t)
constexpr float kOvershootFriction = 24.0f;  // 1/s: past an edge the content stops quickly
constexpr float kMinSpeed = 10.0f;           // units/s below which inertia ends
constexpr float kMaxSpeed = 6000.0f;         // units/s: one wild sample cannot fling far

// Cubic ease-out, quick at first and slowing to a stop: t = 0.5 gives 1 - 0.125 = 0.875 of the
// way.
float easeOut(double t) {
    const double u = 1 - t;
    return static_cast<float>(1 - u * u * u);
}

// Moves pos by delta; the part of the way that lies past [lo, hi] counts half.
float rubberBand(float pos, float delta, float lo, float hi) {
    const float target = pos + delta;
    if (delta < 0 && target < lo) {
        // With lo = -200, moving from -190 by -30 aims at -220; the 10 up to the edge count in
        // full and the 20 past it count half, so the result is -210. Moving back towards the range
        // is not slowed.
        const float start = std::min(pos, lo);
        return start + (target - start) * 0.5f;
    }
    if (delta > 0 && target > hi) {
        const float start = std::max(pos, hi);
        return start + (target - start) * 0.5f;
    }
    return target;
}

float overshoot(float v, const float lo, const float hi) { return v < lo ? v - lo : (v > hi ? v - hi : 0); }
}  // namespace

ScrollView* ScrollView::create() {
    auto* s = new ScrollView();
    if (s->init()) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

ScrollView::~ScrollView() = default;

bool ScrollView::init() {
    if (!Node::init()) return false;
    _anchorPoint = Vec2::ZERO;
    _container = Node::create();
    _container->setAnchorPoint(Vec2::ZERO);
    // The base version is named because this class's own addChild puts children into the
    // container.
    Node::addChild(_container, 0, INVALID_TAG);

    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    _listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    _listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    _listener->onTouchCancelled = [this](Touch* t, Event*) { onTouchEnded(t); };
    return true;
}

void ScrollView::onEnter() {
    Node::onEnter();
    // A clean-up drops the listener and the update; entering again restores them.
    if (auto* d = Director::getInstance() ? Director::getInstance()->getEventDispatcher() : nullptr) {
        // Removing first keeps the listener from being registered twice when the view enters again
        // without a clean-up.
        d->removeEventListener(_listener.get());
        d->addEventListenerWithSceneGraphPriority(_listener.get(), this);
    }
    scheduleUpdate();
}

// --- layout --------------------------------------------------------------------

void ScrollView::setDirection(Direction direction) {
    _direction = direction;
    stopMotion();
    moveContainer(clampToRange(_container->getPosition()), false);
}

void ScrollView::setContentSize(const Size& size) {
    // Taken before the base call overwrites the old size. Shifting by it keeps the content's top
    // at the same distance from the view's top: with 300 of content at y = -200, a view growing
    // from 100 to 150 gives -150, still the top.
    const float grow = size.height - _contentSize.height;
    Node::setContentSize(size);
    if (!_container) return;
    stopMotion();
    const Vec2 p = _container->getPosition();
    moveContainer(clampToRange({p.x, p.y + grow}), false);
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size old = _container->getContentSize();
    _container->setContentSize(size);
    stopMotion();
    const Vec2 p = _container->getPosition();
    // The top stays in place here too: content growing from 300 to 400 in a view of 100 moves y
    // from -200 to -300.
    moveContainer(clampToRange({p.x, p.y + old.height - size.height}), false);
}

const Size& ScrollView::getInnerContainerSize() const { return _container->getContentSize(); }

Vec2 ScrollView::getInnerContainerPosition() const { return _container->getPosition(); }

void ScrollView::setInnerContainerPosition(const Vec2& position) { moveContainer(position, false); }

void ScrollView::addChild(Node* child, int localZOrder, int tag) { _container->addChild(child, localZOrder, tag); }

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Content children hang under the container, so they are removed there; the container itself
    // goes to the base.
    if (child && child != _container && child->getParent() == _container) {
        _container->removeChild(child, cleanup);
        return;
    }
    Node::removeChild(child, cleanup);
}

void ScrollView::setSwallowTouches(bool swallow) { _listener->setSwallowTouches(swallow); }
bool ScrollView::isSwallowTouches() const { return _listener->isSwallowTouches(); }

ScrollView::Range ScrollView::rangeX() const {
    // Content narrower than the view gives lo = hi = 0 and stays at the left; a width of 300 in a
    // view of 100 gives -200..0.
    const float lo = std::min(0.0f, _contentSize.width - _container->getContentSize().width);
    return {lo, 0};
}

ScrollView::Range ScrollView::rangeY() const {
    // Short content is held at the top: height 100 in a view of 300 gives lo = hi = 200. Height
    // 300 in a view of 100 gives -200..0, with -200 showing the top.
    const float lo = _contentSize.height - _container->getContentSize().height;
    return {lo, std::max(0.0f, lo)};
}

Vec2 ScrollView::clampToRange(const Vec2& p) const {
    const Range x = rangeX(), y = rangeY();
    return {std::clamp(p.x, x.lo, x.hi), std::clamp(p.y, y.lo, y.hi)};
}

Vec2 ScrollView::clampToOvershoot(const Vec2& p) const {
    const Range x = rangeX(), y = rangeY();
    // With bounce the content may leave its range by one view size at most; without it, not at
    // all.
    const float cx = _bounce ? _contentSize.width : 0, cy = _bounce ? _contentSize.height : 0;
    return {std::clamp(p.x, x.lo - cx, x.hi + cx), std::clamp(p.y, y.lo - cy, y.hi + cy)};
}

bool ScrollView::outOfRange(const Vec2& p) const {
    const Range x = rangeX(), y = rangeY();
    return overshoot(p.x, x.lo, x.hi) != 0 || overshoot(p.y, y.lo, y.hi) != 0;
}

// --- moving and events -------------------------------------------------------------

void ScrollView::refreshEdges() {
    const Vec2 p = _container->getPosition();
    const Range x = rangeX(), y = rangeY();
    // The order is top, bottom, left, right and must match the first four EventType values and the
    // four from BOUNCE_TOP, as the index is cast to them. Both edges of an axis are set when the
    // content fits and rests in its range; an axis that does not scroll reports none.
    _atEdge[0] = axisY() && p.y <= y.lo + kEdgeEpsilon;
    _atEdge[1] = axisY() && p.y >= y.hi - kEdgeEpsilon;
    _atEdge[2] = axisX() && p.x >= x.hi - kEdgeEpsilon;
    _atEdge[3] = axisX() && p.x <= x.lo + kEdgeEpsilon;
}

void ScrollView::fire(EventType type) {
    if (!_callback) return;
    Callback callback = _callback;  // the handler may replace it
    callback(this, type);
}

void ScrollView::moveContainer(const Vec2& p, bool notify) {
    const Vec2 old = _container->getPosition();
    const bool before[4] = {_atEdge[0], _atEdge[1], _atEdge[2], _atEdge[3]};
    _container->setPosition(p);
    // The edges are refreshed even for silent moves, so a later reported move tells only of edges
    // newly reached.
    refreshEdges();
    if (!notify || p == old) return;
    RefPtr<ScrollView> keep(this);  // a handler may remove the view
    // Worked out before any handler runs, since a handler may move the content and change _atEdge.
    // Edge events come before SCROLLING.
    const bool reached[4] = {_atEdge[0] && !before[0], _atEdge[1] && !before[1], _atEdge[2] && !before[2],
                             _atEdge[3] && !before[3]};
    for (int i = 0; i < 4; ++i)
        if (reached[i]) fire(static_cast<EventType>(i));
    fire(EventType::SCROLLING);
}

void ScrollView::stopMotion() {
    // Each stop or start changes the serial; code that calls handlers compares it to learn whether
    // one of them took over the motion.
    ++_motionSerial;
    _motion = Motion::NONE;
    _velocity = Vec2::ZERO;
}

void ScrollView::stopAutoScroll() { stopMotion(); }

void ScrollView::startAuto(const Vec2& destination, float timeInSec, bool attenuated, bool bounceBack) {
    stopMotion();
    _motion = Motion::AUTO;
    _autoStart = _container->getPosition();
    _autoDestination = destination;
    _autoElapsed = 0;
    _autoDuration = std::max(timeInSec, 0.0f);
    _autoAttenuated = attenuated;
    _autoBounceBack = bounceBack;
    for (bool& b : _pendingBounce) b = false;
}

void ScrollView::startBounceBack() {
    const Vec2 p = _container->getPosition();
    const Vec2 target = clampToRange(p);
    if (target == p) return;
    startAuto(target, kBounceBackTime, true, true);
    const Range x = rangeX(), y = rangeY();
    // Set after startAuto, which clears these flags. At y = -230 with lo = -200 the content
    // settles to -200 and the top flag is set.
    _pendingBounce[0] = p.y < y.lo;
    _pendingBounce[1] = p.y > y.hi;
    _pendingBounce[2] = p.x > x.hi;
    _pendingBounce[3] = p.x < x.lo;
}

void ScrollView::update(float dt) {
    if (_motion == Motion::AUTO)
        stepAuto(dt);
    else if (_motion == Motion::INERTIA)
        stepInertia(dt);
}

void ScrollView::stepAuto(float dt) {
    RefPtr<ScrollView> keep(this);  // a handler may remove the view
    if (_autoBounceBack) {
        // Reported from the first step, not where the settling starts: a
        // release handler below this view then still sees the drag's last event.
        const unsigned serial = _motionSerial;
        for (int i = 0; i < 4; ++i) {
            if (!_pendingBounce[i]) continue;
            _pendingBounce[i] = false;
            fire(static_cast<EventType>(static_cast<int>(EventType::BOUNCE_TOP) + i));
            if (_motionSerial != serial) return;  // a handler stopped the settling (a jump)
        }
    }
    _autoElapsed += dt;
    // The small tolerance absorbs rounding in the summed frame times; a duration of 0 finishes in
    // the first step.
    const bool finished = _autoDuration <= 0 || _autoElapsed >= _autoDuration - 1e-6;
    Vec2 p = _autoDestination;
    if (!finished) {
        const double t = _autoElapsed / _autoDuration;
        const float e = _autoAttenuated ? easeOut(t) : static_cast<float>(t);
        p = _autoStart + (_autoDestination - _autoStart) * e;
    }
    const bool settling = _autoBounceBack;
    // Stopped before the move, so that a scroll started by a handler is not wiped out afterwards.
    if (finished) stopMotion();
    const unsigned serial = _motionSerial;
    moveContainer(p, true);
    // A handler that started or stopped a motion has the last word.
    if (finished && !settling && _motionSerial == serial && _bounce && outOfRange(_container->getPosition()))
        startBounceBack();
}

void ScrollView::stepInertia(float dt) {
    Vec2 p = _container->getPosition();
    Vec2 v = _velocity;
    const Range rx = rangeX(), ry = rangeY();
    // Advances one axis. Without bounce it stops dead at the edge; with bounce it may run up to
    // cap, one view size, past it. At 1000 units/s a step of 0.1 s moves 100 units and leaves a
    // speed of about 670 inside the range, but only about 91 past an edge.
    auto axis = [&](float& pos, float& speed, Range r, float cap) {
        if (speed == 0) return;
        pos += speed * dt;
        const float over = overshoot(pos, r.lo, r.hi);
        if (over != 0 && !_bounce) {
            pos = std::clamp(pos, r.lo, r.hi);
            speed = 0;
            return;
        }
        if (over != 0 && std::fabs(over) >= cap) {
            pos = std::clamp(pos, r.lo - cap, r.hi + cap);
            speed = 0;
            return;
        }
        speed *= std::exp(-(over != 0 ? kOvershootFriction : kFriction) * dt);
        if (std::fabs(speed) < kMinSpeed) speed = 0;
    };
    axis(p.x, v.x, rx, _contentSize.width);
    axis(p.y, v.y, ry, _contentSize.height);
    // Stored before the move, so a handler that stops the motion is not overruled.
    _velocity = v;
    const bool finished = v.x == 0 && v.y == 0;
    if (finished) stopMotion();
    const unsigned serial = _motionSerial;
    RefPtr<ScrollView> keep(this);
    moveContainer(p, true);
    if (finished && _motionSerial == serial && _bounce && outOfRange(_container->getPosition()))
        startBounceBack();
}

// --- scrolling from code ---------------------------------------------------------------

void ScrollView::scrollToPercentVertical(float percent, float timeInSec, bool attenuated) {
    const Range y = rangeY();
    const Vec2 p = _container->getPosition();
    // 0 is the top: with a range of -200..0, 25 percent goes to -150. A percent above 100 can aim
    // past the edge when bounce is on, and the end of the scroll then settles back.
    const float destY = y.lo + (y.hi - y.lo) * percent / 100.0f;
    startAuto(clampToOvershoot({p.x, destY}), timeInSec, attenuated, false);
}

void ScrollView::scrollToPercentHorizontal(float percent, float timeInSec, bool attenuated) {
    const Range x = rangeX();
    const Vec2 p = _container->getPosition();
    // Runs from hi down to lo, since hi shows the left side: 25 percent of -200..0 gives -50.
    const float destX = x.hi - (x.hi - x.lo) * percent / 100.0f;
    startAuto(clampToOvershoot({destX, p.y}), timeInSec, attenuated, false);
}

void ScrollView::scrollToTop(float timeInSec, bool attenuated) { scrollToPercentVertical(0, timeInSec, attenuated); }
void ScrollView::scrollToBottom(float timeInSec, bool attenuated) {
    scrollToPercentVertical(100, timeInSec, attenuated);
}
void ScrollView::scrollToLeft(float timeInSec, bool attenuated) {
    scrollToPercentHorizontal(0, timeInSec, attenuated);
}
void ScrollView::scrollToRight(float timeInSec, bool attenuated) {
    scrollToPercentHorizontal(100, timeInSec, attenuated);
}

void ScrollView::jumpTo(const Vec2& p) {
    stopMotion();
    moveContainer(clampToRange(p), false);
}

void ScrollView::jumpToTop() { jumpTo({_container->getPositionX(), rangeY().lo}); }
void ScrollView::jumpToBottom() { jumpTo({_container->getPositionX(), rangeY().hi}); }
void ScrollView::jumpToLeft() { jumpTo({rangeX().hi, _container->getPositionY()}); }
void ScrollView::jumpToRight() { jumpTo({rangeX().lo, _container->getPositionY()}); }

void ScrollView::jumpToPercentVertical(float percent) {
    const Range y = rangeY();
    jumpTo({_container->getPositionX(), y.lo + (y.hi - y.lo) * percent / 100.0f});
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    const Range x = rangeX();
    jumpTo({x.hi - (x.hi - x.lo) * percent / 100.0f, _container->getPositionY()});
}

// --- touches -----------------------------------------------------------------------

double ScrollView::now() const {
    auto* d = Director::getInstance();
    // Without a director the time stands at 0, so samples show no elapsed time and a release gives
    // no inertia.
    return d ? d->getTotalTime() : 0;
}

bool ScrollView::acceptsTouches() const {
    if (!_touchEnabled || !_running || _contentSize.width <= 0 || _contentSize.height <= 0) return false;
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    const AffineTransform t = getNodeToWorldTransform();
    return t.a * t.d - t.b * t.c != 0;  // collapsed to scale 0: nothing can be hit
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (!acceptsTouches()) return false;
    // Touch positions are kept in the view's own space, where the container's position lives, so a
    // drag matches the finger under scaling or rotation too.
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    if (!Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(local)) return false;
    stopMotion();  // the finger catches the content
    _dragging = true;
    _lastTouch = local;
    _samples.clear();
    _samples.push_back({now(), local});
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!_dragging) return;
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    const Vec2 delta = local - _lastTouch;
    _lastTouch = local;
    const double t = now();
    _samples.push_back({t, local});
    std::erase_if(_samples, [&](const Sample& s) { return s.t < t - kVelocityWindow - 1e-6; });

    Vec2 p = _container->getPosition();
    const Range rx = rangeX(), ry = rangeY();
    if (axisX()) p.x = _bounce ? rubberBand(p.x, delta.x, rx.lo, rx.hi) : std::clamp(p.x + delta.x, rx.lo, rx.hi);
    if (axisY()) p.y = _bounce ? rubberBand(p.y, delta.y, ry.lo, ry.hi) : std::clamp(p.y + delta.y, ry.lo, ry.hi);
    moveContainer(clampToOvershoot(p), true);
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (!_dragging) return;
    RefPtr<ScrollView> keep(this);
    // Takes in the final position as one last move, which needs _dragging still set.
    onTouchMoved(touch);
    _dragging = false;
    if (_motion != Motion::NONE) return;  // a handler started a scroll
    if (_bounce && outOfRange(_container->getPosition())) {
        startBounceBack();
        return;
    }
    // Release speed over the finger's last moments; a finger held still gives none.
    const double t = now();
    Vec2 v;
    if (_samples.size() >= 2 && t - _samples.back().t <= kVelocityWindow + 1e-6) {
        const Sample& first = _samples.front();
        const Sample& last = _samples.back();
        // Average speed from the oldest kept sample to the newest: 40 units in 0.05 s give 800
        // units/s. Equal times are skipped to avoid dividing by zero.
        if (last.t > first.t) v = (last.p - first.p) / static_cast<float>(last.t - first.t);
    }
    if (!axisX()) v.x = 0;
    if (!axisY()) v.y = 0;
    v.x = std::clamp(v.x, -kMaxSpeed, kMaxSpeed);
    v.y = std::clamp(v.y, -kMaxSpeed, kMaxSpeed);
    if (_inertia && (std::fabs(v.x) >= kMinSpeed || std::fabs(v.y) >= kMinSpeed)) {
        ++_motionSerial;
        _motion = Motion::INERTIA;
        _velocity = v;
    }
}

// --- drawing -------------------------------------------------------------------------

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!_visible) return;
    if (!_clipping) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    // Only the clip needs this transform; Node::visit takes the parent's and adds the node's own.
    // The clip is popped after the children so that it does not reach what is drawn later.
    const AffineTransform world = parentToWorld * getNodeToParentTransform();
    renderer.pushClip(world.applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height)));
    Node::visit(renderer, parentToWorld);
    renderer.popClip();
}

}  // namespace engine
