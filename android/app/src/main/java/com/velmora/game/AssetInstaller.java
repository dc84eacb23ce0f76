package com.velmora.game;

import android.content.Context;
import android.content.pm.PackageInfo;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.util.Log;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * The engine reads its data files from disk, so the APK's "game" assets are
 * copied once per installed version into a private folder. A marker file
 * written last tells a finished copy from an interrupted one, which is
 * redone; folders of older versions are removed.
 */
final class AssetInstaller {
    private static final String ROOT = "game";
    private static final String PREFIX = "resources-";
    private static final String DONE = ".complete";

    private final Context mContext;
    private final File mTarget;

    AssetInstaller(Context context) {
        mContext = context.getApplicationContext();
        mTarget = new File(context.getNoBackupFilesDir(), PREFIX + versionStamp(context));
    }

    File targetDir() {
        return mTarget;
    }

    /** Blocks until the files are there; runs on the GL thread before the game starts. */
    void installIfNeeded() {
        if (new File(mTarget, DONE).isFile()) return;
        File[] old = mTarget.getParentFile() != null ? mTarget.getParentFile().listFiles() : null;
        if (old != null) {
            for (File f : old) {
                if (f.getName().startsWith(PREFIX)) removeTree(f);
            }
        }
        long started = System.currentTimeMillis();
        try {
            copyTree(mContext.getAssets(), ROOT, mTarget);
            if (!new File(mTarget, DONE).createNewFile()) Log.w(AppActivity.TAG, "marker exists already");
            Log.i(AppActivity.TAG, "data files installed in " + (System.currentTimeMillis() - started) + " ms");
        } catch (IOException e) {
            // The game starts anyway; every missing file is logged by the engine.
            Log.e(AppActivity.TAG, "cannot install the data files: " + e.getMessage());
        }
    }

    private static String versionStamp(Context context) {
        try {
            PackageInfo info = context.getPackageManager().getPackageInfo(context.getPackageName(), 0);
            return info.getLongVersionCode() + "-" + info.lastUpdateTime;
        } catch (PackageManager.NameNotFoundException e) {
            return "0";
        }
    }

    private static void copyTree(AssetManager assets, String path, File target) throws IOException {
        String[] children = assets.list(path);
        if (children != null && children.length > 0) {
            if (!target.isDirectory() && !target.mkdirs()) throw new IOException("cannot create " + target);
            for (String child : children) copyTree(assets, path + "/" + child, new File(target, child));
            return;
        }
        try (InputStream in = assets.open(path); OutputStream out = new FileOutputStream(target)) {
            byte[] buffer = new byte[64 * 1024];
            int n;
            while ((n = in.read(buffer)) > 0) out.write(buffer, 0, n);
        }
    }

    private static void removeTree(File f) {
        File[] children = f.listFiles();
        if (children != null) {
            for (File c : children) removeTree(c);
        }
        if (!f.delete()) Log.w(AppActivity.TAG, "cannot remove " + f);
    }
}
