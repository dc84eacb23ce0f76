/*
 * Turns touches and setValue() calls into one clamped value and places three held pictures by it.
 * Both routes meet in changeValue(), which stores the value, lays the pictures out and only then
 * calls the handler. Loading a picture or changing the range ends in layoutPictures() too, so the
 * thumb and bar follow the value. Because the pictures are outside the child list, draw() visits
 * them and the updateDisplayed overrides hand them opacity and colour. init() must run first,
 * since it creates them.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

namespace engine {

// Defined here, where Sprite and ProgressTimer are complete types; the header only
// forward-declares them, and the RefPtr members have to release them.
Slider::~Slider() = default;

Slider* Slider::create() {
    auto* s = new Slider();
    if (s->init()) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Slider* Slider::create(const std::string& trackFile, const std::string& thumbFile, const std::string& progressFile) {
    Slider* s = create();
    if (!s) return nullptr;
    s->loadTrackTexture(trackFile);
    // With no progress file, _progressFromTrack stays true and the track's picture, already loaded
    // above, serves for both.
    if (!progressFile.empty()) s->loadProgressTexture(progressFile);
    s->loadThumbTextures(thumbFile);
    return s;
}

bool Slider::init() {
    if (!Node::init()) return false;
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    _track = Sprite::create();
    _progressSprite = Sprite::create();
    _progress = ProgressTimer::create(_progressSprite.get());
    // Midpoint x 0 with a change rate in x alone makes the bar grow rightwards from its left end,
    // which the anchor lets layoutPictures() pin at x 0.
    _progress->setMidpoint({0, 0.5f});
    _progress->setBarChangeRate({1, 0});
    _progress->setAnchorPoint({0, 0.5f});
    _thumb = Sprite::create();

    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    _listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    _listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    // A cancelled touch ends like a lifted one: it sets the value from its last place and releases
    // the thumb.
    _listener->onTouchCancelled = [this](Touch* t, Event*) { onTouchEnded(t); };
    return true;
}

void Slider::onEnter() {
    Node::onEnter();
    // A clean-up (removal from a parent) drops the listener; entering again restores it.
    if (auto* d = Director::getInstance() ? Director::getInstance()->getEventDispatcher() : nullptr) {
        // Removing first keeps a listener that is still registered from being added twice.
        d->removeEventListener(_listener.get());
        d->addEventListenerWithSceneGraphPriority(_listener.get(), this);
    }
}

// --- pictures ------------------------------------------------------------------

void Slider::loadTrackTexture(const std::string& file) {
    _track->setTexture(file);
    setContentSize(_track->getContentSize());
    if (_progressFromTrack) {
        _progressSprite->setTexture(file);
        _progress->setSprite(_progressSprite.get());
    }
    layoutPictures();
}

void Slider::loadProgressTexture(const std::string& file) {
    // Never set back, so a later loadTrackTexture() leaves this picture alone.
    _progressFromTrack = false;
    _progressSprite->setTexture(file);
    _progress->setSprite(_progressSprite.get());
    layoutPictures();
}

void Slider::loadThumbTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled) {
    _thumbNormal = normal;
    _thumbPressed = pressed;
    _thumbDisabled = disabled;
    updateThumbPicture();
}

// Disabled wins over pressed, and a state without a file of its own falls back to the normal
// picture. _thumbShown remembers the loaded file, so pressing and releasing with one shared
// picture loads nothing again.
void Slider::updateThumbPicture() {
    const std::string* file = &_thumbNormal;
    if (!_enabled && !_thumbDisabled.empty()) file = &_thumbDisabled;
    else if (_pressed && !_thumbPressed.empty()) file = &_thumbPressed;
    if (!file->empty() && *file != _thumbShown) {
        _thumb->setTexture(*file);
        _thumbShown = *file;
    }
    layoutPictures();
}

// Derives every position from the size and the fraction: with width 200, range 0 to 50 and value
// 20 the fraction is 0.4, the bar shows 40 % and the thumb's x is 80.
void Slider::layoutPictures() {
    const float w = _contentSize.width, h = _contentSize.height;
    _track->setPosition(w / 2, h / 2);
    _progress->setPosition(0, h / 2);
    _progress->setPercentage(getFraction() * 100);
    _thumb->setPosition(getFraction() * w, h / 2);
    for (Node* picture : {static_cast<Node*>(_track.get()), static_cast<Node*>(_progress.get()),
                          static_cast<Node*>(_thumb.get())})
        cascadeTo(picture);
}

void Slider::cascadeTo(Node* picture) {
    picture->updateDisplayedOpacity(_displayedOpacity);
    picture->updateDisplayedColor(_displayedColor);
}

void Slider::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    // The base call comes first because it refreshes _displayedOpacity, which the pictures then
    // take as their parent's opacity.
    Node::updateDisplayedOpacity(parentOpacity);
    if (!_track) return;  // before init
    _track->updateDisplayedOpacity(_displayedOpacity);
    _progress->updateDisplayedOpacity(_displayedOpacity);
    _thumb->updateDisplayedOpacity(_displayedOpacity);
}

void Slider::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    if (!_track) return;
    _track->updateDisplayedColor(_displayedColor);
    _progress->updateDisplayedColor(_displayedColor);
    _thumb->updateDisplayedColor(_displayedColor);
}

void Slider::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // Later pictures cover earlier ones, so the thumb has to come last.
    _track->visit(renderer, nodeToWorld);
    _progress->visit(renderer, nodeToWorld);
    _thumb->visit(renderer, nodeToWorld);
}

// --- value ---------------------------------------------------------------------

void Slider::setMinimumValue(float minimum) {
    _min = minimum;
    // The other end is pushed along before the clamp, as std::clamp needs its low bound not above
    // its high one. With 0 to 100, a minimum of 150 gives the range 150 to 150 and the value 150.
    if (_max < _min) _max = _min;
    _value = std::clamp(_value, _min, _max);
    layoutPictures();
}

void Slider::setMaximumValue(float maximum) {
    _max = maximum;
    if (_min > _max) _min = _max;
    _value = std::clamp(_value, _min, _max);
    layoutPictures();
}

float Slider::getFraction() const { return _max > _min ? (_value - _min) / (_max - _min) : 0; }

void Slider::setValue(float value) { changeValue(value, true); }

void Slider::changeValue(float value, bool fromCode) {
    const float clamped = std::clamp(value, _min, _max);
    // Compared after clamping, so dragging further past an end raises no more events.
    const bool changed = clamped != _value;
    _value = clamped;
    layoutPictures();
    if ((fromCode || changed) && _callback) {
        RefPtr<Slider> keep(this);  // the handler may remove the slider
        // The copy keeps the running function alive if the handler replaces it through
        // addEventListener(). A handler that calls setValue() is itself called again, so it needs
        // a condition to stop.
        Callback callback = _callback;
        callback(this, EventType::ON_VALUE_CHANGED);
    }
}

void Slider::setEnabled(bool enabled) {
    _enabled = enabled;
    // Drops a touch in progress: its later moves and its end find _pressed false and return.
    if (!enabled) _pressed = false;
    updateThumbPicture();
}

// --- touches -------------------------------------------------------------------

bool Slider::acceptsTouches() const {
    if (!_enabled || !_touchEnabled || !_running) return false;
    if (_contentSize.width <= 0 || _contentSize.height <= 0) return false;
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    // The determinant is 0 when either axis is flattened (scale x 0 makes a and b 0); the matrix
    // then has no inverse to bring a touch into local coordinates.
    const AffineTransform t = getNodeToWorldTransform();
    return t.a * t.d - t.b * t.c != 0;  // collapsed to scale 0: nothing can be hit
}

bool Slider::hits(const Vec2& local) const {
    // The thumb's box is already in the slider's coordinates. It counts separately because at
    // either end of the track part of the thumb hangs outside it.
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(local) ||
           _thumb->getBoundingBox().containsPoint(local);
}

void Slider::setValueFromTouch(Touch* touch) {
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    // Callers make sure the width is above 0. With width 200 and range 20 to 60, a touch at x 50
    // gives 0.25 and the value 30; one at x -10 is held at 0 and gives 20.
    const float fraction = std::clamp(local.x / _contentSize.width, 0.0f, 1.0f);
    changeValue(_min + fraction * (_max - _min), false);
}

// Each handler keeps the slider alive: a value-changed handler may remove it.
bool Slider::onTouchBegan(Touch* touch) {
    if (!acceptsTouches()) return false;
    RefPtr<Slider> keep(this);
    if (!hits(convertToNodeSpace(touch->getLocation()))) return false;
    // Set before the value, so a handler that disables the slider can clear it again and the rest
    // of the touch is ignored.
    _pressed = true;
    updateThumbPicture();
    setValueFromTouch(touch);
    return true;
}

void Slider::onTouchMoved(Touch* touch) {
    if (!_pressed || _contentSize.width <= 0) return;
    RefPtr<Slider> keep(this);
    setValueFromTouch(touch);
}

void Slider::onTouchEnded(Touch* touch) {
    if (!_pressed) return;
    RefPtr<Slider> keep(this);
    // The release point counts as a last move. Without a width that step is skipped, but the thumb
    // is still released.
    if (_contentSize.width > 0) setValueFromTouch(touch);
    _pressed = false;
    updateThumbPicture();
}

}  // namespace engine
