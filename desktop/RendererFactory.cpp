/*
 * Picks the renderer of a headless run by its name, forwards frame capture to the engine, and sets
 * up a windowed run from the command line. RunWindowedGame fills a WindowedRun with sizes, paths
 * and three callbacks, hands it to runWindowed and returns that call's status. The callbacks share
 * one AppDelegate: prepare creates it and launch uses it, so prepare has to run first.
 */
#include "RendererFactory.h"

#include <filesystem>
#include <memory>

#include "AppDelegate.h"
#include "CommandLine.h"
#include "DesktopServices.h"
#include "GameSession.h"
#include "GameState.h"
#include "WindowLoop.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "engine/platform/sdl/SdlGLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GLRenderer.h"

std::unique_ptr<engine::Renderer> CreateHeadlessRenderer(const std::string& kind, int frameWidth, int frameHeight,
                                                         std::string* error) {
    if (kind == "none") return std::make_unique<engine::NullRenderer>();
    if (kind == "gl") return engine::createOffscreenGLRenderer(frameWidth, frameHeight, error);
    if (error) *error = "unknown renderer '" + kind + "'";
    return nullptr;
}

bool CaptureFrame(engine::Director& director, const std::string& path, std::string* error) {
    return engine::captureFrame(director, path, error);
}

int RunWindowedGame(const CommandLine& cl) {
    WindowedRun run;
    run.frameWidth = cl.frameWidth;
    run.frameHeight = cl.frameHeight;
    run.searchPaths = cl.resources.empty() ? GameSession::defaultResourcePaths()
                                           : std::vector<std::string>{cl.resources, cl.resources + "/particles"};
    run.dataDir = cl.dataDir.empty() ? GameSession::defaultDataDir() : cl.dataDir;
    const std::string dataDir = run.dataDir;
    // dataDir is captured by value because run itself is moved into runWindowed below. Each search
    // path holding a host_settings.txt overwrites the earlier match, so the last one wins; with
    // none, settings stays empty.
    run.configure = [dataDir](engine::PlatformConfig& config) {
        config.audio = engine::createSdlAudioBackend();
        std::string settings;
        for (const auto& dir : config.searchPaths)
            if (std::filesystem::exists(std::filesystem::path(dir) / "host_settings.txt"))
                settings = (std::filesystem::path(dir) / "host_settings.txt").string();
        config.host = std::make_unique<DesktopHostBackend>(settings, dataDir, DesktopHostBackend::userPicturesDir());
        config.device = std::make_unique<DesktopDeviceBackend>();
    };
    // Declared out here because prepare and launch capture it by reference; it has to live until
    // runWindowed returns.
    std::unique_ptr<AppDelegate> app;
    // The application exists before the window, so its GL attributes count.
    run.prepare = [&app] {
        RestoreInitialState();
        platformLog("main", "native library initialised");
        app = std::make_unique<AppDelegate>();
        app->initGLContextAttrs();
    };
    run.launch = [&app] { app->applicationDidFinishLaunching(); };
    const int status = runWindowed(std::move(run));
    app.reset();
    return status;
}
