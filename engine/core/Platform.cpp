/*
 * Builds the engine's services in order of dependence, makes them reachable through getInstance(),
 * and takes them down again. The constructor creates the files first, then the director, then
 * settings, host, device and audio; host and audio take the director's total time as their clock.
 * Platforms nest: each remembers the one that was current before it and its destructor puts that
 * one back, so they must be destroyed in reverse order of creation.
 */
#include "engine/core/Platform.h"

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
Platform*& currentPlatform() {
    static Platform* p = nullptr;
    return p;
}
}  // namespace

Platform::Platform(PlatformConfig config) {
    _previous = currentPlatform();
    currentPlatform() = this;
    _files = config.files ? std::move(config.files) : std::make_unique<FileUtils>();
    _files->setSearchPaths(std::move(config.searchPaths));
    if (!config.writablePath.empty()) {
        _files->setWritablePath(config.writablePath);
        // Used once at start-up, so leftovers of a save cut off last time go
        // before anything is written.
        (void)_files->getWritablePath();
    }
    if (!config.settingsPath.empty()) {
        _files->setSettingsPath(config.settingsPath);
        (void)_files->getSettingsPath();
    }
    _director = std::make_unique<Director>(*_files);
    _director->setRenderer(std::move(config.renderer));
    // The clock keeps a plain pointer, so the host bridge and the audio engine may ask it for the
    // time only while _director lives.
    Director* director = _director.get();
    auto clock = [director] { return director->getTotalTime(); };
    _settings = std::make_unique<UserDefault>(*_files);
    _host = std::make_unique<HostBridge>(
        config.host ? std::move(config.host) : std::make_unique<NullHostBackend>(), clock);
    _device = std::make_unique<Device>(
        config.device ? std::move(config.device) : std::make_unique<NullDeviceBackend>(), *_host);
    _audio = std::make_unique<AudioEngine>(
        *_files, config.audio ? std::move(config.audio) : std::make_unique<NullAudioBackend>(), clock);
    _createView = std::move(config.createView);
}

GLView* Platform::createView(const std::string& name) {
    // A factory that returns null also ends in the headless view, just like a config without a
    // factory.
    if (_createView)
        if (GLView* v = _createView(name)) return v;
    return HeadlessGLView::create(name, 768, 1024);
}

// Left to themselves, the members would go in reverse order of declaration, with audio, device,
// host and settings before the director, so the order is spelled out.
Platform::~Platform() {
    _director.reset();  // scenes may still call services while they go
    _audio.reset();
    _device.reset();
    _host.reset();
    _settings.reset();
    _files.reset();
    currentPlatform() = _previous;
}

Platform* Platform::current() { return currentPlatform(); }

FileUtils* FileUtils::getInstance() { return currentPlatform() ? &currentPlatform()->files() : nullptr; }
UserDefault* UserDefault::getInstance() { return currentPlatform() ? &currentPlatform()->settings() : nullptr; }
AudioEngine* AudioEngine::getInstance() { return currentPlatform() ? &currentPlatform()->audio() : nullptr; }
HostBridge* HostBridge::getInstance() { return currentPlatform() ? &currentPlatform()->host() : nullptr; }
Device* Device::getInstance() { return currentPlatform() ? &currentPlatform()->device() : nullptr; }

}  // namespace engine
