// SdlGLContext: an OpenGL ES 2 context made with SDL2, either in a window
// (title, resizable, high-DPI aware) or offscreen (SDL's "offscreen" video
// driver gives a real GLES2 context on Mesa without a display). Colour, depth
// and stencil sizes come from Application::getGLContextAttrs(). Creation
// fails with a message (no display: never an unseen window on a fallback
// driver; no GLES2 driver); nothing here throws.
// A window may show the game in a frame smaller than itself (setFrame): the
// renderer then draws the frame in its place (frameOrigin) and the black
// bands around it when it draws the whole window.
// A swap shows only what the frames since the last one changed (swapped
// with damage where EGL offers it), and none is made when nothing changed;
// the pixels' age then counts the frames drawn, not the swaps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/gl/GLContext.h"
#include "engine/render/gl/SwapLedger.h"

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
    // them where its EGL surface tells their age or preserves them on swap,
    // and after a frame it did not swap; not after it changed size.
    int pixelsAge() override;
    Origin frameOrigin() const override;
    bool frameChanged(const FrameChange& change) override;

    // The window's drawable in pixels, whatever the frame.
    Size surfaceSize() const override;
    // Where the game's frame sits in the drawable, pixels from its top-left;
    // the whole drawable means none. False (and no frame) when it does not
    // fit in the drawable.
    bool setFrame(int x, int y, int width, int height);
    bool framed() const { return _frame.width > 0; }
    // Swaps made and left out, and those made with damage (for tests and the log).
    struct Presents {
        std::uint64_t swapped = 0, leftOut = 0, withDamage = 0;
    };
    const Presents& presents() const { return _presents; }
    // Something else drew over the window (it was uncovered): the next swap shows all of it.
    void exposed() { _ledger.exposed(); }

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
    struct FrameBox {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const FrameBox&) const = default;
    };
    FrameBox _frame;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _offscreen = false;
    bool _videoInit = false;
    struct SwapMemory;  // what the window's EGL surface says of its pixels after a swap
    std::shared_ptr<SwapMemory> _swapMemory;

    SwapLedger _ledger;
    Size _ageSurface;  // the surface and frame at the last frame
    FrameBox _ageFrame;
    Presents _presents;
};

// The headless runner's renderer: GL on an offscreen context whose default
// framebuffer is width x height pixels. Null with a reason on failure.
std::unique_ptr<Renderer> createOffscreenGLRenderer(int width, int height, std::string* error = nullptr);

}  // namespace engine
