package com.velmora.game;

import android.opengl.GLSurfaceView;
import android.util.Log;

import javax.microedition.khronos.egl.EGL10;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.egl.EGLDisplay;

/**
 * Picks the surface format the application asked for (red, green, blue,
 * alpha, depth, stencil bits). A device without it gets the closest one it
 * has rather than a crash: exact colour first, then the first offered.
 */
final class ConfigChooser implements GLSurfaceView.EGLConfigChooser {
    private static final int EGL_OPENGL_ES2_BIT = 4;
    private final int[] mWanted;

    ConfigChooser(int[] attributes) {
        mWanted = attributes != null && attributes.length == 6 ? attributes.clone() : new int[] {8, 8, 8, 8, 24, 8};
    }

    @Override
    public EGLConfig chooseConfig(EGL10 egl, EGLDisplay display) {
        EGLConfig config = choose(egl, display, mWanted[4], mWanted[5]);
        if (config == null) config = choose(egl, display, 16, mWanted[5]);
        if (config == null) config = choose(egl, display, 16, 0);
        if (config == null) throw new IllegalStateException("no OpenGL ES 2 surface format on this device");
        return config;
    }

    private EGLConfig choose(EGL10 egl, EGLDisplay display, int depth, int stencil) {
        int[] request = {
            EGL10.EGL_RED_SIZE, mWanted[0], EGL10.EGL_GREEN_SIZE, mWanted[1], EGL10.EGL_BLUE_SIZE, mWanted[2],
            EGL10.EGL_ALPHA_SIZE, mWanted[3], EGL10.EGL_DEPTH_SIZE, depth, EGL10.EGL_STENCIL_SIZE, stencil,
            EGL10.EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL10.EGL_NONE
        };
        int[] count = new int[1];
        if (!egl.eglChooseConfig(display, request, null, 0, count) || count[0] <= 0) return null;
        EGLConfig[] configs = new EGLConfig[count[0]];
        if (!egl.eglChooseConfig(display, request, configs, configs.length, count)) return null;
        int[] value = new int[1];
        for (EGLConfig c : configs) {
            if (c != null && size(egl, display, c, EGL10.EGL_RED_SIZE, value) == mWanted[0]
                    && size(egl, display, c, EGL10.EGL_GREEN_SIZE, value) == mWanted[1]
                    && size(egl, display, c, EGL10.EGL_BLUE_SIZE, value) == mWanted[2]
                    && size(egl, display, c, EGL10.EGL_ALPHA_SIZE, value) == mWanted[3]) {
                return c;
            }
        }
        Log.w(AppActivity.TAG, "no exact surface format; using the closest offered");
        return configs[0];
    }

    private static int size(EGL10 egl, EGLDisplay display, EGLConfig config, int attribute, int[] value) {
        return egl.eglGetConfigAttrib(display, config, attribute, value) ? value[0] : -1;
    }
}
