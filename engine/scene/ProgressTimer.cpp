/*
 * Draws a sprite's picture cut down to a rectangle that depends on a percentage. The setters clamp
 * their input, visibleRect() turns it into a part of the content rectangle, and draw() maps that
 * part to both node corners and texture coordinates, so the picture is cropped rather than
 * squeezed. Opacity and colour reach the held sprite through this node and are read back from it
 * when drawing.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new ProgressTimer();
    if (p->initWithSprite(sprite)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    _sprite = sprite;
    // The size is copied here and not read again, so a sprite that changes size later must be set
    // again.
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
    if (sprite) {
        // A sprite set after the last cascade would otherwise keep its old opacity and colour
        // until the next one.
        sprite->updateDisplayedOpacity(_displayedOpacity);
        sprite->updateDisplayedColor(_displayedColor);
    }
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) { _midpoint = {clamp01(midpoint.x), clamp01(midpoint.y)}; }

void ProgressTimer::setBarChangeRate(const Vec2& rate) { _barChangeRate = {clamp01(rate.x), clamp01(rate.y)}; }

// With p in 0..1 and the other inputs clamped too, the visible rectangle can't leave the content
// rectangle.
void ProgressTimer::setPercentage(float percentage) { _percentage = std::clamp(percentage, 0.0f, 100.0f); }

Rect ProgressTimer::visibleRect() const {
    const float p = _percentage / 100.0f;
    // Width 200, rate 1, midpoint 0.5 at 25 percent: ex = 0.25 and x0 = 0.375, so the bar covers
    // 50 units starting at 75.
    const float ex = 1 - _barChangeRate.x + _barChangeRate.x * p;
    const float ey = 1 - _barChangeRate.y + _barChangeRate.y * p;
    const float x0 = _midpoint.x * (1 - ex);
    const float y0 = _midpoint.y * (1 - ey);
    const Size& s = _contentSize;
    return Rect(x0 * s.width, y0 * s.height, ex * s.width, ey * s.height);
}

// The sprite is not a child, so the cascade is handed on by hand.
void ProgressTimer::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    // Must come first, as the value passed to the sprite is this node's own displayed opacity.
    Node::updateDisplayedOpacity(parentOpacity);
    if (_sprite) _sprite->updateDisplayedOpacity(_displayedOpacity);
}

void ProgressTimer::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    if (_sprite) _sprite->updateDisplayedColor(_displayedColor);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_sprite) return;
    Texture2D* texture = _sprite->getTexture();
    const Rect& rect = _sprite->getTextureRect();
    // The content size is a divisor below, so zero has to stop here.
    if (!texture || rect.isEmpty() || _contentSize.width <= 0 || _contentSize.height <= 0) return;
    const std::uint8_t opacity = _sprite->getDisplayedOpacity();
    if (opacity == 0) return;
    const Rect part = visibleRect();
    if (part.isEmpty()) return;
    if (renderer.drawsPixels() && !texture->isUploaded() && !texture->ensurePixels()) return;
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    if (tw <= 0 || th <= 0) return;

    // Node x, y (y up) → texture pixels (v down), flips mirrored inside the rect.
    const float fx0 = part.getMinX() / _contentSize.width, fx1 = part.getMaxX() / _contentSize.width;
    const float fy0 = part.getMinY() / _contentSize.height, fy1 = part.getMaxY() / _contentSize.height;
    auto texU = [&](float fx) {
        // Mirrors within the sprite's rectangle: the left quarter of a flipped sprite samples from
        // 1 down to 0.75, the far end of the picture.
        if (_sprite->isFlippedX()) fx = 1 - fx;
        return (rect.origin.x + fx * rect.size.width) / tw;
    };
    auto texV = [&](float fy) {
        if (_sprite->isFlippedY()) fy = 1 - fy;
        return (rect.origin.y + (1 - fy) * rect.size.height) / th;
    };
    const Color3B& c = _sprite->getDisplayedColor();
    const unsigned a = opacity;
    // Premultiplied in integers, rounding down: 200 at opacity 128 gives 100.
    const Color4B color{static_cast<std::uint8_t>(c.r * a / 255), static_cast<std::uint8_t>(c.g * a / 255),
                        static_cast<std::uint8_t>(c.b * a / 255), static_cast<std::uint8_t>(a)};
    // The same fractions drive position and texture coordinates, which keeps the picture in place
    // while the bar grows.
    auto vert = [&](float fx, float fy) {
        const Vec2 p = nodeToWorld.apply({fx * _contentSize.width, fy * _contentSize.height});
        return Vertex{p.x, p.y, color, texU(fx), texV(fy)};
    };
    const Quad q{vert(fx0, fy0), vert(fx1, fy0), vert(fx0, fy1), vert(fx1, fy1)};
    renderer.submitQuads(texture, _sprite->getGLProgramState(), _sprite->getBlendFunc(), &q, 1);
}

}  // namespace engine
