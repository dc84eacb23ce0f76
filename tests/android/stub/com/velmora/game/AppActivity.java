package com.velmora.game;

/**
 * Stand-in for the activity: the static methods the native side calls, with
 * the activity's names and signatures, recording their arguments; and a few
 * that must not be reachable as host calls.
 */
public class AppActivity {
    public static void OpenUrl() {
        HostCalls.add("OpenUrl()");
    }

    public static void showWebServiceImage() {
        HostCalls.add("showWebServiceImage()");
    }

    public static void callShare(String name) {
        HostCalls.add("callShare(" + name + ")");
    }

    public static void showMessageBox(String message, String title) {
        HostCalls.add("showMessageBox(" + message + "," + title + ")");
    }

    public static void showReviewPrompt(boolean force) {
        HostCalls.add("showReviewPrompt(" + force + ")");
    }

    // --- not host calls ---

    public void instanceOnly() {
        HostCalls.add("instanceOnly()");
    }

    public static void takesNumber(int n) {
        HostCalls.add("takesNumber(" + n + ")");
    }

    public static void fails() {
        HostCalls.add("fails()");
        throw new IllegalStateException("the host failed");
    }
}
