#include "engine/render/ImageSave.h"

#ifdef __linux__
#include <sched.h>
#endif

#include "engine/base/FrameSlices.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SlicedPngEncoder.h"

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

ImageSave::ImageSave(Image image, std::string path) : _image(std::move(image)), _path(std::move(path)) {}

std::shared_ptr<ImageSave> ImageSave::start(Image image, std::string path, FrameSlices* slices) {
    std::shared_ptr<ImageSave> save(new ImageSave(std::move(image), std::move(path)));
    if (canUseAnotherCore()) {
        try {
            save->_worker = std::thread([raw = save.get()] { raw->run(); });
            return save;
        } catch (const std::system_error&) {
            // No thread to be had: slices, or at once.
        }
    }
    if (!slices) {
        save->run();
        return save;
    }
    save->_rowsPerSlice = (save->_image.height() + kSlices - 1) / kSlices;
    save->_encoder = std::make_unique<SlicedPngEncoder>(std::move(save->_image));
    // A save its owner dropped does no more work (and writes nothing).
    slices->add([weak = std::weak_ptr<ImageSave>(save)] {
        auto alive = weak.lock();
        return alive && alive->slice();
    });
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

bool ImageSave::slice() {
    if (finished()) return false;
    if (_encoder->step(_rowsPerSlice)) return true;
    // Encoded (or failed): the file goes to disk whole, in this frame's slice.
    if (_encoder->done()) {
        const std::vector<std::uint8_t> png = _encoder->takeFile();
        _ok = FileUtils::writeFileAtomically(_path, png.data(), png.size(), &_error);
    } else {
        _error = _encoder->error();
    }
    _encoder.reset();
    _finished.store(true);
    return false;
}

bool ImageSave::wait() {
    if (_worker.joinable()) _worker.join();
    while (_encoder && slice()) {
    }
    if (!_ok && !_reported) {
        _reported = true;
        log("cannot save %s: %s", _path.c_str(), _error.c_str());
    }
    return _ok;
}

}  // namespace engine
