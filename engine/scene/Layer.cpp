/*
 * Builds the full-window nodes that hold a scene's content. Each create() pairs new with init(): a
 * node that initialises is autoreleased, so whoever wants to keep it must retain it or add it to a
 * parent, while one that fails is deleted and null is returned. The window size is copied into the
 * node during creation, and is zero when no services are current.
 */
#include "engine/scene/Layer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/SceneServices.h"

namespace engine {

namespace {
Size windowSize() {
    auto* s = SceneServices::current();
    return s ? s->winSize() : Size::ZERO;
}
}  // namespace

Layer* Layer::create() {
    auto* l = new Layer();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool Layer::init() {
    if (!Node::init()) return false;
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    _ignoreAnchorForPosition = true;
    setContentSize(windowSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    const Size s = windowSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    if (l->initWithColor(color, width, height)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

// Layer::init() sets the window size, so the requested size has to be set after it. The colour's
// alpha becomes the node's opacity.
bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setContentSize({width, height});
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const unsigned a = _displayedOpacity;
    if (a == 0) return;
    // Premultiplied in unsigned int before the narrowing cast: red 200 at displayed opacity 128
    // gives 200 * 128 / 255 = 100.
    const Color4B c{static_cast<std::uint8_t>(_displayedColor.r * a / 255),
                    static_cast<std::uint8_t>(_displayedColor.g * a / 255),
                    static_cast<std::uint8_t>(_displayedColor.b * a / 255), static_cast<std::uint8_t>(a)};
    auto v = [&](float x, float y) {
        const Vec2 p = nodeToWorld.apply({x, y});
        return Vertex{p.x, p.y, c, 0, 0};
    };
    const float w = _contentSize.width, h = _contentSize.height;
    renderer.submitColorQuad(Quad{v(0, 0), v(w, 0), v(0, h), v(w, h)});
}

Scene* Scene::create() {
    auto* s = new Scene();
    if (s->init()) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool Scene::init() {
    if (!Node::init()) return false;
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    _ignoreAnchorForPosition = true;
    setContentSize(windowSize());
    return true;
}

}  // namespace engine
