/*
 * Holds one process-wide pointer to the running scene's services, null until an implementer sets
 * it; nothing here owns it.
 */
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

}  // namespace engine
