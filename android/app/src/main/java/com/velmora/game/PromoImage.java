package com.velmora.game;

import android.app.Activity;
import android.app.Dialog;
import android.graphics.Bitmap;
import android.graphics.BitmapFactory;
import android.util.Log;
import android.view.View;
import android.view.Window;
import android.widget.ImageView;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.net.URL;

import javax.net.ssl.HttpsURLConnection;

/**
 * The promotional picture: fetched over HTTPS from the address in the app's
 * settings, decoded as a picture only (nothing fetched is run), bounded in
 * bytes and pixels, and shown in a dialog that a tap closes. One at a time.
 */
final class PromoImage {
    private static final int MAX_BYTES = 4 * 1024 * 1024;
    private static final int MAX_SIDE = 2048;
    private static final int TIMEOUT_MS = 10000;
    private static boolean sBusy;

    private PromoImage() {}

    /** UI thread. An empty or non-HTTPS address shows nothing. */
    static void show(final Activity activity, final String address) {
        if (sBusy || address == null || !address.startsWith("https://")) return;
        sBusy = true;
        new Thread(new Runnable() {
            @Override
            public void run() {
                final Bitmap picture = fetch(address);
                activity.runOnUiThread(new Runnable() {
                    @Override
                    public void run() {
                        present(activity, picture);
                    }
                });
            }
        }, "promo").start();
    }

    private static void present(Activity activity, Bitmap picture) {
        if (picture == null || activity.isFinishing()) {
            sBusy = false;
            return;
        }
        final Dialog dialog = new Dialog(activity);
        dialog.requestWindowFeature(Window.FEATURE_NO_TITLE);
        ImageView view = new ImageView(activity);
        view.setImageBitmap(picture);
        view.setAdjustViewBounds(true);
        view.setOnClickListener(new View.OnClickListener() {
            @Override
            public void onClick(View v) {
                dialog.dismiss();
            }
        });
        dialog.setContentView(view);
        dialog.setOnDismissListener(new android.content.DialogInterface.OnDismissListener() {
            @Override
            public void onDismiss(android.content.DialogInterface d) {
                sBusy = false;
            }
        });
        dialog.show();
    }

    private static Bitmap fetch(String address) {
        HttpsURLConnection connection = null;
        try {
            connection = (HttpsURLConnection) new URL(address).openConnection();
            connection.setConnectTimeout(TIMEOUT_MS);
            connection.setReadTimeout(TIMEOUT_MS);
            connection.setInstanceFollowRedirects(false);
            if (connection.getResponseCode() != 200) return null;
            byte[] data;
            try (InputStream in = connection.getInputStream()) {
                data = readBounded(in);
            }
            if (data == null) return null;
            BitmapFactory.Options bounds = new BitmapFactory.Options();
            bounds.inJustDecodeBounds = true;
            BitmapFactory.decodeByteArray(data, 0, data.length, bounds);
            if (bounds.outWidth <= 0 || bounds.outHeight <= 0) return null;
            BitmapFactory.Options options = new BitmapFactory.Options();
            options.inSampleSize = 1;
            while (bounds.outWidth / options.inSampleSize > MAX_SIDE || bounds.outHeight / options.inSampleSize > MAX_SIDE) {
                options.inSampleSize *= 2;
            }
            return BitmapFactory.decodeByteArray(data, 0, data.length, options);
        } catch (IOException | ClassCastException e) {
            Log.w(AppActivity.TAG, "no promotional picture: " + e.getMessage());
            return null;
        } finally {
            if (connection != null) connection.disconnect();
        }
    }

    private static byte[] readBounded(InputStream in) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] buffer = new byte[16 * 1024];
        int n;
        while ((n = in.read(buffer)) > 0) {
            if (out.size() + n > MAX_BYTES) return null;
            out.write(buffer, 0, n);
        }
        return out.toByteArray();
    }
}
