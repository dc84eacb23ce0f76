// SdlGLContext: an OpenGL ES 2 context made with SDL2, either in a window
// (title, resizable, high-DPI aware) or offscreen (SDL's "offscreen" video
// driver gives a real GLES2 context on Mesa without a display). Colour, depth
// and stencil sizes come from Application::getGLContextAttrs(). Creation
// fails with a message (no display: never an unseen window on a fallback
// driver; no GLES2 driver); nothing here throws.
// A window may show the game in a frame smaller than itself (setFrame): the
// renderer then draws a picture of the frame's size and each swap shows it
// in its place with black bands around, drawn by a second context of its own
// so the renderer's GL state is never touched.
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
    // The frame's size when one is set, else the whole drawable.
    Size drawableSize() const override;
    void swapBuffers() override;
    // Offscreen nothing swaps: the last frame's pixels stay. A window keeps
    // them where its EGL surface tells their age or preserves them on swap.
    int pixelsAge() override;

    // The window's drawable in pixels, whatever the frame.
    Size surfaceSize() const;
    // Where the game's frame sits in the drawable, pixels from its top-left;
    // the whole drawable (or a frame that cannot be shown: logged once)
    // means none. False when the bands cannot be drawn.
    bool setFrame(int x, int y, int width, int height);
    bool framed() const { return _frame.width > 0; }
    // The picture drawn at the bottom-left moved to the frame, bands around
    // it (what swapBuffers does before the swap when framed).
    void presentFrame();

    SDL_Window* window() const { return _window; }
    Size windowSize() const;  // screen points (the mouse's units)
    bool isOffscreen() const { return _offscreen; }

    // Whether a window can be shown: SDL's video starts on a driver with a
    // screen (not the offscreen or dummy one it falls back to, unless
    // SDL_VIDEODRIVER names it). False with what is wrong in problem. When
    // true, SDL's video stays started (for the window to come).
    static bool hasDisplay(std::string* problem = nullptr);

    // The largest 3:4 window that fits 90 % of the main display (height and
    // width); 768 x 1024 when the display cannot be asked.
    static void defaultWindowSize(int& width, int& height);

private:
    SdlGLContext() = default;
    static std::string displayProblem();
    struct Bands;
    struct FrameBox {
        int x = 0, y = 0, width = 0, height = 0;
    };
    std::unique_ptr<Bands> _bands;
    FrameBox _frame;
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
