// ImageSave: a picture being written as a PNG (atomically) off the frame: on
// a thread of its own when the process may use more than one core, at once
// otherwise (a build without threads, or a process pinned to one core). The
// caller learns the outcome from wait(), which returns at once when the
// write is already over; until then nothing may rely on the file.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "engine/render/Image.h"

namespace engine {

class ImageSave {
public:
    // Takes the image; path is where the PNG goes.
    static std::shared_ptr<ImageSave> start(Image image, std::string path);
    ~ImageSave();
    ImageSave(const ImageSave&) = delete;
    ImageSave& operator=(const ImageSave&) = delete;

    const std::string& path() const { return _path; }
    bool finished() const { return _finished.load(); }
    // Blocks until the file is complete (or the write failed); true when it is
    // on disk. Failures are logged once.
    bool wait();

private:
    ImageSave(Image image, std::string path) : _image(std::move(image)), _path(std::move(path)) {}
    void run();

    Image _image;
    std::string _path;
    std::string _error;
    bool _ok = false;
    bool _reported = false;
    std::atomic<bool> _finished{false};
    std::thread _worker;
};

}  // namespace engine
