package com.velmora.jnitest;

/** Native side: tests/android/jni/Probe.cpp over the real Android bridge. */
final class Probe {
    private Probe() {}

    static native void setHost(String packagePath, ClassLoader loader);

    static native boolean host(String cls, String method, String signature, String[] args);

    static native boolean hostWithBytes(String cls, String method, String signature, byte[] arg);

    static native boolean hostOnNewThread(String cls, String method, String signature, String[] args);

    static native void runBackends();

    static native String[] takeLog();
}
