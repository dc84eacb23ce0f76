/*
 * Records the first lookup of each data name and credits it to a screen. The attach hook puts a
 * RecordingFiles into the platform configuration, so lookups reach asked, which stores a new name
 * with no screen yet. At the end of the frame frameDone fills in the screen and frame number of
 * the names still waiting. GameSession takes its options by value, so attach has to run before the
 * session is constructed.
 */
#include "OpenedFiles.h"

#include <algorithm>
#include <memory>

#include "GameSession.h"
#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/core/Transition.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"

namespace {

class RecordingFiles final : public engine::FileUtils {
public:
    explicit RecordingFiles(OpenedFiles& log) : _log(log) {}
    // Data names only: the writable folder's files are asked for by full path.
    std::string fullPathInSearchPaths(const std::string& name) const override {
        if (isSafeRelativeName(name)) _log.asked(name);
        return FileUtils::fullPathInSearchPaths(name);
    }

private:
    OpenedFiles& _log;
};

// The screen a frame leads to: a fade's incoming scene, a pending switch's
// scene, else the running one.
std::string incomingScreen(const engine::Director& director) {
    const engine::Node* scene = director.getRunningScene();
    if (auto* t = director.getTransition()) scene = t->getInScene();
    else if (director.getNextScene()) scene = director.getNextScene();
    if (!scene) return "";
    const engine::Node* screen = scene->getChildren().empty() ? scene : scene->getChildren().front();
    return NodeTypeName(*screen);
}

}  // namespace

void OpenedFiles::attach(SessionOptions& options) {
    auto previous = options.configure;
    options.configure = [this, previous](engine::PlatformConfig& config) {
        if (previous) previous(config);
        config.files = std::make_unique<RecordingFiles>(*this);
    };
    options.afterFrame = [this](engine::Platform& platform) { frameDone(platform.director()); };
}

void OpenedFiles::asked(const std::string& name) {
    // Only the first request counts: a name asked for on frame 3 and again on frame 90 keeps frame
    // 3.
    if (std::find(_seen.begin(), _seen.end(), name) != _seen.end()) return;
    _seen.push_back(name);
    // Taken before the push, so it is the slot the new entry lands in. An index stays valid when
    // _files grows, where a pointer would not.
    _unattributed.push_back(_files.size());
    _files.push_back({name, "", 0});
}

void OpenedFiles::frameDone(const engine::Director& director) {
    const std::string screen = incomingScreen(director);
    const std::uint64_t frame = director.getTotalFrames();
    for (std::size_t i : _unattributed) {
        _files[i].screen = screen;
        _files[i].frame = frame;
    }
    _unattributed.clear();
    // _screen starts empty, so the first named screen is recorded as a change from "".
    if (screen != _screen) {
        _changes.push_back({_screen, screen, frame});
        _screen = screen;
    }
}

Json OpenedFiles::toJson() const {
    Json files = Json::array(), changes = Json::array();
    for (const File& f : _files) files.push_back({{"name", f.name}, {"screen", f.screen}, {"frame", f.frame}});
    for (const Change& c : _changes) changes.push_back({{"frame", c.frame}, {"from", c.from}, {"to", c.to}});
    return Json{{"files", files}, {"changes", changes}};
}
