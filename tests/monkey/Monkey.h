// The seeded monkey: a random player driving the whole game in this process
// (headless, renderer none, fixed frames), with most touches aimed at visible
// nodes of the live tree so it gets everywhere a player can. Every event is
// written as a play-script line, so a run replays exactly with the runner;
// after every event the invariants below are checked.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

class GameSession;

struct MonkeyOptions {
    std::uint64_t seed = 1;
    std::uint64_t events = 1000;
    std::string dataDir;                    // fresh writable folder for the run's sessions
    std::uint64_t maxEventsPerSession = 20000;  // a longer session starts afresh
    std::string date = "2026-06-01";        // the calendar the game sees
};

struct MonkeyReport {
    std::uint64_t events = 0;
    std::uint64_t sessions = 0;
    std::uint64_t frames = 0;
    std::set<std::string> screens;        // screens and their modes reached
    std::vector<std::string> violations;  // "event N: what" (the first few)
    std::uint64_t violationCount = 0;
    std::string failingScript;            // the script of the first session that broke one
    std::string lastScript;               // the script of the last session
    std::string lastState;                // and what it left (StableState)
};

// The parts of the state dump a replay must reproduce exactly (no log lines,
// which name the data folder, and no wall-clock figures).
std::string StableState(GameSession& session);

// Files of the data folder already found complete, by size and write time.
using FileCheckCache = std::map<std::string, std::pair<std::uintmax_t, std::int64_t>>;
// The invariants of the live game; each broken one is a line. stuckSeconds:
// game time input has been off with no scene change pending.
std::vector<std::string> CheckInvariants(GameSession& session, double stuckSeconds, FileCheckCache& files);
// The screen, with the mode that matters ("DressUpView: photo popup").
std::vector<std::string> ScreensNow(GameSession& session);

class Monkey {
public:
    explicit Monkey(MonkeyOptions options);
    ~Monkey();
    // Runs options.events events over as many sessions as it takes.
    MonkeyReport run();
    // The play script of the session in progress (or of the last one).
    const std::string& script() const { return _script; }

private:
    void startSession();
    void endSession();
    void oneEvent();
    void checkAfterEvent();
    // Event kinds; each writes its script lines and plays them.
    void tapNode();
    void tapAnywhere();
    void dragSomething();
    void twoFingers();
    void backKey();
    void idle();
    void backgroundAndBack();

    struct Target;
    std::vector<Target> targets();
    bool pickPoint(float& x, float& y, bool namedOnly);

    void line(const std::string& text);
    void frames(int n);
    void tap(float x, float y);
    void down(float x, float y, int id);
    void up(float x, float y, int id);

    MonkeyOptions _options;
    std::mt19937_64 _rng;
    std::unique_ptr<GameSession> _session;
    std::string _script;
    std::uint64_t _sessionEvents = 0;
    double _stuckSeconds = 0;
    double _inputOffSince = 0;
    FileCheckCache _checkedFiles;
    MonkeyReport _report;
};
