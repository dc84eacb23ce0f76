/*
 * The factory brings SDL's audio up in steps and undoes the earlier ones when a later one fails.
 * The back-end it returns takes over that state and tears it down in its destructor. A
 * process-wide flag, set by the constructor and cleared at the end of the destructor, links the
 * two. Effects go through a cache of chunks that lives as long as the back-end, while music holds
 * a single stream that the next play replaces.
 */
#include "engine/platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Returned by reference so that the factory and the back-end share one flag. It has no lock, so
// create and destroy back-ends on one thread.
bool& mixerOwned() {
    static bool owned = false;
    return owned;
}

class SdlAudioBackend final : public AudioBackend {
public:
    SdlAudioBackend() { mixerOwned() = true; }

    // Playback halts first so that nothing being freed is still mixed, and chunks and music go
    // while the mixer is still open. The flag clears last, so the factory refuses a new back-end
    // until the old one is fully down.
    ~SdlAudioBackend() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [path, chunk] : _chunks)
            if (chunk) Mix_FreeChunk(chunk);
        if (_music) Mix_FreeMusic(_music);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mixerOwned() = false;
    }

    const char* name() const override { return "sdl_mixer"; }

    void playMusic(const std::string& fullPath, bool loop) override {
        // The old track is freed before the new one loads, so a failed load leaves silence, not
        // the previous music.
        stopMusic();
        _music = Mix_LoadMUS(fullPath.c_str());
        if (!_music) {
            reportOnce(fullPath, "cannot load music");
            return;
        }
        if (Mix_PlayMusic(_music, loop ? -1 : 0) != 0) log("audio: cannot play %s: %s", fullPath.c_str(), Mix_GetError());
    }

    void stopMusic() override {
        Mix_HaltMusic();
        if (_music) Mix_FreeMusic(_music);
        _music = nullptr;
    }

    void setMusicVolume(float volume) override {
        // The clamp also matters because SDL_mixer takes a negative volume as a query and sets
        // nothing. With a maximum of 128, a volume of 0.5 gives 64.
        Mix_VolumeMusic(static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    }

    unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override {
        Mix_Chunk* chunk = effect(fullPath);
        if (!chunk) return 0;
        const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) {
            if (!_busyReported) log("audio: every mixer channel is busy; effect %s dropped", fullPath.c_str());
            _busyReported = true;
            return 0;
        }
        // Volume belongs to the channel and outlasts the effect that set it, so every play sets it
        // again.
        Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
        // Balance: the far side fades out as the pan goes towards the near side.
        const float p = std::clamp(pan, -1.0f, 1.0f);
        // A pan of 0.5 gives left 255 * 0.5, rounded to 128, and right 255; a pan of -1 gives left
        // 255 and right 0.
        const auto left = static_cast<Uint8>(std::lround(255 * (p > 0 ? 1 - p : 1)));
        const auto right = static_cast<Uint8>(std::lround(255 * (p < 0 ? 1 + p : 1)));
        Mix_SetPanning(channel, left, right);  // 255, 255 removes the panning of a reused channel
        if (pitch != 1.0f && !_pitchReported) {
            log("audio: the mixer cannot change pitch; effects play at normal pitch");
            _pitchReported = true;
        }
        // Incremented before use, so the first id is 1 and 0 stays free to mean that nothing
        // plays.
        return ++_nextId;
    }

    void stopAllEffects() override { Mix_HaltChannel(-1); }

    void pauseAll() override {
        Mix_Pause(-1);
        Mix_PauseMusic();
    }

    void resumeAll() override {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }

private:
    Mix_Chunk* effect(const std::string& path) {
        auto it = _chunks.find(path);
        if (it != _chunks.end()) return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) reportOnce(path, "cannot load effect");
        _chunks.emplace(path, chunk);  // a failure is remembered too: no retry, no second log
        return chunk;
    }

    void reportOnce(const std::string& path, const char* what) {
        if (_reported.insert(path).second) log("audio: %s %s: %s", what, path.c_str(), Mix_GetError());
    }

    Mix_Music* _music = nullptr;
    std::map<std::string, Mix_Chunk*> _chunks;
    std::set<std::string> _reported;
    unsigned _nextId = 0;
    bool _pitchReported = false, _busyReported = false;
};

}  // namespace

std::unique_ptr<AudioBackend> createSdlAudioBackend(bool allowSilentDriver) {
    if (mixerOwned()) {
        log("audio: the mixer is already in use; no second back-end");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio device (%s); sound is off", SDL_GetError());
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    // Mixer set-up has not begun here, so only the subsystem needs undoing.
    if (!allowSilentDriver && driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0)) {
        log("audio: only the silent driver \"%s\" is available; sound is off", driver);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // A missing decoder is not fatal, since other formats can still play.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) log("audio: no MP3 decoder (%s); MP3 files will not play", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: cannot open the audio device (%s); sound is off", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // This caps the effects that sound together: with 16 playing, the next one is dropped.
    Mix_AllocateChannels(16);
    return std::make_unique<SdlAudioBackend>();
}

}  // namespace engine
