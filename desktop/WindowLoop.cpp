/*
 * Opens the window, wires it to the game host and runs the loop until the host has ended. The GL
 * context is shared by the renderer and the view, and both are given to the director before the
 * host launches. From then on each pass polls events, follows the window's size, lets the host
 * step and draw, and sleeps until the next step.
 */
#include "WindowLoop.h"

#include <chrono>
#include <cstdio>
#include <thread>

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
    // The handlers keep a reference to the host, so it must outlive any event the window delivers.
    window->setLifecycleHandler([&host](bool background) {
        if (background)
            host.background();
        else
            host.foreground();
    });
    // The window's events as host calls: touches into the game's frame, the
    // back key once a press.
    engine::SdlGLView::InputHandler input;
    input.touch = [&host](engine::EventTouch::Phase phase, int id, const engine::Vec2& pixels) {
        using Phase = engine::EventTouch::Phase;
        // A phase other than the first three is passed on as cancelled.
        const int number = phase == Phase::BEGAN   ? hosts::kTouchBegan
                           : phase == Phase::MOVED ? hosts::kTouchMoved
                           : phase == Phase::ENDED ? hosts::kTouchEnded
                                                   : hosts::kTouchCancelled;
        host.touch(number, id, pixels.x, pixels.y);
    };
    // The back key is reported on both press and release, with the repeat flag; other keys reach
    // the host only on release.
    input.key = [&host](engine::KeyCode code, bool down, bool repeat) {
        if (code == engine::KeyCode::BACK)
            down ? host.backKeyDown(repeat) : host.backKeyUp();
        else if (!down)
            host.key(static_cast<int>(code));
    };
    window->setInputHandler(std::move(input));
    director.setOpenGLView(window);
    // A window can take any shape: the game is shown in the largest upright
    // 3:4 inside it, with bands around, never stretched.
    engine::Size surface;
    // Compares sizes on every pass, so an unchanged window costs nothing more. The frame rectangle
    // must be read after setSurface, which is given the new size. If the context refuses that
    // frame, setSurface runs again with false to drop the bands.
    auto followSurface = [&] {
        const engine::Size now = context->surfaceSize();
        if (now == surface) return;
        surface = now;
        host.setSurface(static_cast<int>(now.width), static_cast<int>(now.height), true);
        const hosts::FrameRect& f = host.frameRect();
        if (!context->setFrame(f.x, f.y, f.width, f.height))  // no bands to be had: the whole window
            host.setSurface(static_cast<int>(now.width), static_cast<int>(now.height), false);
    };
    // Gives the host its surface before the game launches.
    followSurface();
    host.launch();

    using Clock = std::chrono::steady_clock;
    // A steady clock, so setting the system time neither jumps nor stalls the game.
    const auto start = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    while (!host.ended()) {
        window->pollEvents();
        followSurface();
        if (InterruptSignal() != 0) host.end();  // like a closed window
        // Polling or the signal may just have ended the host; leaving here avoids one more frame.
        if (host.ended()) break;
        // Swaps only when frameAt reports something above zero; otherwise the last picture stays
        // up.
        if (host.frameAt(seconds()) > 0) window->swapBuffers();
        std::this_thread::sleep_for(std::chrono::duration<double>(host.clock().untilNextStep()));
    }
    // The signal is looked at again, so an interrupted run does not exit with 0.
    return InterruptSignal() != 0 ? InterruptedExitStatus(InterruptSignal()) : 0;
}
