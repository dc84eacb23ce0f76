package com.velmora.game;

import android.opengl.GLSurfaceView;

import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/** The GL thread's callbacks, handed to the engine. The data files are put in place here, off the UI thread. */
final class GameRenderer implements GLSurfaceView.Renderer {
    private final AppActivity mActivity;
    private final AssetInstaller mAssets;
    private boolean mEnded;

    GameRenderer(AppActivity activity, AssetInstaller assets) {
        mActivity = activity;
        mAssets = assets;
    }

    @Override
    public void onSurfaceCreated(GL10 unused, EGLConfig config) {
        mAssets.installIfNeeded();
        NativeBridge.surfaceCreated();
    }

    @Override
    public void onSurfaceChanged(GL10 unused, int width, int height) {
        NativeBridge.surfaceChanged(width, height);
    }

    @Override
    public void onDrawFrame(GL10 unused) {
        if (mEnded) return;
        if (!NativeBridge.drawFrame()) {
            mEnded = true;
            mActivity.onGameEnded();
        }
    }
}
