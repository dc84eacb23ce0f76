package com.velmora.game;

import java.util.ArrayList;
import java.util.List;

/** What the stand-in host classes were called with, in order. */
public final class HostCalls {
    private static final List<String> CALLS = new ArrayList<>();

    private HostCalls() {}

    static synchronized void add(String call) {
        CALLS.add(call);
    }

    public static synchronized List<String> take() {
        List<String> out = new ArrayList<>(CALLS);
        CALLS.clear();
        return out;
    }
}
