/*
 * Turns the state of a running game into one JSON value, and writes JSON to disk. StateDump()
 * gathers the sections from the platform's services and the director, while the log lines and the
 * timing are handed in by its caller. The node tree comes from NodeDump(), which calls itself for
 * the children. Floats go through num() and event times through seconds(), which keep rounding
 * noise out of the text.
 */
#include "hosts/dump/StateDump.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <typeinfo>

#include "GameState.h"
#include "SpriteWithHue.h"
#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/core/Transition.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"

namespace fs = std::filesystem;

namespace {
// Floats as the shortest decimal that reads back the same float, so 1.05f
// shows as 1.05 and 114.4 as 114.4.
Json num(float v) {
    // JSON has no NaN or infinity, so both become null.
    if (!std::isfinite(v)) return nullptr;
    char buf[32];
    // Nine significant digits are enough to bring back any float, so the loop finds a match by its
    // last turn. 16777216 fails at six and seven digits and matches at eight.
    for (int precision = 6; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    // The text is read as a double rather than the float widened, because 1.05f widened would show
    // as 1.0499999523162842.
    return std::strtod(buf, nullptr);
}
Json vec(const engine::Vec2& p) { return Json::array({num(p.x), num(p.y)}); }
// Game time to the microsecond: sums of frame steps carry float noise.
Json seconds(double t) { return std::round(t * 1e6) / 1e6; }
}  // namespace

std::string NodeTypeName(const engine::Node& node) {
    // Node has virtual methods, so typeid gives the type of the object itself, not the Node of the
    // parameter.
    const char* mangled = typeid(node).name();
    int status = 0;
    // The demangled name is a malloc'd buffer that the caller owns, hence std::free as the
    // deleter. If demangling fails, the mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Keeps what follows the last "::", so "engine::Sprite" becomes "Sprite".
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// The first child of a scene counts as its screen; a scene without children stands for itself.
static const engine::Node* screenOf(const engine::Node* scene) {
    if (!scene) return nullptr;
    return scene->getChildren().empty() ? scene : scene->getChildren().front();
}

std::string RunningScreenName(const engine::Director& director) {
    const engine::Node* scene = director.getRunningScene();
    // During a transition the outgoing scene still gives the name, and the incoming one does so
    // only when there is no outgoing one. StateDump() reports the incoming screen under
    // "transition".
    if (auto* t = director.getTransition()) scene = t->getOutScene() ? t->getOutScene() : t->getInScene();
    const engine::Node* screen = screenOf(scene);
    return screen ? NodeTypeName(*screen) : "";
}

Json NodeDump(const engine::Node& node) {
    Json j;
    j["type"] = NodeTypeName(node);
    j["name"] = node.getName();
    auto* sprite = dynamic_cast<const engine::Sprite*>(&node);
    // Written for every node, empty when it is not a sprite. The keys added further down, such as
    // "hue" or "percentage", appear only on nodes of the matching type.
    j["picture"] = sprite ? sprite->getPictureName() : "";
    j["pos"] = vec(node.getPosition());
    j["anchor"] = vec(node.getAnchorPoint());
    j["size"] = Json::array({num(node.getContentSize().width), num(node.getContentSize().height)});
    j["scale"] = Json::array({num(node.getScaleX()), num(node.getScaleY())});
    j["rotation"] = num(node.getRotation());
    j["opacity"] = node.getOpacity();
    j["visible"] = node.isVisible();
    j["z"] = node.getLocalZOrder();
    j["tag"] = node.getTag();
    j["actions"] = node.getNumberOfRunningActions();
    const engine::Size s = node.getContentSize();
    // The anchor is a fraction of the content size and must become a point in the node's own space
    // before the conversion: (0.5, 0.5) on a 200 by 100 node gives (100, 50).
    const engine::Vec2 anchorInPoints(node.getAnchorPoint().x * s.width, node.getAnchorPoint().y * s.height);
    j["world"] = vec(node.convertToWorldSpace(anchorInPoints));
    const engine::Rect box = node.getBoundingBox();
    j["box"] = Json::array({num(box.origin.x), num(box.origin.y), num(box.size.width), num(box.size.height)});
    if (auto* hue = dynamic_cast<const SpriteWithHue*>(&node)) j["hue"] = num(hue->getHue());
    // A slider holds its pictures outside its children, so they do not show up in the tree below
    // it; these values tell where its thumb stands.
    if (auto* sl = dynamic_cast<const engine::Slider*>(&node)) {
        j["value"] = num(sl->getValue());
        j["min"] = num(sl->getMinimumValue());
        j["max"] = num(sl->getMaximumValue());
    }
    if (auto* pt = dynamic_cast<const engine::ProgressTimer*>(&node)) j["percentage"] = num(pt->getPercentage());
    if (auto* sv = dynamic_cast<const engine::ScrollView*>(&node)) {
        const engine::Size in = sv->getInnerContainerSize();
        j["inner"] = {{"pos", vec(sv->getInnerContainerPosition())},
                      {"size", Json::array({num(in.width), num(in.height)})}};
    }
    if (auto* p = dynamic_cast<const engine::ParticleSystem*>(&node)) {
        j["file"] = p->getFileName();
        j["active"] = p->isActive();
        j["particles"] = p->getParticleCount();
    }
    Json children = Json::array();
    // Each child brings its whole subtree, in the order getChildren() gives, so the recursion goes
    // as deep as the tree.
    for (const engine::Node* child : node.getChildren()) children.push_back(NodeDump(*child));
    j["children"] = std::move(children);
    return j;
}

namespace {
// SharedStateDump() picks one of these overloads by the variable's type. A shared variable of a
// new type needs its own, since an implicit conversion could otherwise choose a wrong one.
Json stateValue(float v) { return num(v); }
Json stateValue(bool v) { return v; }
Json stateValue(std::int32_t v) { return v; }
// Without this overload a text pointer would convert to bool and show as true. Null stays distinct
// from an empty string.
Json stateValue(const char* v) { return v ? Json(v) : Json(nullptr); }
Json stateValue(const engine::Vec2& v) { return vec(v); }
}  // namespace

Json SharedStateDump() {
    Json s = Json::object();
// Expanded once for each entry of the shared-state list, with the variable's name as the key. A
// variable added to the list therefore appears in the dump without a change here, as long as
// stateValue() takes its type.
#define VELMORA_DUMP_SHARED(type, name, initial, reset) s[#name] = stateValue(name);
    VELMORA_SHARED_STATE(VELMORA_DUMP_SHARED)
#undef VELMORA_DUMP_SHARED
    return s;
}

static Json filesDump(engine::FileUtils& files) {
    Json out = Json::object();
    // Taking errors in ec means that a writable folder that cannot be opened gives an empty
    // section instead of an exception.
    std::error_code ec;
    const std::string dir = files.getWritablePath();
    std::vector<fs::path> pngs;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".png") pngs.push_back(entry.path());
    // A folder is listed in no specified order, so the paths are sorted before they are added.
    std::sort(pngs.begin(), pngs.end());
    for (const auto& p : pngs) {
        engine::ImageHeader header;
        Json f;
        if (engine::Image::readHeader(p.string(), header)) {
            f["width"] = header.width;
            f["height"] = header.height;
        } else {
            // A .png whose header cannot be read is still listed, with null for its width and
            // height.
            f["width"] = nullptr;
            f["height"] = nullptr;
        }
        f["bytes"] = static_cast<std::uint64_t>(fs::file_size(p, ec));
        out[p.filename().string()] = std::move(f);
    }
    return out;
}

static Json audioDump(engine::AudioEngine& audio) {
    Json a;
    const auto& m = audio.music();
    a["music"] = {{"file", m.file}, {"playing", m.playing}, {"loop", m.loop}, {"volume", num(m.volume)}};
    Json events = Json::array();
    for (const auto& e : audio.events()) {
        Json j;
        j["t"] = seconds(e.t);
        j["call"] = e.call;
        // Only the fields that belong to the call are written; a call not named in these branches
        // keeps just "t" and "call".
        if (e.call == "playBackgroundMusic") {
            j["file"] = e.file;
            j["loop"] = e.loop;
        } else if (e.call == "playEffect") {
            j["file"] = e.file;
            j["loop"] = e.loop;
            j["pitch"] = num(e.pitch);
            j["pan"] = num(e.pan);
            j["gain"] = num(e.gain);
        } else if (e.call == "setBackgroundMusicVolume") {
            j["value"] = num(e.value);
        }
        events.push_back(std::move(j));
    }
    a["events"] = std::move(events);
    return a;
}

static Json hostDump(engine::HostBridge& host) {
    Json out = Json::array();
    for (const auto& e : host.events()) {
        Json j;
        j["t"] = seconds(e.t);
        j["call"] = e.call;
        // Unlike in audioDump(), the last branch here takes every other call and writes its class,
        // signature and arguments.
        if (e.call == "reviewPrompt") {
            j["force"] = e.force;
        } else if (e.call == "messageBox") {
            j["title"] = e.title;
            j["message"] = e.message;
        } else {
            j["class"] = e.className;
            j["signature"] = e.signature;
            j["args"] = e.args;
            j["found"] = e.found;
        }
        out.push_back(std::move(j));
    }
    return out;
}

Json TimingDump(const FrameTiming& timing) {
    // Sorted as a copy, so the caller's samples stay in frame order.
    std::vector<double> sorted = timing.samples;
    std::sort(sorted.begin(), sorted.end());
    // The index is 99% of the count, rounded down: 200 samples give index 198, the second largest,
    // and a single sample gives index 0. The empty case is tested first because size() - 1 would
    // wrap around.
    const double p99 = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    return {{"frames", timing.frames},
            {"mean_ms", timing.frames ? timing.totalMs / static_cast<double>(timing.frames) : 0},
            {"p99_ms", p99},
            {"max_ms", timing.maxMs},
            {"max_frame", timing.maxFrame},
            {"max_scene", timing.maxScene}};
}

Json StateDump(engine::Platform& platform, const std::vector<std::string>& logLines, Json timing) {
    auto& director = platform.director();
    Json d;
    d["time"] = seconds(director.getTotalTime());
    d["frame"] = director.getTotalFrames();
    d["scene"] = RunningScreenName(director);
    if (auto* t = director.getTransition()) {
        const engine::Node* in = screenOf(t->getInScene());
        d["transition"] = {{"to", in ? NodeTypeName(*in) : ""}, {"progress", num(t->getProgress())}};
    } else {
        // The key is there with null when no transition runs, whereas "frame_size" below is left
        // out when there is no view.
        d["transition"] = nullptr;
    }
    d["dispatcher_enabled"] = director.getEventDispatcher()->isDelivering();
    // Additions to the documented dump: the engine's window size (the design
    // size once set) and the frame size in pixels.
    const engine::Size win = director.getWinSize();
    d["window_size"] = Json::array({num(win.width), num(win.height)});
    if (auto* view = director.getOpenGLView())
        d["frame_size"] = Json::array({num(view->getFrameSize().width), num(view->getFrameSize().height)});
    d["state"] = SharedStateDump();
    Json settings = Json::object();
    for (const auto& [k, v] : platform.settings().values()) settings[k] = v;
    d["settings"] = std::move(settings);
    d["files"] = filesDump(platform.files());
    d["audio"] = audioDump(platform.audio());
    d["host"] = hostDump(platform.host());
    d["log"] = logLines;
    if (auto* t = director.getTransition()) {
        Json tree = NodeDump(*t);
        // Both scenes are appended by hand to the "children" array that NodeDump() makes for every
        // node, the outgoing one first.
        if (t->getOutScene()) tree["children"].push_back(NodeDump(*t->getOutScene()));
        if (t->getInScene()) tree["children"].push_back(NodeDump(*t->getInScene()));
        d["tree"] = std::move(tree);
    } else if (auto* scene = director.getRunningScene()) {
        d["tree"] = NodeDump(*scene);
    } else {
        d["tree"] = nullptr;
    }
    const auto stats = director.getRenderer()->lastFrameStats();
    d["render"] = {{"draw_calls", stats.drawCalls}, {"quads", stats.quads}, {"texture_switches", stats.textureSwitches}};
    d["timing"] = std::move(timing);
    return d;
}

bool WriteJsonFile(const std::string& path, const Json& json, std::string* error) {
    std::error_code ec;
    const fs::path p(path);
    // The result in ec is not looked at: if the folder is still missing, the write below fails and
    // reports it.
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    const std::string text = json.dump(2) + "\n";
    std::string err;
    if (!engine::FileUtils::writeFileAtomically(path, reinterpret_cast<const std::uint8_t*>(text.data()),
                                                text.size(), &err)) {
        // error may be null when the caller wants only the result. If the writer gave no message,
        // one is made from the path.
        if (error) *error = err.empty() ? "cannot write " + path : err;
        return false;
    }
    return true;
}
