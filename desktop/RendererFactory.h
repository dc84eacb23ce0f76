// The renderers a headless or windowed run can use, and the frame capture of
// the runner's `shot`. "none" always works; "gl" needs an OpenGL ES 2 context
// (SDL's offscreen driver when there is no display).
#pragma once

#include <memory>
#include <string>

namespace engine {
class Director;
class Renderer;
}  // namespace engine

// Null with a message in *error when the kind is unknown or unavailable.
std::unique_ptr<engine::Renderer> CreateHeadlessRenderer(const std::string& kind, int frameWidth, int frameHeight,
                                                         std::string* error);
// Draws the current frame and writes it as PNG to path (any folder).
bool CaptureFrame(engine::Director& director, const std::string& path, std::string* error);

struct CommandLine;
// Plays in a window until it is closed or the game ends; the exit status.
int RunWindowedGame(const CommandLine& options);
