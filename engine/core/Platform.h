// Platform: the one object that owns the engine's services for a run (files,
// settings, audio, host calls, device, director) and makes them current, so
// getInstance() of each finds them. Tests create one per test; the desktop
// program and the Android glue create one per process.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostBridge.h"
#include "engine/render/Renderer.h"

namespace engine {

class Director;
class GLView;
class UserDefault;

struct PlatformConfig {
    std::vector<std::string> searchPaths;
    std::string writablePath;
    std::string settingsPath;                    // the settings file's folder; empty: writablePath
    std::unique_ptr<Renderer> renderer;          // null: renderer "none"
    std::unique_ptr<AudioBackend> audio;         // null: the null back-end
    std::unique_ptr<HostBackend> host;           // null: the null back-end
    std::unique_ptr<DeviceBackend> device;       // null: the null back-end
    std::unique_ptr<FileUtils> files;            // null: plain FileUtils
    // Makes the view when the game asks for one; null: a headless 768 x 1024 view.
    std::function<GLView*(const std::string& name)> createView;
};

class Platform {
public:
    explicit Platform(PlatformConfig config);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    static Platform* current();

    FileUtils& files() { return *_files; }
    UserDefault& settings() { return *_settings; }
    AudioEngine& audio() { return *_audio; }
    HostBridge& host() { return *_host; }
    Device& device() { return *_device; }
    Director& director() { return *_director; }
    // A new view named `name` (autoreleased), from the config's factory.
    GLView* createView(const std::string& name);

private:
    std::unique_ptr<FileUtils> _files;
    std::unique_ptr<Director> _director;
    std::unique_ptr<UserDefault> _settings;
    std::unique_ptr<HostBridge> _host;
    std::unique_ptr<Device> _device;
    std::unique_ptr<AudioEngine> _audio;
    std::function<GLView*(const std::string&)> _createView;
    Platform* _previous = nullptr;
};

}  // namespace engine
