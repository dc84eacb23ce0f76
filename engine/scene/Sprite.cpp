/*
 * Turns a texture rectangle and the node's displayed colour into at most one world-space quad per
 * draw call. The create functions go through the init methods, which all end in the three-argument
 * initWithTexture. From there setTextureRect keeps the rectangle and the content size equal, and
 * updateColor caches the tint that draw puts on every vertex. Pictures named by file come from the
 * running scene services' texture cache, and a failed load still leaves a usable sprite with no
 * texture.
 */
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SceneServices.h"

namespace engine {

// --- frames ------------------------------------------------------------------

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    auto* f = new SpriteFrame();
    f->_texture = texture;
    f->_rect = rect;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    for (const auto& [n, f] : _frames)
        if (n == name) return f.get();
    return nullptr;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    for (auto& [n, f] : _frames)
        if (n == name) {
            // Replacing in place keeps names unique, so the first match a lookup finds is the only
            // one.
            f = frame;
            return;
        }
    _frames.emplace_back(name, frame);
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache empty;  // nothing registers frames in this game; lookups find nothing
    return &empty;
}

// --- sprite ------------------------------------------------------------------

namespace {
// Takes over a sprite that is not yet autoreleased, so a failed init can delete it directly. Once
// in the autorelease pool, a plain delete would leave the pool with a dangling pointer.
template <class Init>
Sprite* make(Sprite* s, Init&& init) {
    if (init(s)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Texture2D* loadTexture(const std::string& fileName) {
    // With no services running the result is null, the same as a picture that failed to load, so
    // callers need only one check.
    auto* s = SceneServices::current();
    return s ? s->textures()->addImage(fileName) : nullptr;
}
}  // namespace

// Defined here because the header only forward-declares Texture2D, while this file sees the whole
// type that the RefPtr member releases.
Sprite::~Sprite() = default;

Sprite* Sprite::create() { return make(new Sprite(), [](Sprite* s) { return s->init(); }); }
Sprite* Sprite::create(const std::string& fileName) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithFile(fileName); });
}
Sprite* Sprite::create(const std::string& fileName, const Rect& rect) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithFile(fileName, rect); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    return make(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("missing sprite frame: %s", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

bool Sprite::init() { return initWithTexture(nullptr, Rect::ZERO, false); }

bool Sprite::initWithFile(const std::string& fileName) {
    setPictureName(fileName);
    Texture2D* texture = loadTexture(fileName);
    const Rect rect = texture ? Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height)
                              : Rect::ZERO;
    // A missing picture still makes a sprite: it draws nothing.
    const bool ok = initWithTexture(texture, rect);
    // Set again because initWithTexture may have replaced the name with the texture's own path;
    // the name asked for wins.
    setPictureName(fileName);
    return ok;
}

bool Sprite::initWithFile(const std::string& fileName, const Rect& rect) {
    Texture2D* texture = loadTexture(fileName);
    // Without a texture the requested rectangle is dropped, so the content size is empty rather
    // than that of a picture that isn't there.
    const bool ok = initWithTexture(texture, texture ? rect : Rect::ZERO);
    setPictureName(fileName);
    return ok;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    const Rect rect = texture ? Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height)
                              : Rect::ZERO;
    return initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) { return initWithTexture(texture, rect, false); }

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    // The qualified call matters: Sprite::init() itself leads here, so a virtual init() would
    // recurse without end.
    if (!Node::init()) return false;
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    _texture = texture;
    _rectRotated = rotated;
    setTextureRect(texture ? rect : Rect::ZERO);
    if (texture && !texture->getPath().empty()) setPictureName(texture->getPath());
    updateColor();
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    const bool ok = initWithTexture(frame->getTexture(), frame->getRect());
    setDisplayFrame(frame);
    return ok;
}

void Sprite::setPictureName(const std::string& fileName) {
    // "ui/icons/star.png" gives "star.png"; a name without a slash is kept whole.
    const auto slash = fileName.find_last_of('/');
    _pictureName = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

void Sprite::setTexture(const std::string& fileName) {
    Texture2D* texture = loadTexture(fileName);
    setTexture(texture);
    // Must follow setTexture, which clears the name when the load gave null; this way a missing
    // picture still reports its name.
    setPictureName(fileName);
}

void Sprite::setTexture(Texture2D* texture) {
    _texture = texture;
    setTextureRect(texture ? Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height)
                           : Rect::ZERO);
    if (!texture) _pictureName.clear();
}

void Sprite::setTextureRect(const Rect& rect) {
    _rect = rect;
    setContentSize(rect.size);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    _texture = frame->getTexture();
    setTextureRect(frame->getRect());
}

void Sprite::setFlippedX(bool flipped) { _flippedX = flipped; }
void Sprite::setFlippedY(bool flipped) { _flippedY = flipped; }

// Colours are premultiplied by opacity to suit the default blend, so this must run again whenever
// either one changes. Division rounds down: red 200 at opacity 128 gives 200 * 128 / 255 = 100.
void Sprite::updateColor() {
    const unsigned a = _displayedOpacity;
    _vertexColor = {static_cast<std::uint8_t>(_displayedColor.r * a / 255),
                    static_cast<std::uint8_t>(_displayedColor.g * a / 255),
                    static_cast<std::uint8_t>(_displayedColor.b * a / 255), static_cast<std::uint8_t>(a)};
}

BlendFunc Sprite::effectiveBlend() const {
    // A blend given through setBlendFunc wins even for an opaque picture.
    if (_blendSet) return _blend;
    // A fully opaque picture at full opacity needs no blending (fill rate).
    if (_texture && _texture->isOpaque() && _displayedOpacity == 255) return BlendFunc::OPAQUE;
    return BlendFunc::PREMULTIPLIED;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_texture || _rect.isEmpty() || _displayedOpacity == 0) return;
    // Pixels are requested only if the renderer really draws them and the texture is not uploaded
    // yet; otherwise the quad goes out without decoding.
    if (renderer.drawsPixels() && !_texture->isUploaded() && !_texture->ensurePixels()) return;
    const float tw = static_cast<float>(_texture->getPixelsWide());
    const float th = static_cast<float>(_texture->getPixelsHigh());
    // Both sizes are divisors for the texture coordinates below.
    if (tw <= 0 || th <= 0) return;

    // Only the visible part of the canvas is drawn; layout uses the full rect.
    const float ru0 = _rect.origin.x, rv0 = _rect.origin.y;  // texture pixels, y down
    const float ru1 = ru0 + _rect.size.width, rv1 = rv0 + _rect.size.height;
    const float w = _rect.size.width, h = _rect.size.height;
    auto vert = [&](float x, float y, float u, float v) {
        const Vec2 p = nodeToWorld.apply({x, y});
        return Vertex{p.x, p.y, _vertexColor, u / tw, v / th};
    };
    // A rectangle of texels [u0, u1) x [v0, v1) inside the sprite's rect, one texel a unit.
    Quad quad;
    bool any = false;
    auto add = [&](float u0, float v0, float u1, float v1) {
        u0 = std::max(u0, ru0);
        u1 = std::min(u1, ru1);
        v0 = std::max(v0, rv0);
        v1 = std::min(v1, rv1);
        if (u0 >= u1 || v0 >= v1) return;
        // Texture rows run down and node y runs up, so the vertical range is turned over. With h =
        // 100 and rv0 = 20, rows 30 to 50 land at y 70 to 90.
        float x0 = u0 - ru0, x1 = u1 - ru0, y0 = h - (v1 - rv0), y1 = h - (v0 - rv0);  // node space, y up
        // Swapping u alone would mirror the clipped part in place; its position must be mirrored
        // within the full width too. With w = 100, a part at x 10 to 30 moves to 70 to 90.
        if (_flippedX) {
            std::swap(u0, u1);
            const float nx0 = w - x1, nx1 = w - x0;
            x0 = nx0;
            x1 = nx1;
        }
        if (_flippedY) {
            std::swap(v0, v1);
            const float ny0 = h - y1, ny1 = h - y0;
            y0 = ny0;
            y1 = ny1;
        }
        // Vertices go bottom left, bottom right, top left, top right; the bottom pair takes v1,
        // the lower texture row unless flipped.
        quad = {vert(x0, y0, u0, v1), vert(x1, y0, u1, v1), vert(x0, y1, u0, v0), vert(x1, y1, u1, v0)};
        any = true;
    };
    const BlendFunc blend = effectiveBlend();
    if ((!_texture->hasPixels() && !_texture->isUploaded()) || !blend.keepsBelowTransparent()) {
        // Not decoded (no pixels to draw), or a blend under which transparent
        // texels change what is below: the whole rect.
        add(ru0, rv0, ru1, rv1);
    } else {
        // Only the visible part of the picture; the renderer may draw just
        // the bands of it that show (RenderStage::Bands).
        const PixelRect& vis = _texture->getVisibleRect();
        if (vis.empty()) return;
        add(float(vis.x), float(vis.y), float(vis.x + vis.width), float(vis.y + vis.height));
    }
    // Still false when the visible part lies wholly outside the sprite's rectangle.
    if (!any) return;
    renderer.submitQuads(_texture.get(), _programState, blend, &quad, 1);
}

}  // namespace engine
