#include "engine/render/ImageSave.h"

#ifdef __linux__
#include <sched.h>
#endif

#include "engine/base/Log.h"

namespace engine {

namespace {
bool canUseAnotherCore() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;
#elif defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) > 1;
    return std::thread::hardware_concurrency() > 1;
#else
    return std::thread::hardware_concurrency() > 1;
#endif
}
}  // namespace

std::shared_ptr<ImageSave> ImageSave::start(Image image, std::string path) {
    std::shared_ptr<ImageSave> save(new ImageSave(std::move(image), std::move(path)));
    if (canUseAnotherCore()) {
        try {
            save->_worker = std::thread([raw = save.get()] { raw->run(); });
            return save;
        } catch (const std::system_error&) {
            // No thread to be had: write it now instead.
        }
    }
    save->run();
    return save;
}

ImageSave::~ImageSave() {
    if (_worker.joinable()) _worker.join();
}

void ImageSave::run() {
    _ok = _image.saveToFile(_path, &_error);
    _image.clear();
    _finished.store(true);
}

bool ImageSave::wait() {
    if (_worker.joinable()) _worker.join();
    if (!_ok && !_reported) {
        _reported = true;
        log("cannot save %s: %s", _path.c_str(), _error.c_str());
    }
    return _ok;
}

}  // namespace engine
