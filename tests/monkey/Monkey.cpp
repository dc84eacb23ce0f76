/*
 * Plays seeded random input into a GameSession and checks the game after each event. run() opens
 * sessions in turn; an event draws its kind and its points from one random generator, appends its
 * lines to the script and plays them on the session. checkAfterEvent() then works out how long
 * input has been off, notes the screens reached and copies what CheckInvariants finds into the
 * report. endSession() takes the frame count, script and state before it destroys the session.
 * CheckInvariants, ScreensNow and StableState need no Monkey, so tests can call them on a session
 * of their own.
 */
#include "Monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "DressUpView.h"
#include "GameSession.h"
#include "GameState.h"
#include "MakeUpView.h"
#include "hosts/dump/StateDump.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/core/Platform.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"

namespace fs = std::filesystem;

namespace {

constexpr float kWinW = 768, kWinH = 1024;
// Input may be off with no scene change pending while a screen plays an
// animation; this long is a stuck game, not an animation.
constexpr double kLongestInputPause = 10.0;

// The screen is the scene's first child; a null scene or one without children gives null, which
// walk() accepts.
engine::Node* screenOf(engine::Node* scene) {
    return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
}

// The screen the player sees input go to: the outgoing one during a fade.
engine::Node* liveScreen(engine::Director& d) {
    engine::Node* scene = d.getRunningScene();
    // While a transition runs, the screen comes from its incoming scene, not from the transition
    // node itself.
    if (auto* t = d.getTransition()) scene = t->getInScene();
    return screenOf(scene);
}

// A node can be visible itself and still be hidden by an ancestor, so the whole parent chain has
// to be visible.
bool shownInWorld(const engine::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// World (window) bounding box of a node's content.
engine::Rect worldBox(const engine::Node& n) {
    // All four corners are transformed because rotation or a negative scale can make any of them
    // the leftmost or lowest. A 100 x 50 node turned by a quarter gives a box 50 wide and 100
    // high.
    const engine::AffineTransform t = n.getNodeToWorldTransform();
    const engine::Size s = n.getContentSize();
    const engine::Vec2 c[4] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({0, s.height}),
                               t.apply({s.width, s.height})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

// Visits a parent before its children, depth first. The callback must not add or remove children,
// since the child list is being iterated.
template <class F>
void walk(engine::Node* n, F&& f) {
    if (!n) return;
    f(n);
    for (engine::Node* c : n->getChildren()) walk(c, f);
}

// Nine significant digits are enough for any float to be read back as the same value, so a
// replayed script gets the exact coordinates played here.
std::string fmt(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", static_cast<double>(v));
    return b;
}

// A shared variable's own name, from its address.
std::string nameOf(const void* variable) {
// The macro is applied to each shared variable and expands to one address comparison, so a
// variable added to VELMORA_SHARED_STATE gets its name here without further work. An address
// outside that list gives "?".
#define VELMORA_NAME_SHARED(type, name, initial, reset) \
    if (variable == static_cast<const void*>(&name)) return #name;
    VELMORA_SHARED_STATE(VELMORA_NAME_SHARED)
#undef VELMORA_NAME_SHARED
    return "?";
}

// Item numbers the screens can show: each studio's category table says, per
// category, from none (or the one always worn) to its last item.
template <class Studio>
void checkItems(std::vector<std::string>& out) {
    // Categories count from 1, and both ends of a range are allowed: with a range of 0..10, a
    // value of 10 passes and 11 is reported.
    for (int c = 1; c <= Studio::CategoryCount(); ++c) {
        const ItemRange r = Studio::ItemRangeOf(c);
        const std::int32_t value = *r.number;
        if (value < r.lowest || value > r.highest)
            out.push_back(nameOf(r.number) + " = " + std::to_string(value) + ", outside " + std::to_string(r.lowest) +
                          ".." + std::to_string(r.highest));
    }
}

// Complete files only: every picture decodes to its end, the settings file
// has its header and whole lines. Temporary files of a save in flight are
// hidden (".name.tmp-...") and looked at only when the run ends.
void checkFiles(const std::string& dir, FileCheckCache& checked, std::vector<std::string>& out) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".")) continue;
        if (!entry.is_regular_file(ec)) {
            out.push_back("not a file in the data folder: " + name);
            continue;
        }
        const auto size = entry.file_size(ec);
        const auto time = entry.last_write_time(ec);
        const std::string key = entry.path().string();
        const auto stamp = std::make_pair(size, static_cast<std::int64_t>(time.time_since_epoch().count()));
        // A file whose size and write time are unchanged is not read again, which keeps a check
        // after every event affordable.
        if (auto it = checked.find(key); it != checked.end() && it->second == stamp) continue;
        if (name.ends_with(".png")) {
            engine::Image image;
            std::string error;
            if (!image.initWithFile(key, &error)) out.push_back("incomplete picture " + name + ": " + error);
        } else if (name == engine::UserDefault::kFileName) {
            std::ifstream in(key, std::ios::binary);
            const std::string text(std::istreambuf_iterator<char>(in), {});
            // An empty file fails starts_with first, so back() is not called on an empty string.
            if (!text.starts_with("velmora-settings 1\n") || text.back() != '\n')
                out.push_back("incomplete settings file (" + std::to_string(text.size()) + " bytes)");
        } else {
            out.push_back("unexpected file in the data folder: " + name);
        }
        // The stamp is stored for faulty files too, so a bad file is reported once and again only
        // after it changes. Entries that are not regular files skip this and are reported at each
        // check.
        checked[key] = stamp;
    }
}

}  // namespace

// Returns one line per broken rule, and an empty list for a game that has ended. The cache belongs
// to the caller and must be kept between calls on the same data folder.
std::vector<std::string> CheckInvariants(GameSession& session, double stuckSeconds, FileCheckCache& files) {
    std::vector<std::string> out;
    engine::Director& d = session.platform().director();
    if (d.isEnded()) return out;
    engine::EventDispatcher& input = *d.getEventDispatcher();

    // One scene: never a fade inside a fade.
    if (!d.getRunningScene()) out.push_back("no running scene");
    std::vector<engine::Node*> roots{d.getRunningScene()};
    if (auto* t = d.getTransition()) {
        // Both scenes of a transition are walked, since both hold live nodes. Either pointer may
        // be null, as may the running scene above; walk() skips null.
        roots = {t->getOutScene(), t->getInScene()};
        for (engine::Scene* s : {t->getOutScene(), t->getInScene()})
            if (dynamic_cast<engine::TransitionScene*>(s)) out.push_back("a transition inside a transition");
        if (!t->getInScene() || !t->getInScene()->isRunning()) out.push_back("a transition whose new scene is not running");
    }

    // Input on when no change is pending.
    if (!d.isSceneChangePending() && (input.isHeld() || input.isInhibited()))
        out.push_back("input held with no scene change pending");
    // Input that went off at game time 42 and is still off at 53 gives 11 seconds, over the limit
    // of 10. A shorter pause passes.
    if (stuckSeconds > kLongestInputPause)
        out.push_back("input off for " + std::to_string(stuckSeconds) + " s with no scene change pending");

    // No node with a negative or broken scale or position.
    for (engine::Node* root : roots)
        walk(root, [&](engine::Node* n) {
            const float sx = n->getScaleX(), sy = n->getScaleY();
            const engine::Vec2 p = n->getPosition();
            // Zero is a legal scale. The negated comparison also rejects NaN, for which every
            // ordered comparison is false.
            if (!(sx >= 0) || !(sy >= 0) || !std::isfinite(sx) || !std::isfinite(sy))
                out.push_back("node '" + n->getName() + "' has scale (" + fmt(sx) + ", " + fmt(sy) + ")");
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) out.push_back("node '" + n->getName() + "' has no position");
        });

    checkItems<MakeUpView>(out);
    checkItems<DressUpView>(out);
    checkFiles(session.platform().files().getWritablePath(), files, out);
    return out;
}

// Gives the plain screen name first, then one "name: mode" line for each open panel or mode.
// During a transition, or with no named screen, the list is empty.
std::vector<std::string> ScreensNow(GameSession& session) {
    engine::Director& d = session.platform().director();
    std::vector<std::string> out;
    if (d.getTransition()) return out;
    const std::string name = RunningScreenName(d);
    if (name.empty()) return out;
    out.push_back(name);
    engine::Node* screen = screenOf(d.getRunningScene());
    if (auto* m = dynamic_cast<MakeUpView*>(screen)) {
        if (m->selected_category != 0 && m->item_scroll && shownInWorld(m->item_scroll)) out.push_back(name + ": item panel");
        if (m->extra_panel_open) out.push_back(name + ": accessory panel");
    } else if (auto* v = dynamic_cast<DressUpView*>(screen)) {
        if (v->dress_panel_open) out.push_back(name + ": dress panel");
        if (v->common_panel_open) out.push_back(name + ": item panel");
        if (v->extra_panel_open) out.push_back(name + ": accessory panel");
        if (v->done_mode == 1) out.push_back(name + ": finished");
        if (v->capture_popup_open) out.push_back(name + ": photo popup");
        // Several active particle systems add the same line more than once; the report keeps
        // screens in a set, so repeats vanish there.
        for (auto* p : v->effect_particles)
            if (p && p->isActive()) out.push_back(name + ": particle picker");
    }
    return out;
}

// Copies a fixed list of keys out of the full dump. A new dump section takes no part in replay
// comparison until its key is added here.
std::string StableState(GameSession& session) {
    Json d = StateDump(session);
    Json out;
    for (const char* key : {"frame", "scene", "transition", "dispatcher_enabled", "state", "settings", "files", "audio",
                            "host", "tree"})
        out[key] = d[key];
    return out.dump(1);
}

// A place to touch: the node's box in window coordinates, and whether the node has a name, which
// pickPoint() can demand.
struct Monkey::Target {
    engine::Rect box;
    bool named;
};

// The generator is seeded from the member, not the parameter, which has been moved from by then.
// This relies on _options being declared before _rng.
Monkey::Monkey(MonkeyOptions options) : _options(std::move(options)), _rng(_options.seed) {}
// Defined here because the header only forward-declares GameSession, and unique_ptr needs the
// complete type to destroy it.
Monkey::~Monkey() = default;

// The script is the record a replay runs from, so whatever is played on the session needs its line
// here as well, in the same order.
void Monkey::line(const std::string& text) { _script += text + "\n"; }

void Monkey::frames(int n) {
    line("frames " + std::to_string(n));
    _session->frames(n);
}
void Monkey::tap(float x, float y) {
    line("tap " + fmt(x) + " " + fmt(y));
    _session->tap(x, y);
}
void Monkey::down(float x, float y, int id) {
    // Touch id 0 is left out of the line; other ids are written after the coordinates.
    line("down " + fmt(x) + " " + fmt(y) + (id ? " " + std::to_string(id) : ""));
    _session->down(x, y, id);
}
void Monkey::up(float x, float y, int id) {
    line("up " + fmt(x) + " " + fmt(y) + (id ? " " + std::to_string(id) : ""));
    _session->up(x, y, id);
}

// Starts from an empty data folder, so nothing saved earlier affects the session. run() calls
// endSession() first, so the old session is gone before its folder is deleted.
void Monkey::startSession() {
    std::error_code ec;
    fs::remove_all(_options.dataDir, ec);
    SessionOptions o;
    o.dataDir = _options.dataDir;
    o.date = _options.date;
    _session = std::make_unique<GameSession>(std::move(o));
    _script = "# monkey seed " + std::to_string(_options.seed) + ", session " + std::to_string(_report.sessions) +
              " (--date " + _options.date + ")\n";
    _sessionEvents = 0;
    _stuckSeconds = 0;
    _inputOffSince = 0;
    // The folder is new, so stamps of earlier files with the same paths must not count as checked.
    _checkedFiles.clear();
    ++_report.sessions;
}

// Does nothing without a session, as on the first pass of run(). Frames add up over sessions,
// while the script and state are overwritten, so the report ends with those of the last session.
void Monkey::endSession() {
    if (!_session) return;
    _report.frames += _session->platform().director().getTotalFrames();
    _report.lastScript = _script;
    _report.lastState = StableState(*_session);
    _session.reset();
}

// Collects nodes of the live screen that are running, shown, not fully transparent, larger than
// one unit each way and at least partly in the window. The list is rebuilt for each pick because
// any frame can change the tree.
std::vector<Monkey::Target> Monkey::targets() {
    std::vector<Target> out;
    engine::Director& d = _session->platform().director();
    walk(liveScreen(d), [&](engine::Node* n) {
        if (!n->isRunning() || !shownInWorld(n) || n->getDisplayedOpacity() == 0) return;
        const engine::Rect b = worldBox(*n);
        if (!(b.size.width > 1 && b.size.height > 1)) return;
        if (b.getMaxX() < 0 || b.getMinX() > kWinW || b.getMaxY() < 0 || b.getMinY() > kWinH) return;
        if (b.size.width >= kWinW && b.size.height >= kWinH) return;  // backgrounds: a plain tap does
        out.push_back({b, !n->getName().empty()});
    });
    return out;
}

// Returns false and leaves x and y unset when no node qualifies, so callers need a fallback. Each
// candidate is equally likely, whatever its size.
bool Monkey::pickPoint(float& x, float& y, bool namedOnly) {
    std::vector<Target> all = targets();
    if (namedOnly) std::erase_if(all, [](const Target& t) { return !t.named; });
    if (all.empty()) return false;
    const Target& t = all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(_rng)];
    // Mostly near the middle of the node, where a player aims.
    std::normal_distribution<float> spread(0.5f, 0.18f);
    // Keeps the point 2% away from the box edges. A box from x 100 to 300 with a fraction of 0.5
    // gives x 200.
    const float fx = std::clamp(spread(_rng), 0.02f, 0.98f), fy = std::clamp(spread(_rng), 0.02f, 0.98f);
    // A box may reach beyond the window, so the point is clamped again: x -60 becomes 0, and x 800
    // becomes 767.
    x = std::clamp(t.box.getMinX() + fx * t.box.size.width, 0.0f, kWinW - 1);
    y = std::clamp(t.box.getMinY() + fy * t.box.size.height, 0.0f, kWinH - 1);
    return true;
}

void Monkey::tapNode() {
    float x, y;
    // About 85% of these taps accept only named nodes; the rest may hit any node in the list.
    if (!pickPoint(x, y, std::bernoulli_distribution(0.85)(_rng))) return tapAnywhere();
    tap(x, y);
}

void Monkey::tapAnywhere() {
    tap(std::uniform_real_distribution<float>(0, kWinW)(_rng), std::uniform_real_distribution<float>(0, kWinH)(_rng));
}

void Monkey::dragSomething() {
    float x, y;
    if (!pickPoint(x, y, false)) {
        x = std::uniform_real_distribution<float>(0, kWinW)(_rng);
        y = std::uniform_real_distribution<float>(0, kWinH)(_rng);
    }
    // Mostly along one axis, as lists scroll and accessories move.
    std::uniform_real_distribution<float> dist(-400, 400);
    float dx = dist(_rng), dy = dist(_rng);
    // In 70% of drags one axis, chosen evenly, shrinks to a tenth: (300, -200) becomes (30, -200)
    // or (300, -20).
    if (std::bernoulli_distribution(0.7)(_rng)) (std::bernoulli_distribution(0.5)(_rng) ? dy : dx) *= 0.1f;
    const float x2 = std::clamp(x + dx, 0.0f, kWinW - 1), y2 = std::clamp(y + dy, 0.0f, kWinH - 1);
    const int n = std::uniform_int_distribution<int>(3, 40)(_rng);
    // The length is 3 to 40 frames at 60 a second. It goes through text and back, so that this run
    // and a replay use the same number: 20 frames are written as 0.333333343.
    const std::string seconds = fmt(static_cast<float>(n / 60.0));
    line("drag " + fmt(x) + " " + fmt(y) + " " + fmt(x2) + " " + fmt(y2) + " " + seconds);
    _session->drag(x, y, x2, y2, std::strtod(seconds.c_str(), nullptr));  // the value the runner reads
}

// Two touches in one frame, as two fingers: the race the engine must settle.
void Monkey::twoFingers() {
    float x1, y1, x2, y2;
    if (!pickPoint(x1, y1, true) || !pickPoint(x2, y2, true)) return tapAnywhere();
    // No frame runs between the two downs, so both touches are waiting when the next one does. The
    // two points are drawn independently and may fall on the same node.
    down(x1, y1, 0);
    down(x2, y2, 1);
    frames(1);
    up(x2, y2, 1);
    up(x1, y1, 0);
    frames(1);
}

void Monkey::backKey() {
    line("key back");
    _session->key(engine::KeyCode::BACK);
    // Sometimes a tap in the same frame as the key.
    float x, y;
    if (std::bernoulli_distribution(0.3)(_rng) && pickPoint(x, y, true)) {
        // The key has been sent but no frame has run yet, so this touch shares its frame.
        down(x, y, 1);
        frames(1);
        up(x, y, 1);
    }
    frames(1);
}

void Monkey::idle() { frames(std::uniform_int_distribution<int>(1, 90)(_rng)); }

void Monkey::backgroundAndBack() {
    line("background");
    _session->background();
    frames(std::uniform_int_distribution<int>(1, 30)(_rng));
    line("foreground");
    _session->foreground();
    frames(1);
}

void Monkey::oneEvent() {
    // Weights out of 1000.
    const int r = std::uniform_int_distribution<int>(0, 999)(_rng);
    // The limits are cumulative: tapNode has 560 in 1000, tapAnywhere the next 80, and so on. A
    // draw of 805 falls in 800..814 and sends the back key.
    if (r < 560) tapNode();
    else if (r < 640) tapAnywhere();
    else if (r < 760) dragSomething();
    else if (r < 800) twoFingers();
    else if (r < 815) backKey();
    else if (r < 995) idle();
    else backgroundAndBack();
}

void Monkey::checkAfterEvent() {
    engine::Director& d = _session->platform().director();
    const bool off = !d.getEventDispatcher()->isDelivering() && !d.isSceneChangePending();
    const double now = d.getTotalTime();
    // While input is on or a scene change is pending, the mark follows the clock; once input goes
    // off it stands still, and the difference is the time stuck.
    if (!off) _inputOffSince = now;
    _stuckSeconds = off ? now - _inputOffSince : 0;
    for (const auto& s : ScreensNow(*_session)) _report.screens.insert(s);
    const std::vector<std::string> broken = CheckInvariants(*_session, _stuckSeconds, _checkedFiles);
    if (broken.empty()) return;
    // A fault that lasts is counted again after each event. The count has no limit, while this
    // loop stops adding texts at 20.
    _report.violationCount += broken.size();
    // Kept from the first failing event, so it ends with the lines of the event that broke the
    // rule.
    if (_report.failingScript.empty()) _report.failingScript = _script;
    for (const auto& b : broken)
        if (_report.violations.size() < 20)
            _report.violations.push_back("seed " + std::to_string(_options.seed) + " session " +
                                         std::to_string(_report.sessions) + " event " +
                                         std::to_string(_sessionEvents) + ": " + b);
}

MonkeyReport Monkey::run() {
    while (_report.events < _options.events) {
        // A new session starts on the first pass, when the game has ended itself, or when the
        // event limit is reached.
        if (!_session || _session->ended() || _sessionEvents >= _options.maxEventsPerSession) {
            endSession();
            startSession();
            // Past the splash at once; its three seconds teach the monkey nothing.
            frames(190);
        }
        oneEvent();
        ++_report.events;
        ++_sessionEvents;
        checkAfterEvent();
    }
    // The run's end: saves in flight finish, and none leaves a temporary file.
    if (_session && !_session->ended()) {
        // checkFiles() skips names starting with a dot, so this is where leftovers are found. It
        // must come before endSession(), which destroys the session that supplies the path.
        frames(120);
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(_session->platform().files().getWritablePath(), ec))
            if (e.path().filename().string().starts_with(".")) {
                ++_report.violationCount;
                _report.violations.push_back("left behind in the data folder: " + e.path().filename().string());
            }
    }
    endSession();
    return _report;
}
