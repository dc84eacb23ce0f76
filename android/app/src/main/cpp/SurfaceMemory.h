// SurfaceMemory: what the phone's EGL window surface says of its pixels
// after a swap: their age (EGL_EXT_buffer_age) or that it preserves them.
// Looked up in the EGL the platform has loaded, on the GL thread with the
// surface current; without it (or on a host build) the pixels are not kept.
#pragma once

#include "engine/render/gl/SwapLedger.h"

namespace engine::androidhost {

class SurfaceMemory {
public:
    SurfaceMemory();  // asks the current surface
    SwapLedger::Memory memory() const { return _memory; }
    // Asked first each frame: whether the current surface is another than
    // the last frame's (the platform makes a new one after a pause), whose
    // pixels are then of no frame drawn; a preserved swap is asked of it anew.
    bool surfaceChanged();
    // The current buffer's age in swaps (0: unknown).
    int age() const;
    const char* describe() const;

private:
    using QuerySurface = unsigned (*)(void*, void*, int, int*);
    using GetSurface = void* (*)(int);
    SwapLedger::Memory _memory = SwapLedger::Memory::None;
    void* _display = nullptr;
    GetSurface _getSurface = nullptr;
    QuerySurface _querySurface = nullptr;
    using SurfaceAttrib = unsigned (*)(void*, void*, int, int);
    SurfaceAttrib _surfaceAttrib = nullptr;
    void* _surface = nullptr;  // the last frame's
};

}  // namespace engine::androidhost
