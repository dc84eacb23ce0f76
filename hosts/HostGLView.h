// HostGLView: the game's view over a surface its host owns and presents (a
// phone's GL surface, a page's canvas). It knows only the surface's size in
// pixels; the host keeps it current and shows each frame itself.
#pragma once

#include <string>

#include "engine/platform/GLView.h"

class HostGLView final : public engine::GLView {
public:
    // An autoreleased view of the given frame size in pixels.
    static HostGLView* create(const std::string& name, float width, float height);
    bool isOpenGLReady() const override { return true; }

private:
    using GLView::GLView;
};
