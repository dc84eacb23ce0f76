/*
 * Keeps the most recently constructed Application and the GL attributes in function-local statics,
 * which are set up on first use.
 */
#include "engine/platform/Application.h"

namespace engine {

namespace {
Application*& currentApplication() {
    static Application* app = nullptr;
    return app;
}
GLContextAttrs& contextAttrs() {
    static GLContextAttrs attrs;
    return attrs;
}
}  // namespace

Application::Application() { currentApplication() = this; }

Application::~Application() {
    // Destroying an older object leaves the pointer to a newer one alone.
    if (currentApplication() == this) currentApplication() = nullptr;
}

Application* Application::getInstance() { return currentApplication(); }
void Application::setGLContextAttrs(const GLContextAttrs& attrs) { contextAttrs() = attrs; }
GLContextAttrs Application::getGLContextAttrs() { return contextAttrs(); }

}  // namespace engine
