/*
 * Resolves EGL's entry points at run time and settles in the constructor which way, if either, old
 * pixels survive a swap. That choice, _memory, gates the other calls: None means the function
 * pointers may be null, so surfaceChanged() and age() return before using them. age() queries the
 * surface that surfaceChanged() last stored, hence the order within a frame.
 */
#include "SurfaceMemory.h"

#include <dlfcn.h>

#include <string>

namespace engine::androidhost {

namespace {
// EGL's public constants.
constexpr int kDraw = 0x3059, kExtensions = 0x3055, kSwapBehavior = 0x3093, kPreserved = 0x3094,
              kBufferAge = 0x313D;
}  // namespace

SurfaceMemory::SurfaceMemory() {
    // RTLD_NOLOAD yields a handle only if the library is already in the process; otherwise _memory
    // stays None.
    void* egl = dlopen("libEGL.so", RTLD_LAZY | RTLD_NOLOAD);
    if (!egl) return;
    using GetDisplay = void* (*)();
    using QueryString = const char* (*)(void*, int);
    auto getDisplay = reinterpret_cast<GetDisplay>(dlsym(egl, "eglGetCurrentDisplay"));
    _getSurface = reinterpret_cast<GetSurface>(dlsym(egl, "eglGetCurrentSurface"));
    auto queryString = reinterpret_cast<QueryString>(dlsym(egl, "eglQueryString"));
    _surfaceAttrib = reinterpret_cast<SurfaceAttrib>(dlsym(egl, "eglSurfaceAttrib"));
    _querySurface = reinterpret_cast<QuerySurface>(dlsym(egl, "eglQuerySurface"));
    dlclose(egl);  // the platform holds it
    if (!getDisplay || !_getSurface || !queryString || !_surfaceAttrib || !_querySurface) return;
    _display = getDisplay();
    _surface = _getSurface(kDraw);
    if (!_display || !_surface) return;
    const char* list = queryString(_display, kExtensions);
    // Padding both ends lets a whole name match even first or last in the list, while
    // "EGL_EXT_buffer_age2" would not.
    const std::string extensions = std::string(" ").append(list ? list : "").append(" ");
    if (extensions.find(" EGL_EXT_buffer_age ") != std::string::npos)
        _memory = SwapLedger::Memory::Age;
    else if (_surfaceAttrib(_display, _surface, kSwapBehavior, kPreserved))  // needs a config that allows it
        _memory = SwapLedger::Memory::Preserved;
}

bool SurfaceMemory::surfaceChanged() {
    if (_memory == SwapLedger::Memory::None) return false;
    void* surface = _getSurface(kDraw);
    if (surface == _surface) return false;
    _surface = surface;
    // A null surface or a refused request drops to None for good, yet this call still reports the
    // change.
    if (_memory == SwapLedger::Memory::Preserved && !(surface && _surfaceAttrib(_display, surface, kSwapBehavior, kPreserved)))
        _memory = SwapLedger::Memory::None;
    return true;
}

int SurfaceMemory::age() const {
    int age = 0;
    // A failed query or missing surface gives 0, the same as unknown contents.
    if (_memory == SwapLedger::Memory::Age && _surface && _querySurface(_display, _surface, kBufferAge, &age))
        return age > 0 ? age : 0;
    return 0;
}

const char* SurfaceMemory::describe() const {
    switch (_memory) {
        case SwapLedger::Memory::Age: return "kept, of an age the surface tells";
        case SwapLedger::Memory::Preserved: return "kept: the surface preserves them";
        default: return "not kept by the surface";
    }
}

}  // namespace engine::androidhost
