// Damaged data files: each file the dress-up tour opens (through both studios
// and the photo) is made missing, empty, half or garbage, one at a time, and
// the tour is played again. The game must not crash, must say so in one log
// line naming the file, and must go on (every invariant of the monkey holds
// at the end). Each case runs in a child process, so a crash names its case.
//
// make test plays a sample (renderer none, and two pictures decoded for real
// with renderer gl); VELMORA_DAMAGE_SWEEP=all plays every file (make soak).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameSession.h"
#include "Monkey.h"
#include "ScriptRunner.h"
#include "engine/platform/FileUtils.h"
#include "engine/core/Platform.h"

namespace fs = std::filesystem;

namespace {

enum class Damage { MISSING, EMPTY, HALF, GARBAGE };
const char* damageName(Damage d) {
    switch (d) {
        case Damage::MISSING: return "missing";
        case Damage::EMPTY: return "empty";
        case Damage::HALF: return "half";
        case Damage::GARBAGE: return "garbage";
    }
    return "";
}
constexpr Damage kDamages[] = {Damage::MISSING, Damage::EMPTY, Damage::HALF, Damage::GARBAGE};

// Data lookups go through this: it records the names asked for and hands
// out a damaged copy (or nothing) for the one file under test.
class DamagingFiles : public engine::FileUtils {
public:
    // opened: each name asked for, with the script command it was first asked for at (*command).
    DamagingFiles(std::map<std::string, std::size_t>* opened, const std::size_t* command, std::string target,
                  std::string replacement, bool missing)
        : _opened(opened), _command(command), _target(std::move(target)), _replacement(std::move(replacement)),
          _missing(missing) {}

    std::string fullPathForFilename(const std::string& name) const override {
        std::string full = FileUtils::fullPathForFilename(name);
        if (full.empty() || !isSafeRelativeName(name)) return full;  // the writable folder's own files
        if (_opened) _opened->emplace(name, *_command);
        if (name != _target) return full;
        return _missing ? std::string() : _replacement;
    }

private:
    std::map<std::string, std::size_t>* _opened;
    const std::size_t* _command;
    std::string _target, _replacement;
    bool _missing;
};

std::string tourScript() { return std::string(VELMORA_SOURCE_DIR) + "/tests/game/dressup_gl/full_tour.play"; }

std::string tempDir(const std::string& what) {
    return (fs::temp_directory_path() / ("velmora-damage-" + std::to_string(::getpid()) + "-" + what)).string() +
           "/";
}

struct Outcome {
    bool finished = false;
    int linesNaming = 0;
    std::vector<std::string> broken;
    std::string firstLine;
};

// Plays the tour with `target` damaged (target empty: nothing damaged, and
// `opened` collects what the tour asks for).
Outcome playTour(const std::string& renderer, const std::string& target, Damage damage,
                 std::map<std::string, std::size_t>* opened, const std::string& work,
                 std::size_t commands = SIZE_MAX) {
    fs::remove_all(work);
    fs::create_directories(work + "out");
    std::string replacement;
    if (!target.empty() && damage != Damage::MISSING) {
        std::vector<std::uint8_t> bytes;
        for (const auto& dir : GameSession::defaultResourcePaths()) {
            engine::FileUtils f;
            if (f.getContents(dir + "/" + target, bytes)) break;
        }
        replacement = work + "damaged-" + fs::path(target).filename().string();  // the log names the file
        std::ofstream out(replacement, std::ios::binary);
        if (damage == Damage::HALF) out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size() / 2);
        if (damage == Damage::GARBAGE) {
            std::uint32_t x = 0x9E3779B9u;
            for (std::size_t i = 0; i < std::max<std::size_t>(bytes.size(), 64); ++i) {
                x = x * 1664525u + 1013904223u;
                out.put(static_cast<char>(x >> 24));
            }
        }
    }
    SessionOptions o;
    o.renderer = renderer;
    o.dataDir = work + "data/";
    o.date = "2026-06-01";
    std::size_t command = 0;
    o.configure = [&](engine::PlatformConfig& c) {
        c.files = std::make_unique<DamagingFiles>(opened, &command, target, replacement, damage == Damage::MISSING);
    };
    Outcome r;
    GameSession session(std::move(o));
    Script script;
    std::string error;
    if (!LoadScript(tourScript(), script, error)) {
        r.broken.push_back(error);
        return r;
    }
    if (renderer != "gl")  // pictures of the screen need a renderer that draws
        std::erase_if(script.commands, [](const ScriptCommand& c) { return c.name == "shot"; });
    // One command at a time, so the survey knows when each file was first asked for.
    r.finished = true;
    for (; command < script.commands.size() && command < commands; ++command) {
        Script one{script.file, {script.commands[command]}};
        const RunResult result = RunScript(one, session, work + "out");
        if (result.status != RunResult::Status::FINISHED) {
            r.finished = false;
            r.broken.push_back("the tour stopped: " + result.error);
            break;
        }
    }
    if (r.finished && command < script.commands.size()) session.wait(1.0);  // a shortened tour: let pictures load
    FileCheckCache cache;
    for (const auto& b : CheckInvariants(session, 0, cache)) r.broken.push_back(b);
    const std::string base = fs::path(target).filename().string();
    for (const auto& line : session.logLines())
        if (!base.empty() && line.find(base) != std::string::npos) {
            if (r.linesNaming++ == 0) r.firstLine = line;
        }
    return r;
}

// Runs one case in a child; "" when it passed, else what went wrong.
std::string runCase(const std::string& renderer, const std::string& target, Damage damage, std::size_t index,
                    std::size_t commands) {
    // Named by number: a folder named after the file would show in every log line naming a saved picture.
    const std::string work = tempDir("case-" + std::to_string(index));
    const std::string report = work.substr(0, work.size() - 1) + ".report";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const Outcome r = playTour(renderer, target, damage, nullptr, work, commands);
        std::string problems;
        for (const auto& b : r.broken) problems += b + "; ";
        if (r.linesNaming != 1)
            problems += std::to_string(r.linesNaming) + " log lines name the file" +
                        (r.firstLine.empty() ? "" : " (first: " + r.firstLine + ")") + "; ";
        std::ofstream(report) << problems;
        std::error_code ec;
        fs::remove_all(work, ec);
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::string out;
    if (!WIFEXITED(status))
        out = std::string("crashed (") + (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "?") + ")";
    else {
        std::ifstream in(report);
        out.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::error_code ec;
    fs::remove(report, ec);
    fs::remove_all(work, ec);
    return out;
}

// The names the undamaged tour asks for, each with the command it is first asked for at.
std::map<std::string, std::size_t> tourFiles() {
    std::map<std::string, std::size_t> opened;
    const std::string work = tempDir("survey");
    const Outcome r = playTour("none", "", Damage::MISSING, &opened, work);
    fs::remove_all(work);
    std::string why;
    for (const auto& b : r.broken) why += b + "; ";
    EXPECT_TRUE(r.finished && r.broken.empty()) << "the undamaged tour must pass: " << why;
    return opened;
}

struct Case {
    std::string file;
    Damage damage;
    std::size_t commands = SIZE_MAX;  // how much of the tour to play
};

// Every case, a few at a time side by side.
std::vector<std::string> runAll(const std::vector<Case>& cases, const std::string& renderer, int parallel) {
    std::vector<std::string> failures(cases.size());
    std::size_t next = 0;
    while (next < cases.size()) {
        std::vector<std::pair<std::size_t, pid_t>> batch;
        auto resultOf = [](std::size_t i) {  // named by the parent's pid, so made before the fork
            const std::string dir = tempDir("result-" + std::to_string(i));
            return dir.substr(0, dir.size() - 1);
        };
        for (int k = 0; k < parallel && next < cases.size(); ++k, ++next) {
            const std::string path = resultOf(next);
            const pid_t pid = ::fork();
            if (pid == 0) {
                std::ofstream(path) << runCase(renderer, cases[next].file, cases[next].damage, next, cases[next].commands);
                std::_Exit(0);
            }
            batch.emplace_back(next, pid);
        }
        for (auto& [i, pid] : batch) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            std::ifstream in(resultOf(i));
            failures[i].assign(std::istreambuf_iterator<char>(in), {});
            if (!WIFEXITED(status)) failures[i] += "the case's runner died; ";
            std::error_code ec;
            fs::remove(resultOf(i), ec);
        }
    }
    return failures;
}

void expectAllPass(const std::vector<Case>& cases, const std::vector<std::string>& failures) {
    int failed = 0;
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (!failures[i].empty()) {
            ++failed;
            ADD_FAILURE() << cases[i].file << " " << damageName(cases[i].damage) << ": " << failures[i];
        }
    std::printf("damaged data: %zu cases, %d failed\n", cases.size(), failed);
}

}  // namespace

TEST(DamagedData, EachFileOfTheTourMissingEmptyHalfOrGarbageIsLoggedOnceAndTheGameGoesOn) {
    std::vector<std::string> files;
    for (const auto& [name, at] : tourFiles()) files.push_back(name);
    ASSERT_GT(files.size(), 20u);
    const char* sweep = std::getenv("VELMORA_DAMAGE_SWEEP");
    const bool all = sweep && std::string(sweep) == "all";
    // A sample: every description and sound, and every twentieth picture.
    // Headless, sounds are only looked up (the null audio back-end decodes
    // nothing) and pictures only have their header read, so a damaged sound
    // shows only when missing, and half a picture only when decoded for real
    // (the gl test below).
    std::vector<Case> cases;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const bool picture = files[i].ends_with(".png"), sound = files[i].ends_with(".mp3");
        if (!all && picture && i % 20 != 0) continue;
        for (Damage d : kDamages) {
            if ((sound && d != Damage::MISSING) || (picture && d == Damage::HALF)) continue;
            cases.push_back({files[i], d});
        }
    }
    std::printf("damaged data: the tour opens %zu files; %s\n", files.size(), all ? "all of them" : "a sample");
    expectAllPass(cases, runAll(cases, "none", all ? 6 : 4));
}

// Pictures decoded for real: a broken file must not reach the GPU as a picture.
TEST(DamagedData, HalfAndGarbagePicturesDecodedForRealAreLoggedOnceAndTheGameGoesOn) {
    // Pictures of the first screens and of the studios, each tour played up to
    // a few commands past the first use of its picture.
    std::vector<std::pair<std::size_t, std::string>> pictures;
    for (const auto& [name, at] : tourFiles())
        if (name.ends_with(".png")) pictures.emplace_back(at, name);
    std::sort(pictures.begin(), pictures.end());
    ASSERT_GE(pictures.size(), 10u);
    const auto& early = pictures[pictures.size() / 10];
    const auto& later = pictures[pictures.size() / 3];
    const std::vector<Case> cases = {{early.second, Damage::HALF, early.first + 3},
                                     {later.second, Damage::GARBAGE, later.first + 3},
                                     {later.second, Damage::HALF, later.first + 3}};
    for (const Case& c : cases) std::printf("gl: %s %s, %zu commands of the tour\n", c.file.c_str(), damageName(c.damage), c.commands);
    expectAllPass(cases, runAll(cases, "gl", 3));
}
