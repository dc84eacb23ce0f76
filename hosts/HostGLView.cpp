/*
 * Creates the view, which the caller must retain to keep it.
 */
#include "hosts/HostGLView.h"

HostGLView* HostGLView::create(const std::string& name, float width, float height) {
    auto* view = new HostGLView(name);
    view->setFrameSize(width, height);
    view->autorelease();
    return view;
}
