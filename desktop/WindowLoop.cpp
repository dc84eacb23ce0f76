#include "WindowLoop.h"

#include <cstdio>

#include "FramePacer.h"
#include "Interrupt.h"
#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/platform/sdl/SdlGLContext.h"
#include "engine/platform/sdl/SdlGLView.h"
#include "engine/render/gl/GLRenderer.h"
#include "hosts/GameHost.h"

int runWindowed(GameHost& host, int frameWidth, int frameHeight) {
    engine::SdlContextOptions options;
    options.title = "Velmora";
    if (frameWidth > 0 && frameHeight > 0) {
        options.width = frameWidth;
        options.height = frameHeight;
    } else {
        engine::SdlGLContext::defaultWindowSize(options.width, options.height);
    }
    std::string error;
    std::shared_ptr<engine::SdlGLContext> context = engine::SdlGLContext::create(options, &error);
    if (!context) {
        std::fprintf(stderr, "velmora: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<engine::Renderer> renderer = engine::createGLRenderer(context, &error);
    if (!renderer) {
        std::fprintf(stderr, "velmora: no OpenGL ES 2 renderer: %s\n", error.c_str());
        return 1;
    }
    engine::Director& director = host.platform().director();
    director.setRenderer(std::move(renderer));
    engine::SdlGLView* window = engine::SdlGLView::create("Velmora", context);
    window->setLifecycleHandler([&host](bool background) {
        if (background)
            host.background();
        else
            host.foreground();
    });
    director.setOpenGLView(window);
    host.launch();

    FramePacer pacer;
    while (!director.isEnded()) {
        engine::GLView* view = director.getOpenGLView();
        view->pollEvents();
        if (InterruptSignal() != 0) director.end();  // like a closed window
        if (director.isEnded()) break;
        host.frame();  // one fixed step, whatever the wall clock did
        view->swapBuffers();
        pacer.wait(director.getAnimationInterval());
    }
    return InterruptSignal() != 0 ? InterruptedExitStatus(InterruptSignal()) : 0;
}
