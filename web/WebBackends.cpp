/*
 * Carries the engine's audio, host and device calls over to the page's script as C strings and
 * numbers. Host calls take a detour: the shared dispatch decides what a method means and calls
 * back into the hooks here. The script functions return nothing, so a failure on the page doesn't
 * show on this side.
 */
#include "WebBackends.h"

#include "engine/base/Log.h"
#include "hosts/HostSettings.h"

// Implemented by web/library.js.
extern "C" {
// C linkage keeps these names unmangled, so they must match the script library's exactly. The
// strings stay the caller's: text needed after the call has to be copied during it.
void velmora_js_play_music(const char* path, int loop);
void velmora_js_stop_music();
void velmora_js_music_volume(float volume);
void velmora_js_play_effect(unsigned id, const char* path, int loop, float pitch, float pan, float gain);
void velmora_js_stop_effects();
void velmora_js_audio_pause(int paused);
void velmora_js_open_url(const char* url);
void velmora_js_show_picture(const char* url);
void velmora_js_share(const char* path, const char* name);
void velmora_js_overlay(const char* title, const char* message, int review);
}

namespace webhost {

void WebAudioBackend::playMusic(const std::string& fullPath, bool loop) { velmora_js_play_music(fullPath.c_str(), loop); }
void WebAudioBackend::stopMusic() { velmora_js_stop_music(); }
void WebAudioBackend::setMusicVolume(float volume) { velmora_js_music_volume(volume); }
unsigned WebAudioBackend::playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) {
    // Numbered here because the script returns no id. Incrementing first makes the first effect 1,
    // the next 2; stopping all effects doesn't reset the count.
    const unsigned id = ++_nextEffect;
    velmora_js_play_effect(id, fullPath.c_str(), loop, pitch, pan, gain);
    return id;
}
void WebAudioBackend::stopAllEffects() { velmora_js_stop_effects(); }
void WebAudioBackend::pauseAll() { velmora_js_audio_pause(1); }
void WebAudioBackend::resumeAll() { velmora_js_audio_pause(0); }

WebHostBackend::WebHostBackend(const std::string& settingsPath, std::string writableDir)
    : _writableDir(std::move(writableDir)) {
    // Read once, so later changes to the file go unnoticed by this object.
    _settings = ReadHostSettings(settingsPath);
}

bool WebHostBackend::callStaticVoid(const std::string&, const std::string& method, const std::string&,
                                    const std::vector<std::string>& args) {
    // Class name and signature are ignored; the method name and arguments alone decide. Passing
    // *this works only inside the class, as the hooks are a private base.
    return hosts::DispatchHostCall(_settings, _writableDir, *this, method, args);
}

// The dispatch passes only configured web addresses. The catalogue opens as
// a page of its own; the promotion is a picture shown over the game.
void WebHostBackend::openAddress(const std::string& address) { velmora_js_open_url(address.c_str()); }
void WebHostBackend::showPicture(const std::string& address) { velmora_js_show_picture(address.c_str()); }
void WebHostBackend::share(const std::string& path, const std::string& name) {
    velmora_js_share(path.c_str(), name.c_str());
}

void WebDeviceBackend::showMessageBox(const std::string& message, const std::string& title) {
    // The script takes the title first, the reverse of this method's order.
    velmora_js_overlay(title.c_str(), message.c_str(), 0);
}

void WebDeviceBackend::showReviewPrompt(bool) {
    velmora_js_overlay("Enjoying the game?", "Thank you for playing!", 1);
}

}  // namespace webhost
