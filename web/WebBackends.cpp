#include "WebBackends.h"

#include "engine/base/Log.h"
#include "hosts/HostSettings.h"

// Implemented by web/library.js.
extern "C" {
void velmora_js_play_music(const char* path, int loop);
void velmora_js_stop_music();
void velmora_js_music_volume(float volume);
void velmora_js_play_effect(unsigned id, const char* path, int loop, float pitch, float pan, float gain);
void velmora_js_stop_effects();
void velmora_js_audio_pause(int paused);
void velmora_js_open_url(const char* url);
void velmora_js_share(const char* path, const char* name);
void velmora_js_overlay(const char* title, const char* message, int review);
}

namespace webhost {

void WebAudioBackend::playMusic(const std::string& fullPath, bool loop) { velmora_js_play_music(fullPath.c_str(), loop); }
void WebAudioBackend::stopMusic() { velmora_js_stop_music(); }
void WebAudioBackend::setMusicVolume(float volume) { velmora_js_music_volume(volume); }
unsigned WebAudioBackend::playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) {
    const unsigned id = ++_nextEffect;
    velmora_js_play_effect(id, fullPath.c_str(), loop, pitch, pan, gain);
    return id;
}
void WebAudioBackend::stopAllEffects() { velmora_js_stop_effects(); }
void WebAudioBackend::pauseAll() { velmora_js_audio_pause(1); }
void WebAudioBackend::resumeAll() { velmora_js_audio_pause(0); }

WebHostBackend::WebHostBackend(const std::string& settingsPath, std::string writableDir)
    : _writableDir(std::move(writableDir)) {
    _settings = ReadHostSettings(settingsPath);
}

bool WebHostBackend::callStaticVoid(const std::string&, const std::string& method, const std::string&,
                                    const std::vector<std::string>& args) {
    return hosts::DispatchHostCall(_settings, _writableDir, *this, method, args);
}

namespace {
bool isWebAddress(const std::string& address) {
    return address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
}
void openWebAddress(const char* call, const std::string& address) {
    if (!isWebAddress(address)) {
        engine::log("%s: %s is not a web address; nothing to show", call, address.c_str());
        return;
    }
    velmora_js_open_url(address.c_str());
}
}  // namespace

void WebHostBackend::openAddress(const std::string& address) { openWebAddress("OpenUrl", address); }
void WebHostBackend::showPicture(const std::string& address) { openWebAddress("showWebServiceImage", address); }
void WebHostBackend::share(const std::string& path, const std::string& name) {
    velmora_js_share(path.c_str(), name.c_str());
}

void WebDeviceBackend::showMessageBox(const std::string& message, const std::string& title) {
    velmora_js_overlay(title.c_str(), message.c_str(), 0);
}

void WebDeviceBackend::showReviewPrompt(bool) {
    velmora_js_overlay("Enjoying the game?", "Thank you for playing!", 1);
}

}  // namespace webhost
