// velmora: plays the game in a window, or headless from a play script.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "CommandLine.h"
#include "DataLocations.h"
#include "GameSession.h"
#include "Interrupt.h"
#include "OpenedFiles.h"
#include "ScriptRunner.h"
#include "hosts/dump/StateDump.h"
#include "WindowedGame.h"
#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/render/Renderer.h"

namespace fs = std::filesystem;

namespace {

// Whether a file can be written at path (its folder exists and takes new
// files, or the file is there and writable): asked before the run, so a run
// whose results would be lost does not start.
bool Writable(const std::string& path, std::string& why) {
    std::error_code ec;
    const fs::path p(path);
    if (fs::is_directory(p, ec)) {
        why = "it is a folder";
        return false;
    }
    const bool exists = fs::exists(p, ec);
    fs::path folder = p.parent_path();
    while (!exists && !folder.empty() && !fs::exists(folder, ec))
        folder = folder.parent_path();  // missing folders are made: the nearest existing one must take them
    if (folder.empty()) folder = ".";
    const fs::path& asked = exists ? p : folder;
    if (!exists && !fs::is_directory(folder, ec)) {
        why = folder.string() + " is not a folder";
        return false;
    }
    if (::access(asked.c_str(), W_OK | (exists ? 0 : X_OK)) != 0) {
        why = asked.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

int Run(int argc, char** argv) {
#if defined(__GLIBC__)
    // Pictures are decoded into large buffers that go once uploaded, and the
    // driver's textures go with the screens. After the first such free glibc
    // would serve later ones from its heap, which keeps their memory with
    // the process (some 50 MB over the tour); mapped apart they go back.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    CommandLine cl;
    std::string error;
    if (!ParseCommandLine(argc, argv, cl, error)) {
        std::fprintf(stderr, "velmora: %s\n%s", error.c_str(), UsageText());
        return 2;
    }
    if (cl.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (cl.version) {
        std::fputs(VersionText(), stdout);
        return 0;
    }
    InstallInterruptHandlers();
    if (!cl.headless && cl.script.empty()) return RunWindowedGame(cl);

    Script script;
    if (!LoadScript(cl.script, script, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    for (const auto& c : script.commands)
        if (c.name == "shot" && cl.renderer != "gl" && cl.headless) {
            std::fprintf(stderr, "%s:%d: shot needs --renderer gl\n", cl.script.c_str(), c.line);
            return 2;
        }

    SessionOptions options;
    options.renderer = cl.renderer;
    options.window = !cl.headless;
    if (cl.frameWidth > 0) {
        options.frameWidth = cl.frameWidth;
        options.frameHeight = cl.frameHeight;
    }
    options.dataDir = cl.dataDir;
    options.resources = cl.resources.empty() ? datalocations::DefaultResourcePaths()
                                             : datalocations::ResourcesOption(cl.resources);
    if (const std::string problem = datalocations::ResourcesProblem(options.resources); !problem.empty()) {
        std::fprintf(stderr, "velmora: no resources found: %s%s\n", problem.c_str(),
                     cl.resources.empty() ? "; --resources DIR names the data folder" : "");
        return 1;
    }
    for (const auto& [file, what] : {std::pair{cl.dumpOnExit, "the dump"}, std::pair{cl.openedFiles, "the record"}}) {
        std::string why;
        if (!file.empty() && !Writable(file, why)) {
            std::fprintf(stderr, "velmora: cannot write %s to %s: %s\n", what, file.c_str(), why.c_str());
            return 1;
        }
    }
    options.date = cl.date;
    OpenedFiles opened;
    if (!cl.openedFiles.empty()) opened.attach(options);
    FrameLog frames;
    if (!cl.frameLog.empty()) options.frameLog = &frames;

    GameSession session(options);
    if (cl.renderer == "gl" && !session.platform().director().getRenderer()->drawsPixels()) {
        std::string why;
        for (const auto& line : session.logLines())
            if (line.find("drawing nothing") != std::string::npos) why = ": " + line.substr(0, line.find(';'));
        std::fprintf(stderr, "velmora: no OpenGL ES 2 driver for --renderer gl%s; --renderer none plays without drawing\n",
                     why.c_str());
        return 1;
    }
    if (options.window && !session.hasWindow()) {
        std::fprintf(stderr, "velmora: cannot open a window to play %s in: %s\n", cl.script.c_str(),
                     session.windowError().c_str());
        return 1;
    }
    const RunResult result = RunScript(script, session, cl.outDir);
    bool written = true;  // a result asked for and lost fails the run
    if (!cl.dumpOnExit.empty()) {
        // A path on the command line is relative to the current folder, like
        // --script; --out is the base of the script's own shot and dump paths.
        std::string dumpError;
        if (!WriteJsonFile(cl.dumpOnExit, StateDump(session), &dumpError)) {
            std::fprintf(stderr, "velmora: %s\n", dumpError.c_str());
            written = false;
        }
    }
    if (!cl.openedFiles.empty()) {
        std::string openedError;
        if (!WriteJsonFile(cl.openedFiles, opened.toJson(), &openedError)) {
            std::fprintf(stderr, "velmora: %s\n", openedError.c_str());
            written = false;
        }
    }
    if (!cl.frameLog.empty()) {
        std::string logError;
        if (!frames.write(cl.frameLog, &logError)) {
            std::fprintf(stderr, "velmora: %s\n", logError.c_str());
            written = false;
        }
    }
    switch (result.status) {
        case RunResult::Status::FINISHED:
            return written ? 0 : 1;
        case RunResult::Status::GAME_ENDED:
            std::printf("game ended at %s:%d\n", cl.script.c_str(), result.endedAtLine);
            return written ? 0 : 1;
        case RunResult::Status::ERROR:
            std::fprintf(stderr, "%s\n", result.error.c_str());
            return 2;
        case RunResult::Status::INTERRUPTED:
            std::fprintf(stderr, "velmora: interrupted by signal %d at %s:%d\n", result.signal, cl.script.c_str(),
                         result.endedAtLine);
            return InterruptedExitStatus(result.signal);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        // Whatever the file system or a library threw: said once, never an abort.
        std::fprintf(stderr, "velmora: %s\n", e.what());
        return 1;
    }
}
