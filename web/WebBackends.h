// The browser's back-ends of the engine's audio, host calls and device
// services: each forwards to the page's script (web/library.js), which plays
// through Web Audio, opens tabs, offers the share sheet and shows boxes and
// the promotional picture over the game.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/HostBridge.h"
#include "hosts/HostCalls.h"

namespace webhost {

class WebAudioBackend final : public engine::AudioBackend {
public:
    const char* name() const override { return "webaudio"; }
    void playMusic(const std::string& fullPath, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    void pauseAll() override;
    void resumeAll() override;

private:
    unsigned _nextEffect = 0;
};

// The host calls as hosts::DispatchHostCall decides them; the page opens
// web addresses only (http, https) in a new tab and shares the picture.
class WebHostBackend final : public engine::HostBackend, private hosts::HostHooks {
public:
    WebHostBackend(const std::string& settingsPath, std::string writableDir);
    bool callStaticVoid(const std::string& className, const std::string& method, const std::string& signature,
                        const std::vector<std::string>& args) override;

private:
    void openAddress(const std::string& address) override;
    void showPicture(const std::string& address) override;
    void share(const std::string& path, const std::string& name) override;

    std::map<std::string, std::string> _settings;
    std::string _writableDir;
};

class WebDeviceBackend final : public engine::DeviceBackend {
public:
    void showMessageBox(const std::string& message, const std::string& title) override;
    void showReviewPrompt(bool force) override;
};

}  // namespace webhost
