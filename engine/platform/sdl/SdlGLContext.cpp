#include "engine/platform/sdl/SdlGLContext.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/gl/GLRenderer.h"

namespace engine {

namespace {

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// SDL reads these when it creates the window, so they must be set before that. The reset clears
// what an earlier attempt left behind.
void setAttributes(const GLContextAttrs& a, bool withDepthStencil) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, withDepthStencil ? a.depthBits : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, withDepthStencil ? a.stencilBits : 0);
}

// Starts SDL's video; offscreen asks for the offscreen driver unless the
// environment names one (SDL_VIDEODRIVER wins over the hint).
bool initVideo(bool offscreen, std::string* error) {
    // SDL picks its driver only when video first starts, so the hint is of use only then. It is
    // reset straight after, on failure too, so that a later start is not forced offscreen.
    const bool first = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (first && offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    const int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (first && offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (rc != 0) {
        setError(error, std::string("SDL video cannot start: ") + SDL_GetError());
        return false;
    }
    return true;
}

// SDL falls back to a driver without a screen when no display answers; a
// window there would play unseen for ever.
bool windowlessDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return true;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy" && name != "evdev") return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return !(asked && name == asked);  // unless someone asked for it by name
}

// Keeps every library loaded now (the GL driver among them) for the life of
// the process: SDL unloads the driver when its video stops, and loading it
// again for the next context is slow; leak checkers would also report the
// memory the driver keeps in its globals as lost once it is gone.
void pinLoadedLibraries() {
    // Runs once per process, after a context exists, because only then is the driver among the
    // loaded libraries.
    static bool done = false;
    if (done) return;
    done = true;
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            auto* list = static_cast<std::vector<std::string>*>(out);
            // Entries without a name, such as the main program, cannot be reopened by name and are
            // skipped.
            if (info->dlpi_name && info->dlpi_name[0]) list->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    // RTLD_NOLOAD loads nothing new; it only lets RTLD_NODELETE be added to a library that is
    // already there.
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

std::shared_ptr<SdlGLContext> SdlGLContext::create(const SdlContextOptions& options, std::string* error) {
    std::shared_ptr<SdlGLContext> c(new SdlGLContext());
    c->_offscreen = options.offscreen;
    // GLES through EGL on X11 too: a missing driver is then an error we can
    // report, where GLX's is an X error that ends the process.
    if (!options.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "1", SDL_HINT_DEFAULT);
    if (!initVideo(options.offscreen, error)) return nullptr;
    c->_videoInit = true;
    if (!options.offscreen && windowlessDriver()) {
        setError(error, displayProblem());
        return nullptr;
    }

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.offscreen) {
        flags |= SDL_WINDOW_HIDDEN;
    } else {
        if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    }
    const int w = std::max(1, options.width), h = std::max(1, options.height);
    const GLContextAttrs attrs = Application::getGLContextAttrs();
    // Depth and stencil as asked first; a driver without them still draws 2D.
    for (bool depthStencil : {true, false}) {
        setAttributes(attrs, depthStencil);
        c->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                      flags);
        if (!c->_window) continue;
        c->_context = SDL_GL_CreateContext(c->_window);
        if (c->_context) break;
        SDL_DestroyWindow(c->_window);
        c->_window = nullptr;
    }
    if (!c->_context) {
        setError(error, std::string("no OpenGL ES 2 driver could make a context: ") + SDL_GetError());
        return nullptr;
    }
    pinLoadedLibraries();
    if (!options.offscreen && options.vsync) SDL_GL_SetSwapInterval(1);
    if (options.offscreen) SDL_GL_SetSwapInterval(0);
    return c;
}

SdlGLContext::~SdlGLContext() {
    if (_presents.swapped || _presents.leftOut)
        log("GL: the window swapped %llu frames (%llu with damage) and left %llu swaps out",
            static_cast<unsigned long long>(_presents.swapped), static_cast<unsigned long long>(_presents.withDamage),
            static_cast<unsigned long long>(_presents.leftOut));
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(_window);
    if (_videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlGLContext::makeCurrent() {
    // Both are compared, because the same context may be current on a different window.
    if (SDL_GL_GetCurrentContext() == _context && SDL_GL_GetCurrentWindow() == _window) return true;
    return SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context)) == 0;
}

Size SdlGLContext::surfaceSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Size SdlGLContext::drawableSize() const {
    if (framed()) return {static_cast<float>(_frame.width), static_cast<float>(_frame.height)};
    return surfaceSize();
}

bool SdlGLContext::setFrame(int x, int y, int width, int height) {
    const Size surface = surfaceSize();
    const int sw = static_cast<int>(surface.width), sh = static_cast<int>(surface.height);
    if (x == 0 && y == 0 && width == sw && height == sh) {
        _frame = {};
        return true;
    }
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > sw || y + height > sh) {
        _frame = {};
        return false;
    }
    _frame = {x, y, width, height};
    return true;
}

GLContext::Origin SdlGLContext::frameOrigin() const {
    if (!framed()) return {};
    const int sh = static_cast<int>(surfaceSize().height);
    return {_frame.x, sh - _frame.y - _frame.height};
}

Size SdlGLContext::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// SDL draws a window's context through EGL on some platforms and GLX on
// others; EGL's own functions are looked up only in an EGL already loaded,
// so a GLX window answers "not kept" and swaps without damage. Its
// constants are EGL's public ones.
struct SdlGLContext::SwapMemory {
    using GetDisplay = void* (*)();
    using GetSurface = void* (*)(int);
    using QueryString = const char* (*)(void*, int);
    using QuerySurface = unsigned (*)(void*, void*, int, int*);
    using SurfaceAttrib = unsigned (*)(void*, void*, int, int);
    using GetProc = void* (*)(const char*);
    using SwapWithDamage = unsigned (*)(void*, void*, const int*, int);
    static constexpr int kDraw = 0x3059, kExtensions = 0x3055, kSwapBehavior = 0x3093, kPreserved = 0x3094,
                         kBufferAge = 0x313D;
    enum class Kind { None, Age, Preserved } kind = Kind::None;
    void* display = nullptr;
    void* surface = nullptr;
    QuerySurface querySurface = nullptr;
    SwapWithDamage swapWithDamage = nullptr;

    SwapMemory() {
        void* egl = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
        if (!egl) return;
        auto getDisplay = reinterpret_cast<GetDisplay>(dlsym(egl, "eglGetCurrentDisplay"));
        auto getSurface = reinterpret_cast<GetSurface>(dlsym(egl, "eglGetCurrentSurface"));
        auto queryString = reinterpret_cast<QueryString>(dlsym(egl, "eglQueryString"));
        auto surfaceAttrib = reinterpret_cast<SurfaceAttrib>(dlsym(egl, "eglSurfaceAttrib"));
        auto getProc = reinterpret_cast<GetProc>(dlsym(egl, "eglGetProcAddress"));
        querySurface = reinterpret_cast<QuerySurface>(dlsym(egl, "eglQuerySurface"));
        dlclose(egl);  // SDL holds it
        if (!getDisplay || !getSurface || !queryString || !surfaceAttrib || !querySurface) return;
        display = getDisplay();
        surface = getSurface(kDraw);
        if (!display || !surface) return;
        const char* list = queryString(display, kExtensions);
        const std::string extensions = std::string(" ").append(list ? list : "").append(" ");
        auto has = [&](const char* name) { return extensions.find(std::string(" ") + name + " ") != std::string::npos; };
        if (has("EGL_EXT_buffer_age"))
            kind = Kind::Age;
        else if (surfaceAttrib(display, surface, kSwapBehavior, kPreserved))
            kind = Kind::Preserved;
        if (getProc && has("EGL_KHR_swap_buffers_with_damage"))
            swapWithDamage = reinterpret_cast<SwapWithDamage>(getProc("eglSwapBuffersWithDamageKHR"));
        else if (getProc && has("EGL_EXT_swap_buffers_with_damage"))
            swapWithDamage = reinterpret_cast<SwapWithDamage>(getProc("eglSwapBuffersWithDamageEXT"));
    }
    int age() const {
        int age = 0;
        if (kind == Kind::Preserved) return 1;
        if (kind == Kind::Age && querySurface(display, surface, kBufferAge, &age)) return std::max(0, age);
        return 0;
    }
    // False when the swap could not be made so (the caller swaps as usual).
    bool swap(const std::vector<PixelBox>& boxes) const {
        if (!swapWithDamage || boxes.empty()) return false;
        std::vector<int> rects;  // x, y, width, height from the bottom-left
        rects.reserve(boxes.size() * 4);
        for (const PixelBox& b : boxes) rects.insert(rects.end(), {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
        return swapWithDamage(display, surface, rects.data(), static_cast<int>(boxes.size())) != 0;
    }
};

int SdlGLContext::pixelsAge() {
    const Size surface = surfaceSize();
    const bool resized = !(surface == _ageSurface) || !(_frame == _ageFrame);
    _ageSurface = surface;
    _ageFrame = _frame;
    if (_offscreen) return _ledger.frameBegins(SwapLedger::Memory::Preserved, 1, resized);
    if (!_swapMemory) {
        if (!makeCurrent()) return 0;
        _swapMemory = std::make_shared<SwapMemory>();
        const char* how[] = {"not kept by the window", "kept, of an age its surface tells",
                             "kept: its surface preserves them"};
        log("GL: the window's pixels between frames are %s; its swaps show %s", how[int(_swapMemory->kind)],
            _swapMemory->swapWithDamage ? "only what changed" : "all of it");
    }
    const auto memory = _swapMemory->kind == SwapMemory::Kind::Age         ? SwapLedger::Memory::Age
                        : _swapMemory->kind == SwapMemory::Kind::Preserved ? SwapLedger::Memory::Preserved
                                                                           : SwapLedger::Memory::None;
    return _ledger.frameBegins(memory, memory == SwapLedger::Memory::Age ? _swapMemory->age() : 0, resized);
}

bool SdlGLContext::frameChanged(const FrameChange& change) { return _ledger.frameChanged(change); }

void SdlGLContext::swapBuffers() {
    const FrameChange change = _ledger.swapDue();
    if (_offscreen) {
        _ledger.swapped();
        return;
    }
    if (change.kind == FrameChange::Kind::Nothing) {
        ++_presents.leftOut;  // the window shows the frame already
        return;
    }
    const bool damaged = change.kind == FrameChange::Kind::Boxes && _swapMemory && _swapMemory->swap(change.boxes);
    if (!damaged) SDL_GL_SwapWindow(_window);
    ++_presents.swapped;
    if (damaged) ++_presents.withDamage;
    _ledger.swapped();
}

std::string SdlGLContext::displayProblem() {
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) return "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    std::string text = "no display answers at";
    if (x11 && *x11) text += std::string(" DISPLAY=") + x11;
    if (wayland && *wayland) text += std::string(" WAYLAND_DISPLAY=") + wayland;
    return text;
}

bool SdlGLContext::hasDisplay(std::string* problem) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        setError(problem, displayProblem() + " (" + SDL_GetError() + ")");
        return false;
    }
    if (windowlessDriver()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        setError(problem, displayProblem());
        return false;
    }
    // Kept started for the window that follows: a display server that resets
    // when its last client leaves (a bare X server, Xvfb) refuses the next
    // connection for a moment, and SDL would fall back to a windowless driver.
    return true;
}

// Usable bounds of 1920 x 1050 give 945 / 4 = 236 units by height and 1728 / 3 = 576 by width; the
// smaller wins, so the window is 708 x 944. The defaults are written first, so every early way out
// leaves valid sizes.
void SdlGLContext::defaultWindowSize(int& width, int& height) {
    width = 768;
    height = 1024;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_Rect bounds{};
    // Falls back to the whole desktop mode when the usable area is unknown or empty.
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 || bounds.h <= 0) {
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) bounds = {0, 0, mode.w, mode.h};
    }
    if (bounds.w > 0 && bounds.h > 0) {
        // Multiples of 3 x 4 keep the ratio exact.
        const int unitsHigh = static_cast<int>(bounds.h * 0.9) / 4;
        const int unitsWide = static_cast<int>(bounds.w * 0.9) / 3;
        const int units = std::max(1, std::min(unitsHigh, unitsWide));
        width = units * 3;
        height = units * 4;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<Renderer> createOffscreenGLRenderer(int width, int height, std::string* error) {
    SdlContextOptions options;
    options.offscreen = true;
    options.width = width;
    options.height = height;
    auto context = SdlGLContext::create(options, error);
    if (!context) return nullptr;
    const Size drawable = context->drawableSize();
    // A different size is only logged; the renderer is still created on the surface SDL gave.
    if (static_cast<int>(drawable.width) != width || static_cast<int>(drawable.height) != height)
        log("GL: offscreen surface is %d x %d, not %d x %d", static_cast<int>(drawable.width),
            static_cast<int>(drawable.height), width, height);
    return createGLRenderer(std::move(context), error);
}

}  // namespace engine
