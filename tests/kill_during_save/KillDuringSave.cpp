// kill_during_save: plays the real game (the headless program on an offscreen
// GL context) through a script that saves the photos and the settings, and
// kills it with SIGKILL at seeded moments inside those saves, over and over on
// the same data folder. After every kill each file there must be a complete
// version (a photo decodes to 768 x 1024; the settings file holds the value it
// had or one this run wrote), anything else must be a temporary file of the
// interrupted save, and the next start must remove those before it writes.
// A last start on every folder must leave the photos and the settings file
// and nothing else.
//
// The moment is chosen from inotify: the k-th temporary file created in the
// run (k seeded), then a seeded delay within the time such a file was seen
// to live, so kills fall between its creation and just after its rename.
//
// usage: kill_during_save --velmora PATH --work DIR [--kills N] [--chains C] [--seed S] [--minutes M]
// With --minutes no new kill starts after M minutes; the folders then get
// their last start and the figures are those of the kills done.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Image.h"
#include "engine/platform/SaveLeftovers.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kPhotos[] = {"Tovelin_girl1.png", "Tovelin_girl2.png"};
constexpr const char* kSettings = "settings.txt";
constexpr const char* kSettingsKey = "display_rate_popup";
constexpr int kSavesPerRun = 8;  // two settings writes, then two rounds of three photos
// Generous: on a loaded machine a run has taken minutes; a run that never
// reaches its save is reported, not waited for forever.
constexpr auto kRunTimeout = std::chrono::seconds(900);

struct Options {
    std::string velmora;
    fs::path work;
    int kills = 300;
    int chains = 4;
    std::uint64_t seed = 1;
    double minutes = 0;  // 0: no time limit
    Clock::time_point deadline = Clock::time_point::max();
};

std::mutex outputMutex;
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say(const char* format, ...) {
    std::lock_guard lock(outputMutex);
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The make-up studio is entered on day `first` (from the command line); the
// date turns to `second` before "next", so the make-up studio stores `first`
// and the finished dress-up look stores `second`. Then the camera, the
// popup's share and the studio's share button, twice: six photo saves.
std::string PlayScript(int second) {
    std::ostringstream s;
    s << "wait 6\ntap 312 356.6\nwait 4.6\ntap 523 732.8\nwait 4.5\n";
    for (int i = 0; i < 5; ++i) s << "tap 712 152.48\nwait 1.05\n";
    char date[32];
    std::snprintf(date, sizeof date, "date 2026-03-%02d\n", second);
    s << date << "tap 675.4 958.72\nwait 4.2\ntap 690 958.72\nwait 2\n";
    for (int i = 0; i < 2; ++i)
        s << "tap 690 958.72\nwait 1.2\ntap 384 224\nwait 0.5\ntap 739 904\nwait 1.2\ntap 85 847.52\nwait 0.5\n";
    return s.str();
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string SettingsText(int value) {
    return std::string("velmora-settings 1\n") + kSettingsKey + " " + std::to_string(value) + "\n";
}

bool IsPhoto(const std::string& name) {
    return std::any_of(std::begin(kPhotos), std::end(kPhotos), [&](const char* p) { return name == p; });
}

// Spawns the game with its output in `log`; -1 on failure.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// One data folder, killed again and again.
class Chain {
public:
    Chain(const Options& options, int index)
        : _options(options), _index(index), _rng(options.seed * 1000003u + static_cast<std::uint64_t>(index)),
          _dir(options.work / ("chain" + std::to_string(index))), _data(_dir / "data") {}

    int kills = 0, killsInsideSave = 0, leftoversSeen = 0, runsEndedEarly = 0;
    std::vector<std::string> failures;

    void run(int killCount) {
        std::error_code ec;
        fs::remove_all(_dir, ec);
        fs::create_directories(_data);
        for (int i = 0; i < killCount && failures.empty() && Clock::now() < _options.deadline; ++i) killOnce(i);
        if (failures.empty()) finalStart();
    }

private:
    void fail(std::string message) {
        say("chain %d: FAIL: %s", _index, message.c_str());
        failures.push_back(std::move(message));
    }

    void killOnce(int iteration) {
        std::uniform_int_distribution<int> dayDist(1, 28);
        int first = dayDist(_rng), second = dayDist(_rng);
        while (first == _settingsValue) first = dayDist(_rng);
        while (second == first) second = dayDist(_rng);
        const int target = std::uniform_int_distribution<int>(1, kSavesPerRun)(_rng);
        const double fraction = std::uniform_real_distribution<double>(0.0, 1.25)(_rng);

        const fs::path script = _dir / "saves.play";
        WriteText(script, PlayScript(second));
        char date[16];
        std::snprintf(date, sizeof date, "2026-03-%02d", first);

        const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0 || inotify_add_watch(fd, _data.c_str(), IN_CREATE | IN_MOVED_FROM | IN_DELETE) < 0) {
            fail(std::string("inotify: ") + std::strerror(errno));
            if (fd >= 0) ::close(fd);
            return;
        }
        const pid_t pid = Spawn({_options.velmora, "--headless", "--renderer", "gl", "--script", script.string(),
                                 "--data-dir", _data.string(), "--out", _dir.string(), "--date", date},
                                _dir / "last-run.log");
        if (pid < 0) {
            fail("cannot start " + _options.velmora);
            ::close(fd);
            return;
        }

        std::set<std::string> leftoversToGo = _leftovers;
        bool leftoverAfterWrite = false;
        int created = 0;
        std::map<std::string, Clock::time_point> open;  // temporary files not yet renamed
        std::optional<Clock::time_point> killAt;
        bool targetRenamed = false;
        std::string targetName;
        int status = 0;
        bool exited = false;
        const auto started = Clock::now();

        auto drain = [&] {
            alignas(inotify_event) char buffer[16384];
            for (;;) {
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n <= 0) return;
                const auto now = Clock::now();
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                    const std::string name = e->len ? e->name : "";
                    if (!engine::isAtomicWriteTempName(name)) continue;
                    if (e->mask & IN_DELETE) {
                        if (leftoversToGo.erase(name) && created > 0) leftoverAfterWrite = true;
                    } else if (e->mask & IN_CREATE) {
                        open[name] = now;
                        if (++created == target) {
                            targetName = name;
                            const double window = windowOf(name).mean();
                            killAt = now + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(window * fraction));
                        }
                    } else if (e->mask & IN_MOVED_FROM) {
                        if (auto it = open.find(name); it != open.end()) {
                            const double took = std::chrono::duration<double>(now - it->second).count();
                            windowOf(name).add(took);
                            open.erase(it);
                        }
                        if (name == targetName) targetRenamed = true;
                    }
                }
            }
        };

        for (;;) {
            drain();
            if (killAt && Clock::now() >= *killAt) break;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                break;
            }
            if (Clock::now() - started > kRunTimeout) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                ::close(fd);
                fail("run " + std::to_string(iteration) + " did not reach save " + std::to_string(target) +
                     " in time; see " + (_dir / "last-run.log").string());
                return;
            }
            pollfd p{fd, POLLIN, 0};
            int waitMs = 20;
            if (killAt) {
                const auto left = std::chrono::duration_cast<std::chrono::microseconds>(*killAt - Clock::now());
                waitMs = static_cast<int>(std::clamp<long long>(left.count() / 1000, 0, 20));
            }
            ::poll(&p, 1, waitMs);
        }
        if (!exited) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            drain();
            ++kills;
            if (!targetRenamed) ++killsInsideSave;
            say("chain %d: kill %d at save %d of %d (%s, %s the rename)", _index, iteration + 1, target,
                kSavesPerRun, targetName.find(".png.") != std::string::npos ? "photo" : "settings",
                targetRenamed ? "after" : "before");
        } else {
            ++runsEndedEarly;
            fail("run " + std::to_string(iteration) + " ended (status " + std::to_string(status) +
                 ") after " + std::to_string(created) + " saves, before save " + std::to_string(target) +
                 "; see " + (_dir / "last-run.log").string());
        }
        ::close(fd);

        if (leftoverAfterWrite)
            fail("run " + std::to_string(iteration) + " removed a leftover only after it had begun writing");
        checkFolder(iteration, {_settingsValue, first, second});
    }

    // Every file is complete, the settings hold an expected value, and the
    // leftovers of the run before are gone.
    void checkFolder(int iteration, std::set<int> settingsValues) {
        std::set<std::string> leftovers;
        const std::string when = "after kill " + std::to_string(iteration) + ": ";
        for (const auto& entry : fs::directory_iterator(_data)) {
            const std::string name = entry.path().filename().string();
            if (engine::isAtomicWriteTempName(name)) {
                if (_leftovers.count(name)) fail(when + name + " survived the start after the kill that left it");
                leftovers.insert(name);
            } else if (IsPhoto(name)) {
                engine::Image image;
                std::string error;
                if (!image.initWithFile(entry.path().string(), &error))
                    fail(when + name + " does not decode: " + error);
                else if (image.width() != 768 || image.height() != 1024)
                    fail(when + name + " is " + std::to_string(image.width()) + " x " +
                         std::to_string(image.height()));
            } else if (name == kSettings) {
                const std::string text = ReadText(entry.path());
                std::optional<int> value;
                for (int v : settingsValues)
                    if (v > 0 && text == SettingsText(v)) value = v;
                if (!value)
                    fail(when + "settings hold \"" + text + "\", not one of the values written");
                else
                    _settingsValue = *value;
            } else {
                fail(when + "unexpected file " + name);
            }
        }
        leftoversSeen += static_cast<int>(leftovers.size());
        _leftovers = std::move(leftovers);
    }

    // One start that does nothing but play a frame: afterwards the folder
    // holds complete files and nothing else.
    void finalStart() {
        const fs::path script = _dir / "start.play";
        WriteText(script, "frames 1\n");
        const fs::path log = _dir / "final-start.log";
        const pid_t pid = Spawn({_options.velmora, "--headless", "--renderer", "none", "--script", script.string(),
                                 "--data-dir", _data.string(), "--out", _dir.string()},
                                log);
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fail("the final start failed; see " + log.string());
            return;
        }
        const std::string output = ReadText(log);
        if (!_leftovers.empty()) {
            const std::string expected = "removed " + std::to_string(_leftovers.size()) + " temporary file";
            if (output.find(expected) == std::string::npos) fail("the final start did not say \"" + expected + "\"");
        }
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(_data)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string listing;
        for (const auto& n : names) listing += " " + n;
        for (const auto& n : names)
            if (!IsPhoto(n) && n != kSettings) fail("after the final start the folder holds " + n);
        say("chain %d: %d kills (%d inside a save), %d leftovers swept; the folder holds:%s", _index, kills,
            killsInsideSave, leftoversSeen, listing.c_str());
    }

    const Options& _options;
    int _index;
    std::mt19937_64 _rng;
    fs::path _dir, _data;
    std::set<std::string> _leftovers;  // from the last kill
    int _settingsValue = 0;            // 0: no settings file yet
    // How long a temporary file of each kind lived before its rename
    // (seconds); the kill delay is drawn within 1.25 times the mean.
    struct Window {
        double total, count = 1;
        double mean() const { return total / count; }
        void add(double seconds) { total += seconds, ++count; }
    };
    Window _photoWindow{0.01}, _settingsWindow{0.002};
    Window& windowOf(const std::string& name) {
        return name.find(".png.") != std::string::npos ? _photoWindow : _settingsWindow;
    }
};

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return false;
        const std::string v = argv[++i];
        if (a == "--velmora")
            o.velmora = v;
        else if (a == "--work")
            o.work = v;
        else if (a == "--kills")
            o.kills = std::atoi(v.c_str());
        else if (a == "--chains")
            o.chains = std::atoi(v.c_str());
        else if (a == "--seed")
            o.seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (a == "--minutes")
            o.minutes = std::atof(v.c_str());
        else
            return false;
    }
    return !o.velmora.empty() && !o.work.empty() && o.kills > 0 && o.chains > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: kill_during_save --velmora PATH --work DIR [--kills N] [--chains C] [--seed S]"
                     " [--minutes M]\n");
        return 2;
    }
    options.velmora = fs::absolute(options.velmora).string();
    options.work = fs::absolute(options.work);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    options.chains = std::min(options.chains, options.kills);
    if (options.minutes > 0)
        options.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(options.minutes * 60));

    say("kill_during_save: %d kills over %d data folders, seed %llu", options.kills, options.chains,
        static_cast<unsigned long long>(options.seed));
    std::vector<std::unique_ptr<Chain>> chains;
    std::vector<std::thread> threads;
    for (int c = 0; c < options.chains; ++c) {
        const int share = options.kills / options.chains + (c < options.kills % options.chains ? 1 : 0);
        chains.push_back(std::make_unique<Chain>(options, c));
        threads.emplace_back([chain = chains.back().get(), share] { chain->run(share); });
    }
    for (auto& t : threads) t.join();

    int kills = 0, inside = 0, leftovers = 0, failures = 0;
    for (const auto& c : chains) {
        kills += c->kills;
        inside += c->killsInsideSave;
        leftovers += c->leftoversSeen;
        failures += static_cast<int>(c->failures.size());
    }
    say("kill_during_save: %d kills, %d of them inside a save, %d leftovers swept by the next start, %d failures",
        kills, inside, leftovers, failures);
    return failures == 0 ? 0 : 1;
}
