package com.velmora.game;

import android.content.ContentProvider;
import android.content.ContentValues;
import android.content.Context;
import android.database.Cursor;
import android.database.MatrixCursor;
import android.net.Uri;
import android.os.ParcelFileDescriptor;
import android.provider.OpenableColumns;

import java.io.File;
import java.io.FileNotFoundException;
import java.util.List;

/**
 * Serves the pictures the player shares, read-only, by content URI
 * (content://PACKAGE.pictures/NAME.png). Not exported: an app reads a
 * picture only with the permission the share intent grants for its URI.
 * Only copies made for sharing, in the cache's "shared" folder, are served.
 */
public final class SharedPictureProvider extends ContentProvider {
    private static final String FOLDER = "shared";

    /** "NAME.png" from "/NAME.png" or "NAME.png"; null for anything else. */
    static String pictureName(String name) {
        if (name == null) return null;
        String base = name.startsWith("/") ? name.substring(1) : name;
        if (!base.matches("[A-Za-z0-9_-][A-Za-z0-9_.-]{0,120}\\.png")) return null;
        return base;
    }

    static File sharedFile(Context context, String pictureName) {
        File folder = new File(context.getCacheDir(), FOLDER);
        if (!folder.isDirectory() && !folder.mkdirs()) return null;
        return new File(folder, pictureName);
    }

    static Uri uriFor(Context context, String pictureName) {
        return new Uri.Builder().scheme("content").authority(context.getPackageName() + ".pictures")
                .appendPath(pictureName).build();
    }

    private File fileFor(Uri uri) throws FileNotFoundException {
        List<String> segments = uri.getPathSegments();
        String name = segments.size() == 1 ? pictureName(segments.get(0)) : null;
        Context context = getContext();
        if (name == null || context == null) throw new FileNotFoundException("no such picture");
        File file = new File(new File(context.getCacheDir(), FOLDER), name);
        if (!file.isFile()) throw new FileNotFoundException("no such picture");
        return file;
    }

    @Override
    public boolean onCreate() {
        return true;
    }

    @Override
    public ParcelFileDescriptor openFile(Uri uri, String mode) throws FileNotFoundException {
        if (!"r".equals(mode)) throw new FileNotFoundException("read-only");
        return ParcelFileDescriptor.open(fileFor(uri), ParcelFileDescriptor.MODE_READ_ONLY);
    }

    @Override
    public Cursor query(Uri uri, String[] projection, String selection, String[] selectionArgs, String sortOrder) {
        File file;
        try {
            file = fileFor(uri);
        } catch (FileNotFoundException e) {
            return null;
        }
        String[] columns = projection != null ? projection
                : new String[] {OpenableColumns.DISPLAY_NAME, OpenableColumns.SIZE};
        Object[] row = new Object[columns.length];
        for (int i = 0; i < columns.length; ++i) {
            if (OpenableColumns.DISPLAY_NAME.equals(columns[i])) row[i] = file.getName();
            else if (OpenableColumns.SIZE.equals(columns[i])) row[i] = file.length();
        }
        MatrixCursor cursor = new MatrixCursor(columns, 1);
        cursor.addRow(row);
        return cursor;
    }

    @Override
    public String getType(Uri uri) {
        return "image/png";
    }

    @Override
    public Uri insert(Uri uri, ContentValues values) {
        return null;
    }

    @Override
    public int delete(Uri uri, String selection, String[] selectionArgs) {
        return 0;
    }

    @Override
    public int update(Uri uri, ContentValues values, String selection, String[] selectionArgs) {
        return 0;
    }
}
