/*
 * Records play, stop and volume calls as timed events, then passes them to the back-end, with file
 * names resolved to full paths first. Recording comes before any check, so the events show what
 * was asked for, not what was heard. pauseAll and resumeAll go straight through unrecorded.
 */
#include "engine/platform/AudioEngine.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

// The clock may be empty; events then carry time 0.
AudioEngine::AudioEngine(FileUtils& files, std::unique_ptr<AudioBackend> backend, std::function<double()> clock)
    : _files(files), _backend(std::move(backend)), _clock(std::move(clock)) {}

AudioEngine::~AudioEngine() = default;

// Returns an empty string for a missing file and logs each missing name once, however often it is
// asked for.
std::string AudioEngine::resolve(const std::string& file) {
    std::string full = _files.fullPathForFilename(file);
    if (full.empty() && std::find(_missingReported.begin(), _missingReported.end(), file) == _missingReported.end()) {
        _missingReported.push_back(file);
        log("missing sound: %s", file.c_str());
    }
    return full;
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    AudioEvent e;
    e.t = _clock ? _clock() : 0;
    e.call = "playBackgroundMusic";
    e.file = file;
    e.loop = loop;
    _events.push_back(e);
    // Comes after the recording, so a repeated play still shows in the events. A different loop
    // value is ignored here.
    if (_music.playing && _music.file == file) return;  // already playing: not restarted
    _music.file = file;
    _music.playing = true;
    _music.loop = loop;
    const std::string full = resolve(file);
    if (!full.empty()) _backend->playMusic(full, loop);
    // Sent again after each start so that the new music takes the volume set earlier.
    _backend->setMusicVolume(_music.volume);
}

void AudioEngine::stopBackgroundMusic() {
    AudioEvent e;
    e.t = _clock ? _clock() : 0;
    e.call = "stopBackgroundMusic";
    _events.push_back(e);
    _music.playing = false;
    _backend->stopMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // Clamped before recording: a request for 1.5 is recorded, stored and sent as 1.
    volume = std::clamp(volume, 0.0f, 1.0f);
    AudioEvent e;
    e.t = _clock ? _clock() : 0;
    e.call = "setBackgroundMusicVolume";
    e.value = volume;
    _events.push_back(e);
    _music.volume = volume;
    _backend->setMusicVolume(volume);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    AudioEvent e;
    e.t = _clock ? _clock() : 0;
    e.call = "playEffect";
    e.file = file;
    e.loop = loop;
    e.pitch = pitch;
    e.pan = pan;
    e.gain = gain;
    _events.push_back(e);
    const std::string full = resolve(file);
    // 0 means nothing was played; the null back-end counts its ids from 1.
    return full.empty() ? 0 : _backend->playEffect(full, loop, pitch, pan, gain);
}

void AudioEngine::stopAllEffects() {
    AudioEvent e;
    e.t = _clock ? _clock() : 0;
    e.call = "stopAllEffects";
    _events.push_back(e);
    _backend->stopAllEffects();
}

void AudioEngine::pauseAll() { _backend->pauseAll(); }
void AudioEngine::resumeAll() { _backend->resumeAll(); }

}  // namespace engine
