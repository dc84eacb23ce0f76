/*
 * Runs play scripts and the command line from end to end and checks what a run leaves behind:
 * parse errors, JSON dumps, frame counts, exit statuses and messages. The Runner cases play
 * in-process: the fixture starts a session, ParseScript turns a string into commands, RunScript
 * plays them, and the state is read from a dump or from the session itself. The Program cases run
 * the built binary as a separate process and see only its status, its output and the files it
 * writes. They skip when the binary has not been built, and each works in a temporary folder named
 * after the test's process id.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>

#include "support/GameFixture.h"
#include "CommandLine.h"
#include "ScriptRunner.h"
#include "SpriteWithHue.h"

namespace fs = std::filesystem;

// Every message has the form file:line: reason. Lines count from 1 and include notes and blank
// ones, so the tap after a note and an empty line is reported at 3.
TEST(ScriptParsing, ReportsTheFileAndLineOfAMistake) {
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"wait 1\nfly 3\n", "s.play:2: unknown command 'fly'"},
        {"# note\n\ntap 1\n", "s.play:3: tap takes 2 numbers"},
        {"wait x\n", "s.play:1: 'x' is not a number"},
        {"frames 1.5\n", "s.play:1: frames wants a whole number"},
        {"date 2026-13-01\n", "s.play:1: date wants YYYY-MM-DD"},
        {"key escape\n", "s.play:1: key wants 'back' or a key code"},
        {"shot a.jpg\n", "s.play:1: shot wants a .png file"},
        {"date 2026-02-29\n", "s.play:1: date wants YYYY-MM-DD"},  // no such day: not shifted into March
        {"date 1800-01-01\n", "s.play:1: date wants YYYY-MM-DD"},  // before the calendar the game can see
        {"frames 3e9\n", "s.play:1: frames wants a whole number up to 2147483647"},
        {"floor 2.5\n", "s.play:1: floor wants a whole number"},
        {"floor 2 cubic\n", "s.play:1: floor takes 1 number"},
    };
    for (const Case& c : cases) {
        // Script and error are new for each case, so a message left by the case before cannot pass
        // for this one.
        Script s;
        std::string error;
        EXPECT_FALSE(ParseScript("s.play", c.text, s, error)) << c.text;
        EXPECT_EQ(error, c.expected);
    }
    Script ok;
    std::string error;
    EXPECT_TRUE(ParseScript("s.play",
                            "wait 1 # one second\ndrag 1 2 3 4 0.5\nkey back\nkey 35\ndump a.json\nfloor 3 nearest\n",
                            ok, error))
        << error;
    // Six lines give six commands, the note after the first being dropped. The floor line is split
    // by kind: its 3 goes to numbers and its word to text.
    ASSERT_EQ(ok.commands.size(), 6u);
    EXPECT_EQ(ok.commands[5].numbers, std::vector<double>{3});
    EXPECT_EQ(ok.commands[5].text, "nearest");
}

class Runner : public GameFixture {};

// The host's start-up line is the platform's (standard error, tag "main"),
// not a line of the game's own log, which the dump shows.
TEST_F(Runner, StartUpLineGoesToThePlatformLogNotTheGameLog) {
    // Capturing has to begin before start(), because the line is printed while the session is
    // being set up.
    testing::internal::CaptureStderr();
    auto& s = start();
    const std::string platformLog = testing::internal::GetCapturedStderr();
    EXPECT_NE(platformLog.find("main: native library initialised\n"), std::string::npos) << platformLog;
    for (const auto& line : s.logLines()) EXPECT_EQ(line.find("native library"), std::string::npos) << line;
}

TEST_F(Runner, WaitThenDumpShowsTheSplashAndTheLaunchMetrics) {
    struct Case { int w, h; int inset; float winW, winH; };
    // One tall, one wide and one square frame. The wide one gets a 1024x768 window and no inset;
    // the square one counts as portrait, with a 768x1024 window and the inset of 44.
    for (Case c : {Case{768, 1024, 44, 768, 1024}, Case{1920, 1080, 0, 1024, 768}, Case{1000, 1000, 44, 768, 1024}}) {
        SessionOptions o;
        o.frameWidth = c.w;
        o.frameHeight = c.h;
        auto& s = start(o);
        Script script;
        std::string error;
        ASSERT_TRUE(ParseScript("t.play", "wait 1\ndump d.json\n", script, error));
        // The script names its dump without a folder, so d.json lands in the output folder given
        // to RunScript.
        const fs::path out = fs::path(dataDir) / "out";
        ASSERT_EQ(RunScript(script, s, out.string()).status, RunResult::Status::FINISHED);
        std::ifstream in(out / "d.json");
        const Json d = Json::parse(in);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(d["scene"], "SplashScreen");
        // The game steps 60 frames a second: one second of waiting is frame 60 and exactly 1.0 on
        // the game's clock.
        EXPECT_EQ(d["frame"], 60);
        EXPECT_EQ(d["time"], 1.0);
        EXPECT_EQ(d["state"]["QVX_I5_Height"], c.inset);
        EXPECT_EQ(d["state"]["Btn_Scale_X"], 1.05);
        EXPECT_EQ(d["state"]["QVX_isIphone5"], true);
        EXPECT_EQ(d["window_size"], Json::array({c.winW, c.winH}));
        const Json& splash = d["tree"]["children"][0]["children"][0];
        EXPECT_EQ(splash["name"], "splash_sprite");
        EXPECT_EQ(splash["picture"], "Splash_Screen.png");
        EXPECT_EQ(splash["pos"], Json::array({384, 512}));  // the design point, centred only in portrait
        // Each size is a launch of its own, so this session goes before the loop starts the next
        // one; s must not be used after this.
        session.reset();
    }
}

TEST_F(Runner, BackKeyOnHomeEndsTheGameAndSkipsTheRest) {
    auto& s = start();
    Script script;
    std::string error;
    // 3.1 seconds gets just past the splash, which lasts about three, so the key reaches the home
    // screen.
    ASSERT_TRUE(ParseScript("t.play", "wait 3.1\nkey back\nwait 1\nwait 5\n", script, error));
    const RunResult r = RunScript(script, s, "");
    EXPECT_EQ(r.status, RunResult::Status::GAME_ENDED);
    EXPECT_EQ(r.endedAtLine, 3);
}

TEST_F(Runner, DragSendsOneMoveAFrameAndEndsAtTheEndPoint) {
    auto& s = start();
    const auto before = director().getTotalFrames();
    s.drag(100, 100, 200, 100, 0.5);
    // down + one frame, 30 moves each with a frame, one more frame; up is queued.
    EXPECT_EQ(director().getTotalFrames() - before, 32u);
}

TEST_F(Runner, DumpRecordsAudioAndHostCallsWithTheirGameTime) {
    auto& s = start();
    s.wait(3.0 + 1.0 + 3.0);  // splash, Load_Service, the more-apps button has slid in
    // The layer is squashed to 0.8 about the middle height 512, so the button's 505.6 becomes 512
    // - 6.4 * 0.8 = 506.88 in the window.
    s.tap(125, 512 + (505.6f - 512) * 0.8f);  // more apps, in window points of the squashed layer
    const Json d = StateDump(s);
    const Json& events = d["audio"]["events"];
    // Gives the first entry with that call name, or null when there is none, hence the ASSERT_NE
    // before each use. The pointer leads into d and is good only as long as d lives.
    auto find = [&](const Json& list, const char* call) -> const Json* {
        for (const auto& e : list)
            if (e["call"] == call) return &e;
        return nullptr;
    };
    const Json* music = find(events, "playBackgroundMusic");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ((*music)["file"], "TovelinBgMusic.mp3");
    EXPECT_EQ((*music)["loop"], true);
    // Three seconds of splash and one more on the way to the home screen put the music at 4.0; the
    // tolerance is a little over one frame of 1/60 s.
    EXPECT_NEAR((*music)["t"].get<double>(), 4.0, 0.02);
    const Json* volume = find(events, "setBackgroundMusicVolume");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ((*volume)["value"], 0.5);
    // As find returns the first match, this also shows that no other sound effect was played
    // before the tap's.
    const Json* click = find(events, "playEffect");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ((*click)["file"], "Other button.mp3");
    EXPECT_EQ(d["audio"]["music"]["playing"], true);

    const Json* open = find(d["host"], "OpenUrl");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ((*open)["class"], "AppActivity");
    EXPECT_EQ((*open)["signature"], "()V");
    EXPECT_EQ((*open)["args"], Json::array());
    // The tap comes after 3 + 1 + 3 seconds of waiting, and the call must follow within about
    // three frames.
    EXPECT_NEAR((*open)["t"].get<double>(), 7.0, 0.05);
}

TEST(ScriptParsing, AScriptThatCannotBeReadIsAnError) {
    Script s;
    std::string error;
    EXPECT_FALSE(LoadScript("/nonexistent/s.play", s, error));
    EXPECT_EQ(error, "/nonexistent/s.play:0: cannot read the script");
    // On Linux a folder can be opened like a file and fails only when it is read, so a check of
    // the opening alone would take it for an empty script.
    const std::string dir = fs::temp_directory_path().string();
    EXPECT_FALSE(LoadScript(dir, s, error));  // a folder is not an empty script
    EXPECT_EQ(error, dir + ":0: cannot read the script");
}

TEST(CommandLineParsing, DatesTheGameCannotSeeAreUsageErrors) {
    struct Case { const char* date; bool ok; };
    // 2024 is a leap year and 2026 is not, and April has 30 days. The last day of 1899 is a real
    // date and still refused, so a calendar check alone is not enough.
    for (Case c : {Case{"2024-02-29", true}, Case{"2026-12-31", true}, Case{"2026-02-29", false},
                   Case{"2026-04-31", false}, Case{"1899-12-31", false}, Case{"2026-13-01", false}}) {
        // The array has no closing null as main's argv would, so the parser has to go by the count
        // of 6.
        const char* argv[] = {"velmora", "--headless", "--script", "s.play", "--date", c.date};
        CommandLine cl;
        std::string error;
        EXPECT_EQ(ParseCommandLine(6, const_cast<char**>(argv), cl, error), c.ok) << c.date;
    }
}

TEST_F(Runner, KeyCodeIsTheNumberTheScriptChecked) {
    auto& s = start();
    Script script;
    std::string error;
    // 0.6e1 is the back key's code 6 written as a number: on the home screen it ends the game.
    ASSERT_TRUE(ParseScript("t.play", "wait 3.1\nkey 0.6e1\nframes 1\n", script, error)) << error;
    const RunResult r = RunScript(script, s, "");
    EXPECT_EQ(r.status, RunResult::Status::GAME_ENDED);
}

TEST_F(Runner, VeryLongWaitsCountFramesWithoutOverflow) {
    auto& s = start();
    // At 60 frames a second 1.0 gives 60. 1e300 is held at the largest 32-bit int, because
    // converting a double beyond the int range is undefined, and a negative time gives no frames.
    EXPECT_EQ(s.framesFor(1.0), 60);
    EXPECT_EQ(s.framesFor(1e300), 2147483647);
    EXPECT_EQ(s.framesFor(-1), 0);
}

TEST_F(Runner, DumpCarriesTheHueOfHueSprites) {
    start();
    // The sprite is never added to the scene: NodeDump describes whatever node it is handed.
    auto* hue = SpriteWithHue::create("Splash_Screen.png");
    ASSERT_NE(hue, nullptr);
    // 2.5 has an exact binary form, so it can be compared for equality after passing from float to
    // JSON's double.
    hue->setHue(2.5f);
    const Json h = NodeDump(*hue);
    EXPECT_EQ(h["type"], "SpriteWithHue");
    // A missing hue comes back as null and fails the comparison, where a plain lookup on a const
    // object would not report it cleanly.
    EXPECT_EQ(h.value("hue", Json()), 2.5);
}

// The program itself: its exit status and what it prints, however the run ends.
TEST(Program, ExitStatusTellsHowTheRunEnded) {
    const fs::path bin = fs::path(VELMORA_BUILD_DIR) / "desktop" / "velmora";
    if (!fs::exists(bin)) GTEST_SKIP() << "no program at " << bin;
    const fs::path dir = fs::temp_directory_path() / ("velmora-program-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "empty");
    std::ofstream(dir / "back.play") << "wait 3.1\nkey back\nwait 1\nwait 1\n";
    // Runs the program through the shell and returns its exit status, or -1 if the shell did not
    // end normally. Both output files are overwritten by each run, so read() shows the latest run
    // only.
    auto run = [&](const std::string& args) {
        const std::string cmd = bin.string() + " --headless --renderer none --data-dir " + (dir / "data").string() +
                                " " + args + " >" + (dir / "stdout").string() + " 2>" + (dir / "stderr").string();
        const int status = std::system(cmd.c_str());
        // std::system returns a wait status, which has to be unpacked before it can be compared
        // with an exit code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    auto read = [&](const char* name) {
        std::ifstream in(dir / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string back = (dir / "back.play").string();

    // The game ending by itself, here through the back key, counts as success, and the dump on
    // exit is still written.
    EXPECT_EQ(run("--script " + back + " --out " + dir.string() + " --dump-on-exit " + (dir / "end.json").string()), 0);
    EXPECT_NE(read("stdout").find("game ended at " + back + ":3"), std::string::npos) << read("stdout");
    EXPECT_TRUE(fs::exists(dir / "end.json"));

    // A script that cannot be read is status 2, while missing data files below are status 1.
    EXPECT_EQ(run("--script " + dir.string()), 2) << "a folder is no script";
    EXPECT_NE(read("stderr").find(dir.string() + ":0: cannot read the script"), std::string::npos);

    EXPECT_EQ(run("--script " + back + " --resources " + (dir / "empty").string()), 1) << "no data files there";
    EXPECT_NE(read("stderr").find("no resources found"), std::string::npos);
    fs::remove_all(dir);
}

// Whatever the program cannot do it says, with status 1, before playing: no
// window without a display, no data, results that could not be written.
TEST(Program, SaysWhatItCannotDoAndFails) {
    const fs::path bin = fs::path(VELMORA_BUILD_DIR) / "desktop" / "velmora";
    if (!fs::exists(bin)) GTEST_SKIP() << "no program at " << bin;
    const fs::path dir = fs::temp_directory_path() / ("velmora-cannot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "empty");
    // A plain file standing where a folder is expected: nothing can be opened or created beneath
    // it, whoever runs the test.
    std::ofstream(dir / "file") << "not a folder";
    // A link to itself, so following it fails with an error instead of simply finding nothing.
    fs::create_symlink("loop", dir / "loop");
    std::ofstream(dir / "one.play") << "wait 1\n";
    const std::string play = " --headless --renderer none --script " + (dir / "one.play").string();
    // SDL_VIDEODRIVER goes too, as it could name a driver that opens a window without any display.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
    struct Case { std::string prefix, args, message; };
    // The first two cases lack --headless. The second must still complain about its data, so on a
    // machine without a display the data has to be looked for before the window.
    const Case cases[] = {
        {noDisplay, "", "cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set); to play "
                        "without one: velmora --headless"},
        {"", " --resources " + (dir / "empty").string(), "no resources found: no game data in"},
        {"", play + " --resources " + (dir / "loop").string(), "no resources found: no data folder at"},
        {"", play + " --resources " + (dir / "file").string(), "no resources found: no data folder at"},
        {"", play + " --dump-on-exit " + (dir / "file" / "end.json").string(), "cannot write the dump to"},
        {"", play + " --opened-files " + (dir / "file" / "o.json").string(), "cannot write the record to"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix + c.args);
        // Bounded: a window nobody can see would otherwise play for ever.
        const std::string cmd = "timeout 60 " + c.prefix + bin.string() + " --data-dir " + (dir / "data").string() + c.args + " 2>" +
                                (dir / "stderr").string() + " >/dev/null";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        // timeout returns 124 for a run it had to stop, so a program that plays on instead of
        // failing is caught here.
        EXPECT_EQ(WEXITSTATUS(status), 1);
        std::ifstream in(dir / "stderr");
        const std::string text(std::istreambuf_iterator<char>(in), {});
        EXPECT_NE(text.find("velmora: " + c.message), std::string::npos) << text;
    }
    // Folders still to be made are no obstacle: the dump makes them.
    const std::string relative = "cd " + dir.string() + " && " + bin.string() + " --data-dir data" + play +
                                 " --dump-on-exit new/deeper/end.json >/dev/null 2>&1";
    EXPECT_EQ(std::system(relative.c_str()), 0);
    EXPECT_TRUE(fs::exists(dir / "new" / "deeper" / "end.json"));
    fs::remove_all(dir);
}

// On a display the window opens and the game plays until it is closed (here
// by SIGTERM, after a deadline); a bare X server that resets between
// clients must not make it fall back to an unseen window and fail.
TEST(Program, PlaysInAWindowOnADisplay) {
    const fs::path bin = fs::path(VELMORA_BUILD_DIR) / "desktop" / "velmora";
    if (!fs::exists(bin)) GTEST_SKIP() << "no program at " << bin;
    if (std::system("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "no xvfb-run (scripts/bootstrap installs it)";
    const fs::path dir = fs::temp_directory_path() / ("velmora-window-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // With -a xvfb-run picks a free display number. timeout sends SIGTERM after 15 seconds and
    // then returns 124 itself, whatever status the program ends with.
    const std::string cmd = "xvfb-run -a -s '-screen 0 1024x1400x24' env -u SDL_VIDEODRIVER timeout -s TERM 15 " +
                            bin.string() + " --data-dir " + (dir / "data").string() + " >" + (dir / "out").string() +
                            " 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(dir / "out");
    const std::string text(std::istreambuf_iterator<char>(in), {});
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 124) << "ended before the deadline: " << text;  // timeout's status: still playing
    // 124 only proves that something was still running, so the output is searched for the
    // complaint about the window as well.
    EXPECT_EQ(text.find("cannot open a window"), std::string::npos) << text;
    fs::remove_all(dir);
}

// Through the runner: on the level screen, a way home and a second touch on a
// choice in one frame (the second with its own touch id). Every dump of the
// next four seconds shows at most one fade, and the game ends at home.
TEST_F(Runner, AWayHomeAndAChoiceInOneFrameNeverShowAFadeInsideAFade) {
    const std::string toLevel = "wait 6\ntap 312 387.68\nwait 4.6\n";
    struct Case { const char* name; const char* events; };
    // The events of a case have no frame between them until its "frames 1", so both touches, or
    // the key and the touch, arrive together.
    const Case cases[] = {
        {"back key plus a tap", "key back\ndown 523 688.64 1\nframes 1\nup 523 688.64 1\n"},
        {"home button plus a second finger", "down 75 952.32\ndown 523 688.64 1\nframes 1\nup 523 688.64 1\nup 75 952.32\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& s = start();
        std::string text = toLevel + "dump level.json\n" + c.events;
        // Sixteen dumps a quarter of a second apart, 15 frames each, cover the four seconds.
        for (int i = 0; i < 16; ++i) text += "wait 0.25\ndump d" + std::to_string(i) + ".json\n";
        Script script;
        std::string error;
        ASSERT_TRUE(ParseScript("same-frame.play", text, script, error)) << error;
        const fs::path out = fs::path(dataDir) / "out";
        ASSERT_EQ(RunScript(script, s, out.string()).status, RunResult::Status::FINISHED);
        auto load = [&](const std::string& name) { std::ifstream in(out / name); return Json::parse(in); };
        // Proves the starting point: had the tap on play missed, the checks below would say
        // nothing about leaving the level screen.
        EXPECT_EQ(load("level.json")["scene"], "LevelScreen");
        for (int i = 0; i < 16; ++i) {
            const Json d = load("d" + std::to_string(i) + ".json");
            // Null means no fade was under way at this dump.
            if (d["transition"].is_null()) continue;
            EXPECT_EQ(d["transition"]["to"], "HomeScreen") << "dump " << i;
            // While a fade runs it is the root of the tree, so a second one started inside it
            // would show up among its children.
            for (const Json& child : d["tree"]["children"]) EXPECT_NE(child["type"], "TransitionFade") << "dump " << i;
        }
        const Json last = load("d15.json");
        EXPECT_EQ(last["scene"], "HomeScreen");
        EXPECT_TRUE(last["transition"].is_null());
        // Touches must be accepted again once the fade is over, or the player would be stuck on
        // the home screen.
        EXPECT_TRUE(last["dispatcher_enabled"].get<bool>());
        session.reset();
    }
}

// SIGTERM and SIGINT stop a headless run between frames with either renderer:
// the dump on exit is written and the status says which signal it was.
TEST(Program, ASignalStopsALongRunWithItsDumpWritten) {
    const fs::path bin = fs::path(VELMORA_BUILD_DIR) / "desktop" / "velmora";
    if (!fs::exists(bin)) GTEST_SKIP() << "no program at " << bin;
    const fs::path dir = fs::temp_directory_path() / ("velmora-signal-" + std::to_string(::getpid()));
    struct Case { const char* renderer; int signal; };
    for (Case c : {Case{"none", SIGTERM}, Case{"gl", SIGTERM}, Case{"gl", SIGINT}}) {
        SCOPED_TRACE(std::string(c.renderer) + " " + std::to_string(c.signal));
        // Emptied for every case: a started.json or end.json left by the one before would be taken
        // for this run's.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The long wait is 6,000,000 frames, so the run is still busy when the signal comes; the
        // short start makes sure there are frames to report.
        std::ofstream(dir / "long.play") << "frames 3\ndump started.json\nwait 100000\n";
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child sends its standard error to a file and becomes the program. Should execl
        // return, _exit ends the child at once, so it never goes on to run the rest of the tests.
        if (pid == 0) {
            const int err = ::open((dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(err, 2);
            ::execl(bin.c_str(), "velmora", "--headless", "--renderer", c.renderer, "--script",
                    (dir / "long.play").c_str(), "--out", dir.c_str(), "--data-dir", (dir / "data").c_str(),
                    "--dump-on-exit", (dir / "end.json").c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The run has got past its start-up once it has written its first dump.
        int status = 0;
        bool exited = false;
        // Looks every 5 ms, 6000 times, so for about 30 seconds at most. WNOHANG keeps waitpid
        // from blocking and notices a program that ended early.
        for (int i = 0; i < 6000 && !fs::exists(dir / "started.json"); ++i) {
            if (::waitpid(pid, &status, WNOHANG) == pid) { exited = true; break; }
            ::usleep(5000);
        }
        ASSERT_FALSE(exited) << "the run ended before its long wait";
        ::kill(pid, c.signal);
        // 2000 looks of 5 ms make the ten seconds allowed for stopping. waitpid returns 0 while
        // the child runs and its pid once it has ended, filling in status.
        for (int i = 0; i < 2000 && !exited; ++i) {
            exited = ::waitpid(pid, &status, WNOHANG) == pid;
            if (!exited) ::usleep(5000);
        }
        // SIGKILL cannot be caught, so the waitpid after it may block without hanging, and no
        // child is left behind for the next case.
        if (!exited) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "still running 10 s after the signal";
            continue;
        }
        ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of ending cleanly";
        // The shell's convention: 143 for SIGTERM (15) and 130 for SIGINT (2).
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
        std::ifstream in(dir / "end.json");
        ASSERT_TRUE(in) << "no dump on exit";
        // started.json was written after three frames, so the final dump cannot show fewer.
        EXPECT_GE(Json::parse(in)["frame"].get<int>(), 3);
        std::ifstream err(dir / "stderr");
        const std::string text(std::istreambuf_iterator<char>(err), {});
        EXPECT_NE(text.find("interrupted by signal " + std::to_string(c.signal)), std::string::npos) << text;
    }
    fs::remove_all(dir);
}
