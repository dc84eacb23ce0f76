// SdlGLContext: an OpenGL ES 2 context made with SDL2, either in a window
// (title, resizable, high-DPI aware) or offscreen (SDL's "offscreen" video
// driver gives a real GLES2 context on Mesa without a display). Colour, depth
// and stencil sizes come from Application::getGLContextAttrs(). Creation
// fails with a message (no display, no GLES2); nothing here throws.
#pragma once

#include <memory>
#include <string>

#include "engine/render/gl/GLContext.h"

struct SDL_Window;

namespace engine {

class Renderer;

struct SdlContextOptions {
    std::string title = "Velmora";
    int width = 768, height = 1024;  // window size in screen points; offscreen: pixels
    bool offscreen = false;
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
};

class SdlGLContext final : public GLContext {
public:
    // Null with the reason in error when SDL or the driver refuses.
    static std::shared_ptr<SdlGLContext> create(const SdlContextOptions& options, std::string* error = nullptr);
    ~SdlGLContext() override;
    SdlGLContext(const SdlGLContext&) = delete;
    SdlGLContext& operator=(const SdlGLContext&) = delete;

    bool makeCurrent() override;
    Size drawableSize() const override;
    void swapBuffers() override;
    // Offscreen nothing swaps: the last frame's pixels stay. A window keeps
    // them where its EGL surface tells their age or preserves them on swap.
    int pixelsAge() override;

    SDL_Window* window() const { return _window; }
    Size windowSize() const;  // screen points (the mouse's units)
    bool isOffscreen() const { return _offscreen; }

    // The largest 3:4 window that fits 90 % of the main display (height and
    // width); 768 x 1024 when the display cannot be asked.
    static void defaultWindowSize(int& width, int& height);

private:
    SdlGLContext() = default;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _offscreen = false;
    bool _videoInit = false;
    struct SwapMemory;  // what the window's EGL surface says of its pixels after a swap
    std::shared_ptr<SwapMemory> _swapMemory;
};

// The headless runner's renderer: GL on an offscreen context whose default
// framebuffer is width x height pixels. Null with a reason on failure.
std::unique_ptr<Renderer> createOffscreenGLRenderer(int width, int height, std::string* error = nullptr);

}  // namespace engine
