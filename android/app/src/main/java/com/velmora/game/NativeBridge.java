package com.velmora.game;

/**
 * The native library's entry points. Plain Java (no platform types) so the
 * desktop linkage test can load it. Everything but {@link #init} and
 * {@link #contextAttributes} runs on the GL thread, where the engine lives.
 */
final class NativeBridge {
    static final int TOUCH_BEGAN = 0;
    static final int TOUCH_MOVED = 1;
    static final int TOUCH_ENDED = 2;
    static final int TOUCH_CANCELLED = 3;

    private static boolean sLoaded;

    private NativeBridge() {}

    /** Loads the library once; false (and logged by the caller) when it is missing. */
    static synchronized boolean load() {
        if (!sLoaded) {
            try {
                System.loadLibrary("velmora");
                sLoaded = true;
            } catch (UnsatisfiedLinkError e) {
                return false;
            }
        }
        return true;
    }

    /**
     * The app-init entry: logs one line, creates the engine's services and the
     * application object. writableDir and resourceDir end with '/'.
     * hostPackage is the package of the host classes as a path ("a/b/"), and
     * hostLoader finds them from threads the VM started without app frames.
     */
    static native void init(String writableDir, String resourceDir, String hostPackage, ClassLoader hostLoader);

    /** Red, green, blue, alpha, depth and stencil bits the application asks for. */
    static native int[] contextAttributes();

    static native void surfaceCreated();

    static native void surfaceChanged(int width, int height);

    /** One frame; false once the game has ended itself. */
    static native boolean drawFrame();

    /** phase: one of TOUCH_*; x, y in view pixels, y down. */
    static native void touch(int phase, int pointerId, float x, float y);

    /** The back key was released. */
    static native void backKey();

    static native void pause();

    static native void resume();
}
