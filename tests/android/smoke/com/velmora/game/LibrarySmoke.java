package com.velmora.game;

import java.util.Arrays;

/**
 * Loads the whole native library (built from the app's NDK build file for
 * this machine) through the real NativeBridge and walks it through a start:
 * init, the context attributes, a surface without GL (the renderer "none"),
 * frames, input, background and foreground. Usage: LibrarySmoke WRITABLE_DIR RESOURCE_DIR
 */
public final class LibrarySmoke {
    private static int passed, failed;

    private LibrarySmoke() {}

    private static void check(String name, boolean ok, Object detail) {
        if (ok) {
            ++passed;
            System.out.println("  ok    " + name);
        } else {
            ++failed;
            System.out.println("  FAIL  " + name + ": " + detail);
        }
    }

    public static void main(String[] args) throws Exception {
        check("the library loads and its entry points resolve", NativeBridge.load(), "System.loadLibrary failed");
        NativeBridge.init(args[0], args[1], "com/velmora/game/", LibrarySmoke.class.getClassLoader());
        int[] attributes = NativeBridge.contextAttributes();
        check("the application asks for RGBA8888, depth 24, stencil 8",
              Arrays.equals(attributes, new int[] {8, 8, 8, 8, 24, 8}), Arrays.toString(attributes));
        NativeBridge.surfaceChanged(1080, 1920);
        boolean running = true;
        for (int i = 0; i < 30 && running; ++i) {
            running = NativeBridge.drawFrame();
            if (i == 5) {
                NativeBridge.touch(NativeBridge.TOUCH_BEGAN, 0, 540f, 960f);
                NativeBridge.touch(NativeBridge.TOUCH_ENDED, 0, 540f, 960f);
            }
            if (i == 10) {
                NativeBridge.pause();
                NativeBridge.resume();
            }
            Thread.sleep(16);
        }
        check("the game runs frames after launch", running, "the director ended");
        // A second init is an activity made again: the game starts over.
        NativeBridge.init(args[0], args[1], "com/velmora/game/", LibrarySmoke.class.getClassLoader());
        NativeBridge.surfaceChanged(1080, 1920);
        check("a new activity starts a new game", NativeBridge.drawFrame(), "drawFrame returned false");
        System.out.println("library-smoke: " + passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
