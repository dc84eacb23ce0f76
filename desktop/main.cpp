// velmora: plays the game in a window, or headless from a play script.
#include <cstdio>
#include <filesystem>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "CommandLine.h"
#include "GameSession.h"
#include "Interrupt.h"
#include "OpenedFiles.h"
#include "ScriptRunner.h"
#include "StateDump.h"
#include "WindowedGame.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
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
    if (!cl.resources.empty()) {
        if (!fs::is_directory(cl.resources)) {
            std::fprintf(stderr, "velmora: no resources found at %s\n", cl.resources.c_str());
            return 1;
        }
        options.resources = {cl.resources};
        if (fs::is_directory(fs::path(cl.resources) / "particles"))
            options.resources.push_back((fs::path(cl.resources) / "particles").string());
    } else if (!GameSession::hasGameResources(GameSession::defaultResourcePaths())) {
        std::fprintf(stderr, "velmora: no resources found (next to the binary or in the build tree); "
                             "use --resources DIR\n");
        return 1;
    }
    if (!cl.resources.empty() && !GameSession::hasGameResources(options.resources)) {
        std::fprintf(stderr, "velmora: no resources found at %s (no Splash_Screen.png)\n", cl.resources.c_str());
        return 1;
    }
    options.date = cl.date;
    OpenedFiles opened;
    if (!cl.openedFiles.empty()) opened.attach(options);
    FrameLog frames;
    if (!cl.frameLog.empty()) options.frameLog = &frames;

    GameSession session(options);
    if (options.window && !session.hasWindow()) {
        std::fprintf(stderr, "velmora: cannot open a window to play %s in: %s\n", cl.script.c_str(),
                     session.windowError().c_str());
        return 1;
    }
    const RunResult result = RunScript(script, session, cl.outDir);
    if (!cl.dumpOnExit.empty()) {
        // A path on the command line is relative to the current folder, like
        // --script; --out is the base of the script's own shot and dump paths.
        std::string dumpError;
        if (!WriteJsonFile(cl.dumpOnExit, StateDump(session), &dumpError))
            std::fprintf(stderr, "velmora: %s\n", dumpError.c_str());
    }
    if (!cl.openedFiles.empty()) {
        std::string openedError;
        if (!WriteJsonFile(cl.openedFiles, opened.toJson(), &openedError))
            std::fprintf(stderr, "velmora: %s\n", openedError.c_str());
    }
    if (!cl.frameLog.empty()) {
        std::string logError;
        if (!frames.write(cl.frameLog, &logError)) std::fprintf(stderr, "velmora: %s\n", logError.c_str());
    }
    switch (result.status) {
        case RunResult::Status::FINISHED:
            return 0;
        case RunResult::Status::GAME_ENDED:
            std::printf("game ended at %s:%d\n", cl.script.c_str(), result.endedAtLine);
            return 0;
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
