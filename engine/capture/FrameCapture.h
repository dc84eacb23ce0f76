// Frame capture: the director's current frame drawn into a framebuffer of
// the view's frame size (not the window's) and read back, as an image or a
// PNG file. Needs the GL renderer; false with a reason otherwise.
#pragma once

#include <string>

namespace engine {

class Director;
class Image;

bool captureFrame(Director& director, Image& out, std::string* error = nullptr);
// The runner's `shot`: any path; missing folders are made.
bool captureFrame(Director& director, const std::string& path, std::string* error = nullptr);

}  // namespace engine
