// ProgressTimer: draws part of a sprite's picture by a percentage (bar kind).
// The sprite is held, not a child: its picture, texture rectangle, flips,
// colour, opacity and blend are used, its own position and scale are not; the
// timer's content rectangle is the sprite's size.
//
// Bar geometry, per axis, with p = percentage / 100: the visible extent is
// e = 1 − rate + rate·p (rate 0 keeps the axis whole, rate 1 follows p) and it
// starts at midpoint·(1 − e), so midpoint 0 grows from the left (bottom) edge,
// 1 from the right (top) edge and 0.5 from the middle. A timer without a
// sprite (or with a sprite without picture) draws nothing.
#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class ProgressTimer : public Node {
public:
    enum class Type { BAR };

    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }
    void setSprite(Sprite* sprite);  // content size follows the sprite
    Sprite* getSprite() const { return _sprite.get(); }

    void setMidpoint(const Vec2& midpoint);      // each component clamped to 0..1
    const Vec2& getMidpoint() const { return _midpoint; }
    void setBarChangeRate(const Vec2& rate);     // each component clamped to 0..1
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    void setPercentage(float percentage);        // clamped to 0..100
    float getPercentage() const { return _percentage; }

    // The drawn part of the content rectangle, in node coordinates.
    Rect visibleRect() const;

    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    ProgressTimer() = default;

private:
    RefPtr<Sprite> _sprite;
    Type _type = Type::BAR;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1, 1};
    float _percentage = 0;
};

}  // namespace engine
