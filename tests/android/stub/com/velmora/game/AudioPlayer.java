package com.velmora.game;

/** Stand-in for the audio helper, recording what the audio back-end sends. */
final class AudioPlayer {
    private AudioPlayer() {}

    static void playMusic(String path, boolean loop) {
        HostCalls.add("playMusic(" + path + "," + loop + ")");
    }

    static void stopMusic() {
        HostCalls.add("stopMusic()");
    }

    static void setMusicVolume(float volume) {
        HostCalls.add("setMusicVolume(" + volume + ")");
    }

    static void playEffect(String path, boolean loop, float pitch, float pan, float gain) {
        HostCalls.add("playEffect(" + path + "," + loop + "," + pitch + "," + pan + "," + gain + ")");
    }

    static void stopAllEffects() {
        HostCalls.add("stopAllEffects()");
    }

    static void pauseAll() {
        HostCalls.add("pauseAll()");
    }

    static void resumeAll() {
        HostCalls.add("resumeAll()");
    }
}
