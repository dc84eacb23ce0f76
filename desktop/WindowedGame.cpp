/*
 * Turns the command line into a platform configuration, builds a GameHost from it and returns what
 * the window loop returns. Folders left empty on the command line fall back to the defaults of
 * GameSession.
 */
#include "WindowedGame.h"

#include <filesystem>
#include <memory>

#include "CommandLine.h"
#include "DesktopServices.h"
#include "GameSession.h"
#include "WindowLoop.h"
#include "engine/core/Platform.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "hosts/GameHost.h"

int RunWindowedGame(const CommandLine& cl) {
    engine::PlatformConfig config;
    config.searchPaths = cl.resources.empty() ? GameSession::defaultResourcePaths()
                                              : std::vector<std::string>{cl.resources, cl.resources + "/particles"};
    config.writablePath = cl.dataDir.empty() ? GameSession::defaultDataDir() : cl.dataDir;
    config.audio = engine::createSdlAudioBackend();
    std::string settings;
    // The loop runs to the end, so the last search path holding the file wins; settings stays
    // empty if none has it.
    for (const auto& dir : config.searchPaths)
        if (std::filesystem::exists(std::filesystem::path(dir) / "host_settings.txt"))
            settings = (std::filesystem::path(dir) / "host_settings.txt").string();
    // Reads config.writablePath, so that must be set before this.
    config.host =
        std::make_unique<DesktopHostBackend>(settings, config.writablePath, DesktopHostBackend::userPicturesDir());
    config.device = std::make_unique<DesktopDeviceBackend>();
    // The application exists before the window, so its GL attributes count.
    GameHostOptions options;
    options.platformLog = platformLog;
    GameHost host(std::move(config), options);
    return runWindowed(host, cl.frameWidth, cl.frameHeight);
}
