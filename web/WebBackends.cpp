#include "WebBackends.h"


#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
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
void velmora_js_show_picture(const char* url);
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
    if (method == "OpenUrl" || method == "showWebServiceImage") {
        const auto it = _settings.find(method == "OpenUrl" ? "catalogue_url" : "promo_url");
        const bool web = it != _settings.end() &&
                         (it->second.rfind("https://", 0) == 0 || it->second.rfind("http://", 0) == 0);
        if (!web) {
            engine::log("%s: no web address in the host settings; nothing to show", method.c_str());
            return true;
        }
        // The catalogue opens as a page of its own; the promotion is a
        // picture shown over the game.
        if (method == "OpenUrl")
            velmora_js_open_url(it->second.c_str());
        else
            velmora_js_show_picture(it->second.c_str());
        return true;
    }
    if (method == "callShare") {
        const std::string arg = args.empty() ? "" : args[0];
        const std::string name = arg.size() > 1 && arg[0] == '/' ? arg.substr(1) : "";
        if (name.empty() || !engine::FileUtils::isSafeRelativeName(name) || name.find('/') != std::string::npos) {
            engine::log("callShare: refused picture name \"%s\"", arg.c_str());
            return true;
        }
        velmora_js_share((_writableDir + name).c_str(), name.c_str());
        return true;
    }
    return false;
}

void WebDeviceBackend::showMessageBox(const std::string& message, const std::string& title) {
    velmora_js_overlay(title.c_str(), message.c_str(), 0);
}

void WebDeviceBackend::showReviewPrompt(bool) {
    velmora_js_overlay("Enjoying the game?", "Thank you for playing!", 1);
}

}  // namespace webhost
