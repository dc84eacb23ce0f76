// Sprite: a node that draws a picture (or a rectangle of one). Its content
// size is the picture's rectangle, known from the file header without
// decoding. A missing or broken picture gives a sprite with no texture: it
// draws nothing and has an empty content size, and the name it was given is
// still reported by getPictureName().
#pragma once

#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

// A named rectangle of a texture.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    Texture2D* getTexture() const { return _texture.get(); }
    const Rect& getRect() const { return _rect; }

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> _texture;
    Rect _rect;
};

class SpriteFrameCache {
public:
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    static SpriteFrameCache* getInstance();  // the current director's

private:
    std::vector<std::pair<std::string, RefPtr<SpriteFrame>>> _frames;
};

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& fileName);
    static Sprite* create(const std::string& fileName, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    bool init() override;
    virtual bool initWithFile(const std::string& fileName);
    virtual bool initWithFile(const std::string& fileName, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    // Swaps the picture; content size follows the new picture, everything else
    // (position, anchor, scale, rotation, z, opacity) stays.
    void setTexture(const std::string& fileName);
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture.get(); }
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return _rect; }
    void setDisplayFrame(SpriteFrame* frame);
    void setSpriteFrame(SpriteFrame* frame) { setDisplayFrame(frame); }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setBlendFunc(const BlendFunc& blend) { _blend = blend; _blendSet = true; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    // File name (no folder) the sprite was last given, "" when none.
    const std::string& getPictureName() const { return _pictureName; }

    void updateColor() override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Sprite() = default;
    void setPictureName(const std::string& fileName);
    BlendFunc effectiveBlend() const;

    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rectRotated = false;
    bool _flippedX = false, _flippedY = false;
    BlendFunc _blend = BlendFunc::PREMULTIPLIED;
    bool _blendSet = false;
    Color4B _vertexColor;
    std::string _pictureName;
};

}  // namespace engine
