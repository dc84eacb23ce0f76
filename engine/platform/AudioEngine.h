// AudioEngine: background music and one-shot effects. Every call is recorded
// with its game time (for the state dump and tests) and passed to a back-end:
// SDL_mixer where there is an audio device, null otherwise. A missing sound
// file is logged once by the back-end and plays nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    virtual void playMusic(const std::string& fullPath, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAll() {}
    virtual void resumeAll() {}
};

class NullAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void setMusicVolume(float) override {}
    unsigned playEffect(const std::string&, bool, float, float, float) override { return ++_next; }
    void stopAllEffects() override {}

private:
    unsigned _next = 0;
};

struct AudioEvent {
    double t = 0;
    std::string call;  // playBackgroundMusic, stopBackgroundMusic, setBackgroundMusicVolume, playEffect, stopAllEffects
    std::string file;
    bool loop = false;
    float value = 0;   // volume
    float pitch = 1, pan = 0, gain = 1;
};

struct MusicState {
    std::string file;
    bool playing = false;
    bool loop = false;
    float volume = 1;
};

class FileUtils;

class AudioEngine {
public:
    AudioEngine(FileUtils& files, std::unique_ptr<AudioBackend> backend, std::function<double()> clock);
    ~AudioEngine();

    static AudioEngine* getInstance();

    // A second play of the file already playing does not restart it.
    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic();
    void setBackgroundMusicVolume(float volume);  // clamped to 0..1
    float getBackgroundMusicVolume() const { return _music.volume; }
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopAllEffects();
    void pauseAll();
    void resumeAll();

    const MusicState& music() const { return _music; }
    const std::vector<AudioEvent>& events() const { return _events; }
    AudioBackend& backend() { return *_backend; }

private:
    std::string resolve(const std::string& file);

    FileUtils& _files;
    std::unique_ptr<AudioBackend> _backend;
    std::function<double()> _clock;
    MusicState _music;
    std::vector<AudioEvent> _events;
    std::vector<std::string> _missingReported;
};

}  // namespace engine
