#include "DesktopServices.h"

#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

#include "UserDirs.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "hosts/HostSettings.h"

extern char** environ;

namespace fs = std::filesystem;

DesktopHostBackend::DesktopHostBackend(const std::string& settingsPath, std::string writableDir,
                                       std::string picturesDir, Opener opener)
    : _writableDir(std::move(writableDir)), _picturesDir(std::move(picturesDir)), _open(std::move(opener)) {
    _settings = ReadHostSettings(settingsPath);
    if (!_open) {
        const auto it = _settings.find("opener");
        _open = [program = it == _settings.end() ? std::string("xdg-open") : it->second](const std::string& target) {
            return open(target, program);
        };
    }
}

std::string DesktopHostBackend::userPicturesDir() { return userdirs::PicturesFolder(userdirs::Environment::current()); }

bool DesktopHostBackend::open(const std::string& target, const std::string& opener) {
    const bool web = target.rfind("https://", 0) == 0 || target.rfind("http://", 0) == 0;
    if (!web && !fs::exists(target)) return false;
    // No shell: the target is one argument, whatever it contains. Its output
    // (a browser's chatter) stays out of the game's terminal; a failure is
    // one line there.
    const char* argv[] = {opener.c_str(), target.c_str(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&quiet, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, opener.c_str(), &quiet, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        engine::log("cannot open %s: no %s", target.c_str(), opener.c_str());
        return false;
    }
    // An opener may live as long as the browser it starts, so the game does
    // not wait; this thread does, so the ended process leaves no zombie.
    std::thread([pid, opener, target] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            platformLog("open", opener + " could not open " + target + " (status " +
                                    std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) +
                                    ")");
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

void DesktopHostBackend::openAddress(const std::string& address) { _open(address); }

void DesktopHostBackend::showPicture(const std::string& address) { _open(address); }

void DesktopHostBackend::share(const std::string& path, const std::string& name) {
    const fs::path from = path;
    std::error_code ec;
    if (_picturesDir.empty() || !fs::exists(from, ec)) {
        engine::log("callShare: no picture %s to share", from.string().c_str());
        return;
    }
    fs::create_directories(_picturesDir, ec);
    // A new name each time: an earlier shared copy is the player's, never replaced.
    const fs::path stem = fs::path(name).stem(), ext = fs::path(name).extension();
    fs::path to;
    bool copied = false;
    for (int n = 1; n <= 9999 && !copied; ++n) {
        std::string file("Velmora-");  // appended: GCC 12 at -O3 misreads "literal" + string
        file.append(stem.string());
        if (n > 1) file.append("-").append(std::to_string(n));
        to = fs::path(_picturesDir) / file.append(ext.string());
        ec.clear();
        copied = fs::copy_file(from, to, fs::copy_options::none, ec);
        if (ec && ec != std::errc::file_exists) break;
    }
    if (!copied) {
        engine::log("callShare: cannot copy to %s: %s", to.string().c_str(),
                    ec ? ec.message().c_str() : "every name is taken");
        return;
    }
    engine::log("shared picture saved as %s", to.string().c_str());
    _open(to.string());
}

struct DesktopDeviceBackend::Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<std::string, std::string>> boxes;  // title, message
    bool stop = false, showing = false;
    Show show;
};

DesktopDeviceBackend::DesktopDeviceBackend(Show show) : _queue(std::make_shared<Queue>()) {
    _queue->show = show ? std::move(show) : [](const std::string& title, const std::string& message) {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), nullptr) != 0)
            platformLog("message", title + ": " + message);
    };
    // The thread owns a share of the queue: it may outlive this object with a box open.
    _shower = std::thread([q = _queue] {
        std::unique_lock lock(q->mutex);
        for (;;) {
            q->wake.wait(lock, [&] { return q->stop || !q->boxes.empty(); });
            if (q->stop) return;
            auto [title, message] = std::move(q->boxes.front());
            q->boxes.pop_front();
            q->showing = true;
            lock.unlock();
            q->show(title, message);
            lock.lock();
            q->showing = false;
        }
    });
}

DesktopDeviceBackend::~DesktopDeviceBackend() {
    bool open = false;
    {
        std::lock_guard lock(_queue->mutex);
        _queue->stop = true;
        _queue->boxes.clear();
        open = _queue->showing;
    }
    _queue->wake.notify_all();
    if (open)
        _shower.detach();  // waiting for the player to close it would hold the game open
    else
        _shower.join();
}

void DesktopDeviceBackend::showMessageBox(const std::string& message, const std::string& title) {
    {
        std::lock_guard lock(_queue->mutex);
        _queue->boxes.emplace_back(title, message);
    }
    _queue->wake.notify_one();
}

void DesktopDeviceBackend::showReviewPrompt(bool) {
    // There is no store on a desktop: a thank-you box stands in for the prompt.
    showMessageBox("Enjoying Velmora? Thank you for playing!", "Velmora");
}
