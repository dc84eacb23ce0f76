// What the host and the device mean on a desktop: the catalogue page and the
// promotional picture open in the user's browser or viewer when a packager
// configured their addresses (none is set by default, and a placeholder
// address counts as none), a shared picture is copied to the user's pictures
// folder under a name no earlier copy has and opened, message boxes are
// window dialogs shown off the game loop. Addresses are settings
// ("host_settings.txt" among the data files), never code. No call waits for
// what it shows; every opener process started is reaped when it ends.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "engine/platform/Device.h"
#include "engine/platform/HostBridge.h"
#include "hosts/HostCalls.h"

class DesktopHostBackend final : public engine::HostBackend, private hosts::HostHooks {
public:
    // Opens an address or a file without waiting; false when it could not.
    using Opener = std::function<bool(const std::string& target)>;

    // settingsPath: "key value" lines (catalogue_url, promo_url, and opener:
    // the program that opens addresses and files, xdg-open when not set);
    // missing addresses make those calls do nothing but a log line. opener:
    // what opens them (a test's fake); none: open() with that program.
    DesktopHostBackend(const std::string& settingsPath, std::string writableDir, std::string picturesDir,
                       Opener opener = {});
    bool callStaticVoid(const std::string& className, const std::string& method, const std::string& signature,
                        const std::vector<std::string>& args) override;

    // The user's pictures folder, as xdg-user-dir PICTURES says (UserDirs.h).
    static std::string userPicturesDir();
    // Opens a web address (http or https only) or a file with the opener. The
    // game does not wait for it; a watcher thread collects its exit status.
    static bool open(const std::string& target, const std::string& opener = "xdg-open");

private:
    // The host calls' hooks (hosts::DispatchHostCall decides which).
    void openAddress(const std::string& address) override;
    void showPicture(const std::string& address) override;
    void share(const std::string& path, const std::string& name) override;

    std::map<std::string, std::string> _settings;
    std::string _writableDir, _picturesDir;
    Opener _open;
};

// The platform's own log, outside the game's log (and so outside the state
// dump): standard error, "tag: message".
void platformLog(const char* tag, const std::string& message);

class DesktopDeviceBackend final : public engine::DeviceBackend {
public:
    // Shows one box and returns when it is closed; run off the game loop.
    using Show = std::function<void(const std::string& title, const std::string& message)>;

    // show: a test's fake; none: an SDL message box (logged when none can be shown).
    explicit DesktopDeviceBackend(Show show = {});
    // A box still open is left to close with the process.
    ~DesktopDeviceBackend() override;
    DesktopDeviceBackend(const DesktopDeviceBackend&) = delete;
    DesktopDeviceBackend& operator=(const DesktopDeviceBackend&) = delete;

    // Both return at once: the boxes are shown one after another on a thread.
    void showMessageBox(const std::string& message, const std::string& title) override;
    void showReviewPrompt(bool force) override;

private:
    struct Queue;
    std::shared_ptr<Queue> _queue;
    std::thread _shower;
};
