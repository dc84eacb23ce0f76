#include "DesktopServices.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "hosts/HostSettings.h"

extern char** environ;

namespace fs = std::filesystem;

DesktopHostBackend::DesktopHostBackend(const std::string& settingsPath, std::string writableDir,
                                       std::string picturesDir)
    : _writableDir(std::move(writableDir)), _picturesDir(std::move(picturesDir)) {
    _settings = ReadHostSettings(settingsPath);
}

std::string DesktopHostBackend::opener() const {
    const auto it = _settings.find("opener");
    return it == _settings.end() ? "xdg-open" : it->second;
}

std::string DesktopHostBackend::shareFileName(const std::string& arg) { return hosts::SharedPictureName(arg); }

std::string DesktopHostBackend::userPicturesDir() {
    if (const char* x = std::getenv("XDG_PICTURES_DIR"); x && *x) return x;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/Pictures";
    return "";
}

bool DesktopHostBackend::open(const std::string& target, const std::string& opener) {
    const bool web = target.rfind("https://", 0) == 0 || target.rfind("http://", 0) == 0;
    if (!web && !fs::exists(target)) return false;
    // No shell: the target is one argument, whatever it contains.
    const char* argv[] = {opener.c_str(), target.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        engine::log("cannot open %s: no %s", target.c_str(), opener.c_str());
        return false;
    }
    // An opener may live as long as the browser it starts, so the game does
    // not wait; this thread does, so the ended process leaves no zombie.
    std::thread([pid] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void platformLog(const char* tag, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", tag, message.c_str());
}

bool DesktopHostBackend::callStaticVoid(const std::string&, const std::string& method, const std::string&,
                                        const std::vector<std::string>& args) {
    return hosts::DispatchHostCall(_settings, _writableDir, *this, method, args);
}

void DesktopHostBackend::openAddress(const std::string& address) { open(address, opener()); }

void DesktopHostBackend::showPicture(const std::string& address) { open(address, opener()); }

void DesktopHostBackend::share(const std::string& path, const std::string& name) {
    const fs::path from = path;
    std::error_code ec;
    if (_picturesDir.empty() || !fs::exists(from)) {
        engine::log("callShare: no picture %s to share", from.string().c_str());
        return;
    }
    fs::create_directories(_picturesDir, ec);
    const fs::path to = fs::path(_picturesDir) / ("Velmora-" + name);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        engine::log("callShare: cannot copy to %s: %s", to.string().c_str(), ec.message().c_str());
        return;
    }
    engine::log("shared picture saved as %s", to.string().c_str());
    open(to.string(), opener());
}

void DesktopDeviceBackend::showMessageBox(const std::string& message, const std::string& title) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), nullptr) != 0)
        engine::log("%s: %s", title.c_str(), message.c_str());
}

void DesktopDeviceBackend::showReviewPrompt(bool) {
    // There is no store on a desktop: a thank-you box stands in for the prompt.
    showMessageBox("Enjoying Velmora? Thank you for playing!", "Velmora");
}
