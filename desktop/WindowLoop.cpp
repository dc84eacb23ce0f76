#include "WindowLoop.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "Interrupt.h"
#include "engine/core/Director.h"
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlGLContext.h"
#include "engine/platform/sdl/SdlGLView.h"
#include "engine/render/gl/GLRenderer.h"

int runWindowed(WindowedRun run) {
    if (run.prepare) run.prepare();
    engine::SdlContextOptions options;
    options.title = "Velmora";
    if (run.frameWidth > 0 && run.frameHeight > 0) {
        options.width = run.frameWidth;
        options.height = run.frameHeight;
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

    engine::PlatformConfig config;
    config.searchPaths = run.searchPaths;
    config.writablePath = run.dataDir;
    config.renderer = std::move(renderer);
    config.createView = [context](const std::string& name) -> engine::GLView* {
        return engine::SdlGLView::create(name, context);
    };
    if (run.configure) run.configure(config);
    engine::Platform platform(std::move(config));
    engine::Director& director = platform.director();

    if (run.launch) run.launch();
    if (!director.getOpenGLView()) director.setOpenGLView(platform.createView("Velmora"));

    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    while (!director.isEnded()) {
        engine::GLView* view = director.getOpenGLView();
        view->pollEvents();
        if (InterruptSignal() != 0) director.end();  // like a closed window
        if (director.isEnded()) break;
        director.mainLoop();  // one fixed step, whatever the wall clock did
        view->swapBuffers();
        if (run.afterFrame) run.afterFrame(platform);

        const auto interval = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(director.getAnimationInterval() > 0 ? director.getAnimationInterval()
                                                                             : 1.0 / 60));
        next += interval;
        const auto now = Clock::now();
        if (now < next)
            std::this_thread::sleep_until(next);
        else if (now - next > interval)
            next = now;  // fell behind: start afresh rather than run frames back to back
    }
    return InterruptSignal() != 0 ? InterruptedExitStatus(InterruptSignal()) : 0;
}

int runWindowed(int frameWidth, int frameHeight, const std::vector<std::string>& searchPaths,
                const std::string& dataDir, std::function<void()> createApplicationAndLaunch) {
    WindowedRun run;
    run.frameWidth = frameWidth;
    run.frameHeight = frameHeight;
    run.searchPaths = searchPaths;
    run.dataDir = dataDir;
    run.launch = std::move(createApplicationAndLaunch);
    return runWindowed(std::move(run));
}
