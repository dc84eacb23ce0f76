// ScrollView: a clipped window (its content size is the view's size) onto an
// inner container that holds the scrolled content. The container is a plain
// node, anchor (0, 0), whose position is in the view's coordinates: with a
// 500-high view and 2720-high content the top of the content shows at
// container y = 500 − 2720 = −2220 and the bottom at y = 0; horizontally the
// left end shows at x = 0 and the right end at x = view width − content width.
// Content smaller than the view sits at the view's top (and left) edge.
// addChild() on the view adds to the inner container.
//
// Motion is stepped in update() with each frame's dt, so it is deterministic:
// - dragging: a touch that begins inside the view (in its own coordinates, so
//   scale and rotation are honoured) moves the content with the finger along
//   the enabled axes; the part of a drag past an edge counts half when bounce
//   is on and is stopped at the edge when it is off;
// - inertia after release, from the finger's speed over its last 0.1 s;
// - automatic scrolls (scrollTo*) over a time, linear or attenuated (eased
//   out); a target past an edge (a percentage above 100 or below 0) is reached
//   when bounce is on, overshoot at most one view size, and the content then
//   settles back; with bounce off the target is clamped to the edge;
// - bounce back: content left past an edge (release, end of inertia, end of
//   an automatic scroll) settles on the edge in 0.3 s.
// jumpTo*() stop every automatic motion (automatic scroll, inertia, bounce
// back), move at once into the range and raise no event; the axis they do not
// name keeps its place (clamped into its range).
//
// Events (addEventListener), raised only by motion, never by jumps or size
// changes: an edge event (0 top, 1 bottom, 2 left, 3 right) when the content
// comes to an edge or past it from inside the range, then 4 SCROLLING for every
// move of the content; a bounce event (5 top, 6 bottom, 7 left, 8 right) in
// the first update of the settling back from past that edge (so after the
// release of a drag, never inside it). Edge events exist for the enabled axes
// only. A handler may jump, scroll or remove the view.
#pragma once

#include <functional>
#include <vector>

#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"

namespace engine {

class Touch;

class ScrollView : public Node {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP = 0,
        SCROLL_TO_BOTTOM = 1,
        SCROLL_TO_LEFT = 2,
        SCROLL_TO_RIGHT = 3,
        SCROLLING = 4,
        BOUNCE_TOP = 5,
        BOUNCE_BOTTOM = 6,
        BOUNCE_LEFT = 7,
        BOUNCE_RIGHT = 8,
    };
    using Callback = std::function<void(Ref* sender, EventType type)>;

    static constexpr float kBounceBackTime = 0.3f;   // seconds to settle back on an edge
    static constexpr float kVelocityWindow = 0.1f;   // seconds of finger motion that give the release speed

    static ScrollView* create();
    bool init() override;
    ~ScrollView() override;

    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }

    // The view's size. The content keeps its distance from the view's top edge.
    void setContentSize(const Size& size) override;
    // The content's size. Its top edge (vertical) and left edge stay where they
    // were, then the container is brought into its range; automatic motion stops.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Node* getInnerContainer() const { return _container; }
    Vec2 getInnerContainerPosition() const;
    // Places the container as given (no clamping, no events).
    void setInnerContainerPosition(const Vec2& position);

    void addChild(Node* child, int localZOrder, int tag) override;  // into the inner container
    using Node::addChild;
    void removeChild(Node* child, bool cleanup = true) override;      // from the container too

    void setBounceEnabled(bool enabled) { _bounce = enabled; }
    bool isBounceEnabled() const { return _bounce; }
    void setInertiaScrollEnabled(bool enabled) { _inertia = enabled; }
    bool isInertiaScrollEnabled() const { return _inertia; }
    void setTouchEnabled(bool enabled) { _touchEnabled = enabled; }
    bool isTouchEnabled() const { return _touchEnabled; }
    // Swallowing is on by default; a view that does not swallow lets the
    // listeners below it hear its touches too.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    // No bar is drawn either way; the flag is kept for callers.
    void setScrollBarEnabled(bool enabled) { _scrollBar = enabled; }
    bool isScrollBarEnabled() const { return _scrollBar; }
    void setClippingEnabled(bool enabled) { _clipping = enabled; }
    bool isClippingEnabled() const { return _clipping; }

    // 0 % shows the top (left) end, 100 % the bottom (right) end.
    void scrollToPercentVertical(float percent, float timeInSec, bool attenuated);
    void scrollToPercentHorizontal(float percent, float timeInSec, bool attenuated);
    void scrollToTop(float timeInSec, bool attenuated);
    void scrollToBottom(float timeInSec, bool attenuated);
    void scrollToLeft(float timeInSec, bool attenuated);
    void scrollToRight(float timeInSec, bool attenuated);
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    // Ends any automatic scroll, inertia or bounce back where the content is.
    void stopAutoScroll();
    bool isAutoScrolling() const { return _motion != Motion::NONE; }
    bool isDragging() const { return _dragging; }

    void addEventListener(Callback callback) { _callback = std::move(callback); }

    void onEnter() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    ScrollView() = default;

private:
    enum class Motion { NONE, AUTO, INERTIA };
    struct Range {
        float lo = 0, hi = 0;
    };
    struct Sample {
        double t = 0;
        Vec2 p;
    };

    Range rangeX() const;  // container x: lo shows the right end, hi (0) the left end
    Range rangeY() const;  // container y: lo shows the top, hi the bottom
    bool axisX() const { return _direction == Direction::HORIZONTAL || _direction == Direction::BOTH; }
    bool axisY() const { return _direction == Direction::VERTICAL || _direction == Direction::BOTH; }
    Vec2 clampToRange(const Vec2& p) const;
    Vec2 clampToOvershoot(const Vec2& p) const;
    bool outOfRange(const Vec2& p) const;

    // Moves the container; with notify, raises the edge events and SCROLLING.
    void moveContainer(const Vec2& p, bool notify);
    void refreshEdges();
    void fire(EventType type);
    void startAuto(const Vec2& destination, float timeInSec, bool attenuated, bool bounceBack);
    void startBounceBack();
    void stepAuto(float dt);
    void stepInertia(float dt);
    void stopMotion();
    void jumpTo(const Vec2& p);

    bool acceptsTouches() const;
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    double now() const;

    Node* _container = nullptr;  // child; owned by the tree
    Direction _direction = Direction::VERTICAL;
    bool _bounce = false, _inertia = true, _touchEnabled = true, _scrollBar = true, _clipping = true;
    Callback _callback;
    RefPtr<EventListenerTouchOneByOne> _listener;

    // At (or past) the top, bottom, left, right edge after the last move.
    bool _atEdge[4] = {false, false, false, false};

    Motion _motion = Motion::NONE;
    unsigned _motionSerial = 0;  // changes whenever motion starts or is stopped
    Vec2 _autoStart, _autoDestination;
    double _autoElapsed = 0;
    float _autoDuration = 0;
    bool _autoAttenuated = false, _autoBounceBack = false;
    bool _pendingBounce[4] = {false, false, false, false};  // top, bottom, left, right: not yet reported
    Vec2 _velocity;

    bool _dragging = false;
    Vec2 _lastTouch;  // in the view's coordinates
    std::vector<Sample> _samples;
};

}  // namespace engine
