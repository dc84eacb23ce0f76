// GLView: the surface the game draws on. Knows the frame size in pixels and
// the design resolution the game lays out in; converts view points (pixels,
// y down) to GL points (design units, y up). Back-ends: headless (a frame size
// only), SDL (a window or an offscreen context), a phone's or page's surface.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

enum class ResolutionPolicy {
    EXACT_FIT,  // each axis stretched by its own factor; no borders
    SHOW_ALL,   // uniform scale, letterboxed
};

class GLView : public Ref {
public:
    const std::string& getViewName() const { return _viewName; }

    // Pixels of the drawable surface.
    const Size& getFrameSize() const { return _frameSize; }
    virtual void setFrameSize(float width, float height);

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designSize; }
    bool hasDesignResolution() const { return _designSize.width > 0 && _designSize.height > 0; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Frame pixels of the viewport the design space maps to.
    Rect getViewportRect() const { return _viewport; }

    Vec2 convertToGL(const Vec2& viewPoint) const;
    Vec2 convertToView(const Vec2& glPoint) const;

    // Window back-ends override these.
    virtual bool isOpenGLReady() const { return false; }
    virtual void swapBuffers() {}
    virtual void pollEvents() {}
    virtual bool windowShouldClose() const { return false; }
    virtual void end() {}

protected:
    explicit GLView(std::string viewName) : _viewName(std::move(viewName)) {}
    void updateScale();

    std::string _viewName;
    Size _frameSize;
    Size _designSize;
    ResolutionPolicy _policy = ResolutionPolicy::EXACT_FIT;
    float _scaleX = 1, _scaleY = 1;
    Rect _viewport;
};

// A view with a frame size and nothing to show (renderer "none" or an
// offscreen context owned elsewhere).
class HeadlessGLView final : public GLView {
public:
    static HeadlessGLView* create(const std::string& name, float width, float height);

private:
    using GLView::GLView;
};

}  // namespace engine
