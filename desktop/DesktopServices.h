// What the host and the device mean on a desktop: the catalogue page and the
// promotional picture open in the user's browser or viewer, a shared picture
// is copied to the user's pictures folder and opened, message boxes are
// window dialogs. Addresses are settings ("host_settings.txt" among the data
// files), never code. Every opener process started is reaped when it ends.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/platform/Device.h"
#include "engine/platform/HostBridge.h"
#include "hosts/HostCalls.h"

class DesktopHostBackend final : public engine::HostBackend, private hosts::HostHooks {
public:
    // settingsPath: "key value" lines (catalogue_url, promo_url, and opener:
    // the program that opens addresses and files, xdg-open when not set);
    // missing addresses make those calls do nothing but a log line.
    DesktopHostBackend(const std::string& settingsPath, std::string writableDir, std::string picturesDir);
    bool callStaticVoid(const std::string& className, const std::string& method, const std::string& signature,
                        const std::vector<std::string>& args) override;

    // "/name.png" → the file name, or "" when it is not a plain file name.
    static std::string shareFileName(const std::string& arg);
    static std::string userPicturesDir();
    // Opens a web address (http or https only) or a file with the opener. The
    // game does not wait for it; a watcher thread collects its exit status.
    static bool open(const std::string& target, const std::string& opener = "xdg-open");

private:
    std::string opener() const;
    // The host calls' hooks (hosts::DispatchHostCall decides which).
    void openAddress(const std::string& address) override;
    void showPicture(const std::string& address) override;
    void share(const std::string& path, const std::string& name) override;

    std::map<std::string, std::string> _settings;
    std::string _writableDir, _picturesDir;
};

// The platform's own log, outside the game's log (and so outside the state
// dump): standard error, "tag: message".
void platformLog(const char* tag, const std::string& message);

class DesktopDeviceBackend final : public engine::DeviceBackend {
public:
    void showMessageBox(const std::string& message, const std::string& title) override;
    void showReviewPrompt(bool force) override;
};
