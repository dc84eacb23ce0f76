// The JSON state dump of any host (the script runner, a page opened for
// tests): the game's shared state, settings, saved pictures, audio and host
// calls, the log, the running scene's node tree, and the host's own
// measured "timing" section.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "hosts/dump/FrameTiming.h"

namespace engine {
class Director;
class Node;
class Platform;
}  // namespace engine

using Json = nlohmann::ordered_json;

// The dump with the host's log lines and its own "timing" section.
Json StateDump(engine::Platform& platform, const std::vector<std::string>& logLines, Json timing);
// The "timing" section: frames, mean, 99th percentile and the longest frame.
Json TimingDump(const FrameTiming& timing);
Json NodeDump(const engine::Node& node);
Json SharedStateDump();
// Class name of a node without namespaces ("Sprite", "HomeScreen").
std::string NodeTypeName(const engine::Node& node);
// Class of the screen layer of the running scene (the outgoing one during a transition).
std::string RunningScreenName(const engine::Director& director);
bool WriteJsonFile(const std::string& path, const Json& json, std::string* error);
