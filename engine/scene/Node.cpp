/*
 * Implements the scene graph's base node: ownership of children, transforms, cascading colour and
 * opacity, and drawing. Children are retained raw pointers, and each child's _parent is a plain
 * back pointer that is cleared when the two are parted. onEnter() and onExit() walk the tree to
 * resume and pause timers and actions, while visit() walks it to draw, handing each child its
 * parent's world transform. Timers, actions and listeners live in the current SceneServices, so
 * those calls do nothing when no services are current. Changes to z-order or children only set a
 * flag, and the sort waits for the next visit().
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneServices.h"

namespace engine {

namespace {
std::uint64_t nextOrderOfArrival() {
    static std::uint64_t counter = 0;  // only orders ties; never reset
    return ++counter;
}
}  // namespace

Node::Node() = default;

// A child may outlive this node if something else retains it, so its parent pointer is cleared
// before the release; otherwise it would point at freed memory.
Node::~Node() {
    if (auto* d = eventDispatcher()) d->removeEventListenersForTarget(this);
    for (Node* child : _children) {
        child->_parent = nullptr;
        child->release();
    }
    if (_programState) _programState->release();
}

Node* Node::create() {
    auto* n = new Node();
    if (n->init()) {
        n->autorelease();
        return n;
    }
    delete n;
    return nullptr;
}

bool Node::init() { return true; }

// Looked up on each call rather than stored, so a node made before the services exist still finds
// them later. Callers must check for null; the same goes for the two getters below.
NodeTimers* Node::scheduler() const {
    auto* s = SceneServices::current();
    return s ? s->timers() : nullptr;
}
NodeActions* Node::actionManager() const {
    auto* s = SceneServices::current();
    return s ? s->actions() : nullptr;
}
NodeListeners* Node::eventDispatcher() const {
    auto* s = SceneServices::current();
    return s ? s->listeners() : nullptr;
}

// --- geometry ----------------------------------------------------------------

void Node::setPosition(const Vec2& position) { _position = position; }
void Node::setAnchorPoint(const Vec2& anchor) { _anchorPoint = anchor; }
void Node::setIgnoreAnchorPointForPosition(bool ignore) { _ignoreAnchorForPosition = ignore; }
void Node::setContentSize(const Size& size) { _contentSize = size; }
void Node::setScale(float scale) { _scaleX = _scaleY = scale; }
void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}
void Node::setScaleX(float scaleX) { _scaleX = scaleX; }
void Node::setScaleY(float scaleY) { _scaleY = scaleY; }
float Node::getScale() const { return _scaleX; }
void Node::setRotation(float degrees) { _rotation = degrees; }
void Node::setVisible(bool visible) { _visible = visible; }

// Only marks the parent's list as unsorted. Reordering here would disturb a loop over the siblings
// that is under way.
void Node::setLocalZOrder(int z) {
    if (_localZOrder == z) return;
    _localZOrder = z;
    if (_parent) _parent->_childrenNeedSort = true;
}

// Example: size 100 x 50, anchor (0.5, 0.5), position (10, 20). The anchor offset is (50, 25).
// Normally the anchor lands on (10, 20) and the unscaled corner on (-40, -5); with the anchor
// ignored for position, origin is (60, 45) and the corner lands on (10, 20).
AffineTransform Node::getNodeToParentTransform() const {
    const Vec2 anchorInPoints(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
    // Layers place their corner: the anchor point sits at position + anchor.
    const Vec2 origin = _ignoreAnchorForPosition ? _position + anchorInPoints : _position;
    // The rightmost factor acts first: the anchor moves to the origin, then come scale and
    // rotation, then the move into place. Swapping factors would make the node turn or scale about
    // another point.
    AffineTransform t = AffineTransform::translation(origin.x, origin.y);
    if (_rotation != 0) t = t * AffineTransform::rotationClockwise(_rotation);
    t = t * AffineTransform::scale(_scaleX, _scaleY);
    return t * AffineTransform::translation(-anchorInPoints.x, -anchorInPoints.y);
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Climbs to the root, putting each ancestor's transform on the left because it applies after
    // those below it. The cost grows with depth; visit() avoids this by passing the product down.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// --- colour ------------------------------------------------------------------

void Node::setOpacity(std::uint8_t opacity) {
    _realOpacity = opacity;
    const std::uint8_t parentOpacity =
        (_parent && _parent->_cascadeOpacity && _cascadeOpacity) ? _parent->_displayedOpacity : 255;
    updateDisplayedOpacity(parentOpacity);
}

// Combines the node's own opacity with the one handed down, rounding down: 128 under a parent at
// 128 shows as 128 * 128 / 255 = 64. _realOpacity is left alone, so the node regains its look when
// the parent's opacity goes back up.
void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    const auto displayed = static_cast<std::uint8_t>(_realOpacity * parentOpacity / 255);
    const bool changed = displayed != _displayedOpacity;
    _displayedOpacity = displayed;
    // The hook runs after the new value is stored, so an override can read _displayedOpacity.
    // Children are updated even when this value did not change.
    if (changed) updateColor();
    if (_cascadeOpacity)
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    updateDisplayedColor(_parent && _parent->_cascadeColor ? _parent->_displayedColor : Color3B::WHITE);
}

// Works per channel like the opacity: red 200 under a parent red of 128 shows as 200 * 128 / 255 =
// 100. White from the parent leaves the colour unchanged.
void Node::updateDisplayedColor(const Color3B& parentColor) {
    const Color3B displayed{static_cast<std::uint8_t>(_realColor.r * parentColor.r / 255),
                            static_cast<std::uint8_t>(_realColor.g * parentColor.g / 255),
                            static_cast<std::uint8_t>(_realColor.b * parentColor.b / 255)};
    const bool changed = !(displayed == _displayedColor);
    _displayedColor = displayed;
    if (changed) updateColor();
    if (_cascadeColor)
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
}

// Children are refreshed at once. Switching off hands them 255, the neutral factor, so they fall
// back to their own opacity.
void Node::setCascadeOpacityEnabled(bool enabled) {
    _cascadeOpacity = enabled;
    for (Node* child : _children) child->updateDisplayedOpacity(enabled ? _displayedOpacity : 255);
}

// --- children ----------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->_tag : INVALID_TAG); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        log("addChild: null child ignored");
        return;
    }
    if (child->_parent) {
        log("addChild: node already has a parent; ignored");
        return;
    }
    child->retain();
    child->_localZOrder = localZOrder;
    child->_tag = tag;
    // A fresh number on each adding, so a node that is removed and added again draws after its
    // siblings of equal z.
    child->_orderOfArrival = nextOrderOfArrival();
    child->_parent = this;
    _children.push_back(child);
    _childrenNeedSort = true;
    // The displayed values must include this parent before onEnter() runs. With cascading off the
    // child gets 255 and white, which also clears what a former parent had handed down.
    child->updateDisplayedOpacity(_cascadeOpacity ? _displayedOpacity : 255);
    child->updateDisplayedColor(_cascadeColor ? _displayedColor : Color3B::WHITE);
    // Comes last, so the child's onEnter() sees its parent, order and colours in place. If this
    // node is not running yet, its own onEnter() will reach the child.
    if (_running) child->onEnter();
}

// The child leaves in order: onExit() and cleanup() run while it still has its parent, then it is
// unlinked and released. With cleanup false its timers and actions are kept, paused by onExit(),
// and resume if it enters a running scene again. A node that is not a child here is ignored.
void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    RefPtr<Node> keep(child);  // alive even if its onExit or clean-up removes it first
    if (child->_running) child->onExit();
    if (cleanup) child->cleanup();
    // onExit or cleanup may already have removed it.
    auto again = std::find(_children.begin(), _children.end(), child);
    if (again == _children.end()) return;
    _children.erase(again);
    child->_parent = nullptr;
    child->release();
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

// Takes children from the back, so erasing shifts no others, and tests the live list each round,
// so children added by an onExit() on the way are removed too.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!_children.empty()) removeChild(_children.back(), cleanup);
}

// Searches direct children only and returns the first match in the list's present order, which
// sortAllChildren() may change when tags repeat.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : _children)
        if (c->_tag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : _children)
        if (c->_name == name) return c;
    return nullptr;
}

void Node::sortAllChildren() {
    if (!_childrenNeedSort) return;
    // Ties in z fall to the arrival number, so the draw order of equal children does not depend on
    // where earlier sorts left them.
    std::stable_sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _childrenNeedSort = false;
}

// --- lifecycle -----------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child added from their onEnter() is entered by
    // addChild(). The _running test below then keeps it from entering twice.
    _running = true;
    if (auto* s = scheduler()) s->resumeTarget(this);
    if (auto* a = actionManager()) a->resumeTarget(this);
    // Children may add or remove siblings while entering: iterate a copy.
    const std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (const auto& child : children)
        if (child->_parent == this && !child->_running) child->onEnter();
}

void Node::onExit() {
    _running = false;
    if (auto* s = scheduler()) s->pauseTarget(this);
    if (auto* a = actionManager()) a->pauseTarget(this);
    // The copy retains the children, so one that is removed by a sibling's onExit() stays alive
    // until the loop ends; the parent test then skips it.
    const std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (const auto& child : children)
        if (child->_parent == this && child->_running) child->onExit();
}

// Goes through the whole subtree, running or not, and drops event listeners as well as actions and
// timers. Unlike onExit(), nothing is left here to resume.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (auto* d = eventDispatcher()) d->removeEventListenersForTarget(this);
    const std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (const auto& child : children) child->cleanup();
}

// --- actions -------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // On a node that is not running the action is added paused, and resumeTarget() in onEnter()
    // sets it going. Timers below are scheduled by the same rule.
    if (auto* a = actionManager()) a->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    if (auto* a = actionManager()) a->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (auto* a = actionManager()) a->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (auto* a = actionManager()) a->removeActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    auto* a = actionManager();
    return a ? a->getNumberOfRunningActionsInTarget(this) : 0;
}

// --- timers --------------------------------------------------------------------

void Node::scheduleUpdate() {
    if (auto* s = scheduler()) s->scheduleUpdate(this, !_running);
}
void Node::unscheduleUpdate() {
    if (auto* s = scheduler()) s->unscheduleUpdate(this);
}
void Node::update(float) {}

void Node::schedule(TimerCallback callback, const std::string& key) { schedule(std::move(callback), 0, key); }

void Node::schedule(TimerCallback callback, float interval, const std::string& key) {
    if (auto* s = scheduler())
        s->schedule(std::move(callback), this, interval, NodeTimers::REPEAT_FOREVER, 0, !_running, key);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    // The arguments are interval 0, no repeats, then the delay, so the callback fires a single
    // time.
    if (auto* s = scheduler()) s->schedule(std::move(callback), this, 0, 0, delay, !_running, key);
}

void Node::unschedule(const std::string& key) {
    if (auto* s = scheduler()) s->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (auto* s = scheduler()) s->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    auto* s = scheduler();
    return s && s->isScheduled(key, this);
}

// --- drawing -------------------------------------------------------------------

void Node::setGLProgramState(GLProgramState* state) {
    // Retains the new state before releasing the old one: when both are the same object, the
    // reverse order could free it in between. Null just drops the current state.
    if (state) state->retain();
    if (_programState) _programState->release();
    _programState = state;
}

// An invisible node hides its whole subtree. With children at z -1, 0 and 2 the order is -1, this
// node, 0, 2, which relies on the sort having put the negatives first. The loops index the live
// list, so drawing code must not add or remove children of this node.
void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!_visible) return;
    const AffineTransform world = parentToWorld * getNodeToParentTransform();
    sortAllChildren();
    std::size_t i = 0;
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i) _children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, world);
}

// Empty, so a plain node draws nothing itself and serves to group and place its children.
void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
