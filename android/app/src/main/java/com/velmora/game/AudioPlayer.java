package com.velmora.game;

import android.media.AudioAttributes;
import android.media.MediaPlayer;
import android.media.SoundPool;
import android.util.Log;

import java.io.IOException;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Music and sound effects for the engine's audio back-end, called through
 * JNI on the GL thread with full paths of files on disk. The platform's
 * players decode MP3 themselves. A file that cannot be played is logged and
 * skipped. Does nothing between stop() and start().
 */
final class AudioPlayer {
    private static final int MAX_STREAMS = 8;

    private static boolean sStarted;
    private static MediaPlayer sMusic;
    private static float sMusicVolume = 1f;
    private static boolean sPaused;
    private static SoundPool sEffects;
    private static final Map<String, Integer> sSounds = new HashMap<>();
    private static final Map<Integer, List<float[]>> sWaiting = new HashMap<>();
    private static final List<Integer> sStreams = new ArrayList<>();

    private AudioPlayer() {}

    private static AudioAttributes attributes(int contentType) {
        return new AudioAttributes.Builder().setUsage(AudioAttributes.USAGE_GAME).setContentType(contentType).build();
    }

    static synchronized void start() {
        if (sStarted) return;
        sStarted = true;
        sEffects = new SoundPool.Builder().setMaxStreams(MAX_STREAMS)
                .setAudioAttributes(attributes(AudioAttributes.CONTENT_TYPE_SONIFICATION)).build();
        sEffects.setOnLoadCompleteListener(new SoundPool.OnLoadCompleteListener() {
            @Override
            public void onLoadComplete(SoundPool pool, int sampleId, int status) {
                loaded(pool, sampleId, status);
            }
        });
    }

    static synchronized void stop() {
        if (!sStarted) return;
        sStarted = false;
        stopMusic();
        sEffects.release();
        sEffects = null;
        sSounds.clear();
        sWaiting.clear();
        sStreams.clear();
    }

    // --- called from native code ---

    static synchronized void playMusic(String path, boolean loop) {
        if (!sStarted) return;
        stopMusic();
        MediaPlayer player = new MediaPlayer();
        try {
            player.setAudioAttributes(attributes(AudioAttributes.CONTENT_TYPE_MUSIC));
            player.setDataSource(path);
            player.setLooping(loop);
            player.prepare();
            player.setVolume(sMusicVolume, sMusicVolume);
            if (!sPaused) player.start();
            sMusic = player;
        } catch (IOException | IllegalStateException | IllegalArgumentException e) {
            Log.w(AppActivity.TAG, "cannot play " + path + ": " + e.getMessage());
            player.release();
        }
    }

    static synchronized void stopMusic() {
        if (sMusic == null) return;
        try {
            sMusic.stop();
        } catch (IllegalStateException e) {
            Log.w(AppActivity.TAG, "music was not playing");
        }
        sMusic.release();
        sMusic = null;
    }

    static synchronized void setMusicVolume(float volume) {
        sMusicVolume = Math.max(0f, Math.min(1f, volume));
        if (sMusic != null) sMusic.setVolume(sMusicVolume, sMusicVolume);
    }

    /** pitch 0.5 to 2 (the platform's range), pan -1 (left) to 1 (right), gain 0 to 1. */
    static synchronized void playEffect(String path, boolean loop, float pitch, float pan, float gain) {
        if (!sStarted) return;
        float g = Math.max(0f, Math.min(1f, gain));
        float p = Math.max(-1f, Math.min(1f, pan));
        float[] request = {g * (p > 0 ? 1f - p : 1f), g * (p < 0 ? 1f + p : 1f), loop ? -1f : 0f,
                           Math.max(0.5f, Math.min(2f, pitch))};
        Integer sound = sSounds.get(path);
        if (sound == null) {
            int id = sEffects.load(path, 1);
            if (id == 0) {
                Log.w(AppActivity.TAG, "cannot load " + path);
                return;
            }
            sound = id;
            sSounds.put(path, sound);
            sWaiting.put(sound, new ArrayList<float[]>());
        }
        List<float[]> waiting = sWaiting.get(sound);
        if (waiting != null) {
            waiting.add(request);  // played when loading is done
        } else {
            play(sound, request);
        }
    }

    static synchronized void stopAllEffects() {
        if (!sStarted) return;
        for (int stream : sStreams) sEffects.stop(stream);
        sStreams.clear();
        for (List<float[]> waiting : sWaiting.values()) waiting.clear();
    }

    static synchronized void pauseAll() {
        sPaused = true;
        if (sMusic != null && sMusic.isPlaying()) sMusic.pause();
        if (sEffects != null) sEffects.autoPause();
    }

    static synchronized void resumeAll() {
        sPaused = false;
        if (sMusic != null) sMusic.start();
        if (sEffects != null) sEffects.autoResume();
    }

    // --- internals ---

    private static synchronized void loaded(SoundPool pool, int sound, int status) {
        if (pool != sEffects) return;
        List<float[]> waiting = sWaiting.remove(sound);
        if (status != 0) {
            Log.w(AppActivity.TAG, "a sound effect could not be decoded");
            return;
        }
        if (waiting != null) {
            for (float[] request : waiting) play(sound, request);
        }
    }

    private static void play(int sound, float[] request) {
        int stream = sEffects.play(sound, request[0], request[1], 1, (int) request[2], request[3]);
        if (stream == 0) return;
        sStreams.add(stream);
        if (sStreams.size() > 4 * MAX_STREAMS) sStreams.remove(0);  // long finished; the pool reuses slots
    }
}
