// The Android back-ends of the engine's host calls, device services and
// audio: each forwards to a static method of the host's Java classes through
// jni::callStaticVoid, so a missing method or a Java exception is logged and
// the game goes on. Called on the GL thread.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/HostBridge.h"

namespace engine::androidhost {

// Static void methods whose parameters are all java.lang.String, one per
// argument; any other signature, or a count that differs, is skipped.
class AndroidHostBackend final : public HostBackend {
public:
    bool callStaticVoid(const std::string& className, const std::string& method, const std::string& signature,
                        const std::vector<std::string>& args) override;
};

// A native dialog and the store's review page, shown by the activity.
class AndroidDeviceBackend final : public DeviceBackend {
public:
    void showMessageBox(const std::string& message, const std::string& title) override;
    void showReviewPrompt(bool force) override;
};

// The Java helper's platform players: MP3 decoding comes with the platform.
class AndroidAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "android"; }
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

}  // namespace engine::androidhost
