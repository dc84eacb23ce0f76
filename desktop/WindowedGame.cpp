/*
 * Gathers what a windowed game needs into one platform configuration, then hands it to a host and
 * runs the window loop. Resources and the display are checked first, so a run that cannot start
 * returns 1 before folders are prepared or audio is created.
 */
#include "WindowedGame.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "CommandLine.h"
#include "DataLocations.h"
#include "DesktopServices.h"
#include "PlayerFolders.h"
#include "WindowLoop.h"
#include "engine/core/Platform.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "engine/platform/sdl/SdlGLContext.h"
#include "hosts/GameHost.h"

int RunWindowedGame(const CommandLine& cl) {
    engine::PlatformConfig config;
    config.searchPaths = cl.resources.empty() ? datalocations::DefaultResourcePaths()
                                              : datalocations::ResourcesOption(cl.resources);
    if (const std::string problem = datalocations::ResourcesProblem(config.searchPaths); !problem.empty()) {
        std::fprintf(stderr, "velmora: no resources found: %s%s\n", problem.c_str(),
                     cl.resources.empty() ? "; --resources DIR names the data folder" : "");
        return 1;
    }
    if (std::string problem; !engine::SdlGLContext::hasDisplay(&problem)) {
        std::fprintf(stderr,
                     "velmora: cannot open a window: %s; to play without one: velmora --headless --script FILE "
                     "(velmora --help)\n",
                     problem.c_str());
        return 1;
    }
    // The player's folders are prepared only when no data folder was given; with one, settingsPath
    // keeps its default.
    if (cl.dataDir.empty()) {
        const playerfolders::Folders folders = playerfolders::Prepare();
        config.writablePath = folders.data;
        config.settingsPath = folders.settings;
    } else {
        config.writablePath = cl.dataDir;  // settings and pictures together
    }
    config.audio = engine::createSdlAudioBackend();
    std::string settings;
    // There is no break, so when several search folders hold the file the last one wins; with
    // none, settings stays empty.
    for (const auto& dir : config.searchPaths)
        if (std::filesystem::exists(std::filesystem::path(dir) / "host_settings.txt"))
            settings = (std::filesystem::path(dir) / "host_settings.txt").string();
    // Reads config.writablePath, so it has to come after the folders are chosen.
    config.host =
        std::make_unique<DesktopHostBackend>(settings, config.writablePath, DesktopHostBackend::userPicturesDir());
    config.device = std::make_unique<DesktopDeviceBackend>();
    // The application exists before the window, so its GL attributes count.
    GameHostOptions options;
    options.platformLog = platformLog;
    // The configuration is moved into the host and must not be used afterwards. The host is a
    // local that lives until runWindowed returns, as the window's handlers need.
    GameHost host(std::move(config), options);
    return runWindowed(host, cl.frameWidth, cl.frameHeight);
}
