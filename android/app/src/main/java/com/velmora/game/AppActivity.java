package com.velmora.game;

import android.app.Activity;
import android.app.AlertDialog;
import android.content.ActivityNotFoundException;
import android.content.ClipData;
import android.content.Intent;
import android.net.Uri;
import android.opengl.GLSurfaceView;
import android.os.Bundle;
import android.util.Log;
import android.view.KeyEvent;
import android.view.MotionEvent;
import android.view.View;
import android.view.WindowManager;

import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * Hosts the game: a GL surface whose thread runs the engine, the lifecycle,
 * touches and the back key forwarded to it, and the static methods the
 * native game calls (each returns at once; the work is posted to the UI
 * thread or a worker, and does nothing when no activity is showing).
 */
public class AppActivity extends Activity {
    static final String TAG = "host";
    /** The engine's key code for the back key. */
    static final int ENGINE_KEY_BACK = 6;

    private static volatile AppActivity sCurrent;

    private GLSurfaceView mView;
    private boolean mEnding;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        sCurrent = this;
        getWindow().addFlags(WindowManager.LayoutParams.FLAG_KEEP_SCREEN_ON);
        if (!NativeBridge.load()) {
            Log.e(TAG, "the native library is missing");
            finish();
            return;
        }
        AudioPlayer.start();
        AssetInstaller assets = new AssetInstaller(this);
        String hostPackage = AppActivity.class.getName();
        hostPackage = hostPackage.substring(0, hostPackage.lastIndexOf('.') + 1).replace('.', '/');
        NativeBridge.init(getFilesDir().getAbsolutePath() + "/", assets.targetDir().getAbsolutePath() + "/",
                hostPackage, AppActivity.class.getClassLoader());

        mView = new GLSurfaceView(this);
        mView.setEGLContextClientVersion(2);
        mView.setEGLConfigChooser(new ConfigChooser(NativeBridge.contextAttributes()));
        mView.setPreserveEGLContextOnPause(true);
        mView.setRenderer(new GameRenderer(this, assets));
        mView.setRenderMode(GLSurfaceView.RENDERMODE_CONTINUOUSLY);
        setContentView(mView);
    }

    @Override
    protected void onPause() {
        super.onPause();
        if (mView == null) return;
        // Queued before the GL thread stops, so the game hears it first.
        mView.queueEvent(new Runnable() {
            @Override
            public void run() {
                NativeBridge.pause();
            }
        });
        mView.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        if (mView == null) return;
        mView.onResume();
        mView.queueEvent(new Runnable() {
            @Override
            public void run() {
                NativeBridge.resume();
            }
        });
    }

    @Override
    protected void onDestroy() {
        if (sCurrent == this) sCurrent = null;
        if (isFinishing()) AudioPlayer.stop();
        super.onDestroy();
    }

    @Override
    public void onWindowFocusChanged(boolean hasFocus) {
        super.onWindowFocusChanged(hasFocus);
        if (hasFocus) {
            getWindow().getDecorView().setSystemUiVisibility(View.SYSTEM_UI_FLAG_IMMERSIVE_STICKY
                    | View.SYSTEM_UI_FLAG_FULLSCREEN | View.SYSTEM_UI_FLAG_HIDE_NAVIGATION
                    | View.SYSTEM_UI_FLAG_LAYOUT_STABLE | View.SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN
                    | View.SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION);
        }
    }

    /** Called on the GL thread when the game has ended its director. */
    void onGameEnded() {
        runOnUiThread(new Runnable() {
            @Override
            public void run() {
                if (mEnding) return;
                mEnding = true;
                finish();
            }
        });
    }

    @Override
    public boolean onTouchEvent(MotionEvent event) {
        if (mView == null) return false;
        final int action = event.getActionMasked();
        switch (action) {
            case MotionEvent.ACTION_DOWN:
            case MotionEvent.ACTION_POINTER_DOWN:
                queueTouch(NativeBridge.TOUCH_BEGAN, event, event.getActionIndex());
                break;
            case MotionEvent.ACTION_MOVE:
                for (int i = 0; i < event.getPointerCount(); ++i) queueTouch(NativeBridge.TOUCH_MOVED, event, i);
                break;
            case MotionEvent.ACTION_UP:
            case MotionEvent.ACTION_POINTER_UP:
                queueTouch(NativeBridge.TOUCH_ENDED, event, event.getActionIndex());
                break;
            case MotionEvent.ACTION_CANCEL:
                for (int i = 0; i < event.getPointerCount(); ++i) queueTouch(NativeBridge.TOUCH_CANCELLED, event, i);
                break;
            default:
                return super.onTouchEvent(event);
        }
        return true;
    }

    private void queueTouch(final int phase, MotionEvent event, int index) {
        final int id = event.getPointerId(index);
        final float x = event.getX(index);
        final float y = event.getY(index);
        mView.queueEvent(new Runnable() {
            @Override
            public void run() {
                NativeBridge.touch(phase, id, x, y);
            }
        });
    }

    @Override
    public boolean onKeyDown(int keyCode, KeyEvent event) {
        // The game decides what back means; the system must not finish us.
        if (keyCode == KeyEvent.KEYCODE_BACK) return true;
        return super.onKeyDown(keyCode, event);
    }

    @Override
    public boolean onKeyUp(int keyCode, KeyEvent event) {
        if (keyCode != KeyEvent.KEYCODE_BACK || mView == null) return super.onKeyUp(keyCode, event);
        mView.queueEvent(new Runnable() {
            @Override
            public void run() {
                NativeBridge.backKey();
            }
        });
        return true;
    }

    // --- methods the native game calls (static void; looked up by name) ---

    /** Opens the maker's catalogue of other apps. */
    public static void OpenUrl() {
        final AppActivity a = sCurrent;
        if (a == null) return;
        a.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                a.openAddress(a.getString(R.string.catalogue_url));
            }
        });
    }

    /** Shows the promotional picture over the game. */
    public static void showWebServiceImage() {
        final AppActivity a = sCurrent;
        if (a == null) return;
        a.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                PromoImage.show(a, a.getString(R.string.promo_image_url));
            }
        });
    }

    /** Shares the picture saved as name ("/file.png") in the writable directory. */
    public static void callShare(final String name) {
        final AppActivity a = sCurrent;
        if (a == null) return;
        new Thread(new Runnable() {
            @Override
            public void run() {
                a.sharePicture(name);
            }
        }, "share").start();
    }

    /** The native message box. */
    public static void showMessageBox(final String message, final String title) {
        final AppActivity a = sCurrent;
        if (a == null) return;
        a.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                if (a.isFinishing()) return;
                new AlertDialog.Builder(a).setTitle(title).setMessage(message)
                        .setPositiveButton(android.R.string.ok, null).show();
            }
        });
    }

    /** The app-review prompt: the app's store page, each time the game asks. */
    public static void showReviewPrompt(boolean force) {
        final AppActivity a = sCurrent;
        if (a == null) return;
        a.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                String pkg = a.getPackageName();
                if (!a.openAddress(a.getString(R.string.review_store_uri, pkg))) {
                    a.openAddress(a.getString(R.string.review_web_url, pkg));
                }
            }
        });
    }

    // --- their work ---

    /** Opens an address with whatever handles it; false when nothing does. */
    boolean openAddress(String address) {
        if (address == null || address.isEmpty()) return false;
        try {
            startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(address)));
            return true;
        } catch (ActivityNotFoundException e) {
            Log.w(TAG, "nothing opens " + address);
            return false;
        }
    }

    /** Runs on a worker thread: copies the picture where the provider serves it, then shows the share sheet. */
    void sharePicture(String name) {
        final String file = SharedPictureProvider.pictureName(name);
        if (file == null) {
            Log.w(TAG, "not a picture name: " + name);
            return;
        }
        File source = new File(getFilesDir(), file);
        File target = SharedPictureProvider.sharedFile(this, file);
        if (target == null || !copy(source, target)) {
            Log.w(TAG, "cannot share " + source);
            return;
        }
        final Uri uri = SharedPictureProvider.uriFor(this, file);
        runOnUiThread(new Runnable() {
            @Override
            public void run() {
                Intent send = new Intent(Intent.ACTION_SEND);
                send.setType("image/png");
                send.putExtra(Intent.EXTRA_STREAM, uri);
                send.setClipData(ClipData.newRawUri("", uri));
                send.addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
                try {
                    startActivity(Intent.createChooser(send, getString(R.string.share_title)));
                } catch (ActivityNotFoundException e) {
                    Log.w(TAG, "no app can share a picture");
                }
            }
        });
    }

    private static boolean copy(File from, File to) {
        File temp = new File(to.getPath() + ".part");
        try (InputStream in = new FileInputStream(from); OutputStream out = new FileOutputStream(temp)) {
            byte[] buffer = new byte[64 * 1024];
            int n;
            while ((n = in.read(buffer)) > 0) out.write(buffer, 0, n);
        } catch (IOException e) {
            Log.w(TAG, "copy failed: " + e.getMessage());
            if (!temp.delete()) Log.w(TAG, "cannot remove " + temp);
            return false;
        }
        return temp.renameTo(to);
    }
}
