/*
 * Derives a scale and a centred viewport from the frame and design sizes, and converts points both
 * ways with them. Every accepted size change ends in updateScale, so the conversions only read
 * stored values. Each conversion undoes the other, apart from rounding.
 */
#include "engine/platform/GLView.h"

#include <algorithm>

namespace engine {

void GLView::setFrameSize(float width, float height) {
    _frameSize = {width, height};
    updateScale();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    _designSize = {width, height};
    _policy = policy;
    updateScale();
}

void GLView::updateScale() {
    // Until both sizes are positive, a scale of 1 keeps the divisions in convertToGL defined.
    if (!hasDesignResolution() || _frameSize.width <= 0 || _frameSize.height <= 0) {
        _scaleX = _scaleY = 1;
        _viewport = Rect(0, 0, _frameSize.width, _frameSize.height);
        return;
    }
    _scaleX = _frameSize.width / _designSize.width;
    _scaleY = _frameSize.height / _designSize.height;
    // A 1000x600 frame with a 400x300 design gives factors 2.5 and 2; SHOW_ALL takes 2 for both,
    // so the viewport is 800x600 and starts at x = 100.
    if (_policy == ResolutionPolicy::SHOW_ALL) _scaleX = _scaleY = std::min(_scaleX, _scaleY);
    const float w = _designSize.width * _scaleX, h = _designSize.height * _scaleY;
    _viewport = Rect((_frameSize.width - w) / 2, (_frameSize.height - h) / 2, w, h);
}

Vec2 GLView::convertToGL(const Vec2& viewPoint) const {
    const float yUp = _frameSize.height - viewPoint.y;
    return {(viewPoint.x - _viewport.origin.x) / _scaleX, (yUp - _viewport.origin.y) / _scaleY};
}

Vec2 GLView::convertToView(const Vec2& glPoint) const {
    const float x = glPoint.x * _scaleX + _viewport.origin.x;
    const float yUp = glPoint.y * _scaleY + _viewport.origin.y;
    return {x, _frameSize.height - yUp};
}

HeadlessGLView* HeadlessGLView::create(const std::string& name, float width, float height) {
    auto* v = new HeadlessGLView(name);
    v->setFrameSize(width, height);
    v->autorelease();
    return v;
}

}  // namespace engine
