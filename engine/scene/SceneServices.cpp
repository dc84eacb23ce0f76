#include "engine/scene/SceneServices.h"

namespace engine {

namespace {
SceneServices*& currentServices() {
    static SceneServices* current = nullptr;
    return current;
}
}  // namespace

SceneServices* SceneServices::current() { return currentServices(); }
void SceneServices::setCurrent(SceneServices* services) { currentServices() = services; }

DrawSurfaceScope::DrawSurfaceScope(const Rect& surface) : _services(SceneServices::current()) {
    if (!_services) return;
    _previous = _services->_drawSurface;
    _services->_drawSurface = surface;
}

DrawSurfaceScope::~DrawSurfaceScope() {
    if (_services) _services->_drawSurface = _previous;
}

}  // namespace engine
