// The JSON state dump: the game's shared state, settings, saved pictures,
// audio and host calls, the log and the running scene's node tree.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class Director;
class Node;
}  // namespace engine
class GameSession;

using Json = nlohmann::ordered_json;

Json StateDump(GameSession& session);
Json NodeDump(const engine::Node& node);
Json SharedStateDump();
// Class name of a node without namespaces ("Sprite", "HomeScreen").
std::string NodeTypeName(const engine::Node& node);
// Class of the screen layer of the running scene (the outgoing one during a transition).
std::string RunningScreenName(const engine::Director& director);
bool WriteJsonFile(const std::string& path, const Json& json, std::string* error);
