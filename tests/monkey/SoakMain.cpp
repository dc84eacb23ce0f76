// monkey_soak: the long monkey run. Splits the events over several seeded
// runs in child processes (the game's state is per process), then prints the
// events run, the invariants broken and every screen reached. A run that
// breaks one leaves its play script in the work folder for a replay.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameSession.h"
#include "Monkey.h"
#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace {
// Returns 2 so that main can hand it straight back, distinct from the 1 that stands for a failed
// soak.
int usage() {
    std::fprintf(stderr, "usage: monkey_soak [--events N] [--runs R] [--seed S] [--work DIR]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::uint64_t events = 1000000, seed = 1;
    int runs = 4;
    std::string work = "monkey-soak";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Every option takes a value, so a last argument standing alone is a usage error whatever
        // it says.
        if (i + 1 >= argc) return usage();
        const char* v = argv[++i];
        if (a == "--events") events = std::strtoull(v, nullptr, 10);
        else if (a == "--runs") runs = std::max(1, std::atoi(v));
        else if (a == "--seed") seed = std::strtoull(v, nullptr, 10);
        else if (a == "--work") work = v;
        else return usage();
    }
    engine::setLogToStderr(false);
    // Without the pictures every screen is empty and the monkey would only
    // ever see the home screen.
    if (!GameSession::hasGameResources(GameSession::defaultResourcePaths())) {
        std::fprintf(stderr, "monkey_soak: no game resources found (build the art first)\n");
        return 1;
    }
    // Whatever the work folder held is deleted, so it must name a folder that can be lost; reports
    // of an earlier soak cannot be mistaken for new ones.
    fs::remove_all(work);
    fs::create_directories(work);
    std::vector<pid_t> children;
    for (int r = 0; r < runs; ++r) {
        const pid_t pid = ::fork();
        if (pid < 0) return 1;
        // The parent notes the child and goes on forking; the code below the branch runs in the
        // child alone.
        if (pid > 0) {
            children.push_back(pid);
            continue;
        }
        MonkeyOptions o;
        // With seed 5, run 2 plays seed 7, so each run walks its own path and can be named by its
        // seed.
        o.seed = seed + static_cast<std::uint64_t>(r);
        // The remainder goes to the first runs, so the shares add up exactly: 10 events over 4
        // runs are 3, 3, 2 and 2.
        o.events = events / runs + (static_cast<std::uint64_t>(r) < events % runs ? 1 : 0);
        o.dataDir = (fs::absolute(work) / ("data-" + std::to_string(r))).string() + "/";
        const MonkeyReport rep = Monkey(o).run();
        const fs::path base = fs::path(work) / ("run-" + std::to_string(r));
        {
            // The parent reads this back: four numbers on the first line, then one prefixed line
            // per screen or broken invariant. The block closes the stream, which std::exit would
            // not do for a local object.
            std::ofstream out(base.string() + ".txt");
            out << rep.events << " " << rep.sessions << " " << rep.frames << " " << rep.violationCount << "\n";
            for (const auto& s : rep.screens) out << "screen " << s << "\n";
            for (const auto& v : rep.violations) out << "broken " << v << "\n";
            if (!rep.failingScript.empty()) std::ofstream(base.string() + "-failing.play") << rep.failingScript;
            std::ofstream(base.string() + "-last.play") << rep.lastScript;
        }
        // Ends the child here; otherwise it would go round the loop and fork children of its own.
        std::exit(0);
    }
    std::uint64_t total = 0, sessions = 0, frames = 0, broken = 0, crashed = 0;
    std::map<std::string, int> screens;
    std::vector<std::string> lines;
    for (int r = 0; r < runs; ++r) {
        int status = 0;
        ::waitpid(children[r], &status, 0);
        // A run that ended badly may have left no report or half of one, so it is counted as
        // crashed and its file is not read.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ++crashed;
            std::printf("run %d (seed %llu) crashed: %s\n", r, static_cast<unsigned long long>(seed + r),
                        WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "non-zero exit");
            continue;
        }
        std::ifstream in(fs::path(work) / ("run-" + std::to_string(r) + ".txt"));
        std::uint64_t e = 0, s = 0, f = 0, b = 0;
        in >> e >> s >> f >> b;
        total += e, sessions += s, frames += f, broken += b;
        std::string line;
        // Reading the numbers stops before the line end, so this takes the rest of the first line.
        std::getline(in, line);
        while (std::getline(in, line)) {
            // Each run lists a screen once, so the count is the number of runs that reached it.
            // The 7 is the length of the prefix.
            if (line.starts_with("screen ")) ++screens[line.substr(7)];
            else lines.push_back(line);
        }
    }
    std::printf("monkey soak: %llu events in %d runs (seeds %llu..%llu), %llu sessions, %llu frames\n",
                static_cast<unsigned long long>(total), runs, static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(seed + runs - 1), static_cast<unsigned long long>(sessions),
                static_cast<unsigned long long>(frames));
    std::printf("crashes: %llu, broken invariants: %llu\n", static_cast<unsigned long long>(crashed),
                static_cast<unsigned long long>(broken));
    std::printf("screens reached (%zu):\n", screens.size());
    for (const auto& [name, n] : screens) std::printf("  %s (in %d of %d runs)\n", name.c_str(), n, runs);
    for (const auto& l : lines) std::printf("  %s\n", l.c_str());
    if (broken || crashed) std::printf("scripts of the failing runs: %s/run-*-failing.play\n", work.c_str());
    return broken || crashed ? 1 : 0;
}
