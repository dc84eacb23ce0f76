/*
 * Turns a picture into a PNG on disk, on a worker thread, over several frames or at once, as
 * launch() decides. acquire() comes first on every path: it reads a pending source and, for a
 * sliced save, moves the pixels into the encoder. Then either run() writes the whole picture, or
 * repeated slice() calls step the encoder and write the file at the end. Each path ends by setting
 * _finished, which wait() and the frame callback test so the work is not done twice.
 */
#include "engine/render/ImageSave.h"

#ifdef __linux__
#include <sched.h>
#endif

#include "engine/base/FrameSlices.h"
#include "engine/base/Log.h"
#include <utility>

#include "engine/platform/FileUtils.h"
#include "engine/render/SlicedPngEncoder.h"

namespace engine {

namespace {
bool canUseAnotherCore() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;
#elif defined(__linux__)
    cpu_set_t set;
    // The affinity mask holds the cores this process may run on, so one pinned to a single core
    // gets false even on a larger machine.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) > 1;
    return std::thread::hardware_concurrency() > 1;
#else
    return std::thread::hardware_concurrency() > 1;
#endif
}
}  // namespace

ImageSave::ImageSave(Image image, std::string path, RowPrepare prepare)
    : _image(std::move(image)), _prepare(std::move(prepare)), _path(std::move(path)) {}

bool ImageSave::startThread() {
    try {
        _worker = std::thread([this] { run(); });
        return true;
    } catch (const std::system_error&) {
        return false;  // no thread to be had
    }
}

std::shared_ptr<ImageSave> ImageSave::start(Image image, std::string path, FrameSlices* slices, RowPrepare prepare) {
    return launch(std::shared_ptr<ImageSave>(new ImageSave(std::move(image), std::move(path), std::move(prepare))),
                  slices);
}

std::shared_ptr<ImageSave> ImageSave::startReading(Source source, std::string path, FrameSlices* slices,
                                                   RowPrepare prepare) {
    std::shared_ptr<ImageSave> save(new ImageSave(Image(), std::move(path), std::move(prepare)));
    save->_source = std::move(source);
    return launch(std::move(save), slices);
}

std::shared_ptr<ImageSave> ImageSave::launch(std::shared_ptr<ImageSave> save, FrameSlices* slices) {
    save->_threaded = canUseAnotherCore();
    if (!slices) {
        // A false acquire() has already stored the error and set _finished, so run() must not
        // follow.
        if (save->acquire() && (!save->_threaded || !save->startThread())) save->run();
        return save;
    }
    save->_sliced = !save->_threaded || slices->deterministic();
    // The frame that captured the picture is the busiest of all (it drew the
    // scene twice): the work starts with the next. A save its owner dropped
    // does no more work (and writes nothing).
    slices->add([weak = std::weak_ptr<ImageSave>(save), first = true]() mutable {
        auto alive = weak.lock();
        if (!alive || alive->finished()) return false;
        if (std::exchange(first, false)) return true;
        if (!alive->acquire()) return false;
        if (alive->_encoder) return alive->slice();
        if (!alive->_worker.joinable() && !alive->startThread()) alive->run();
        return false;
    });
    return save;
}

bool ImageSave::acquire() {
    if (_source) {
        const Source source = std::move(_source);
        // A moved-from std::function has an unspecified state; the null keeps later acquire()
        // calls from reading again.
        _source = nullptr;
        if (!source(_image)) {
            _error = "the picture could not be read";
            _finished.store(true);
            return false;
        }
    }
    if (_sliced && !_encoder) {
        // Both divisions round up: height 10 gives 3 rows a slice and 4 slices, height 5 gives 2
        // rows and 3 slices. The height is needed before the image is moved into the encoder.
        _rowsPerSlice = (_image.height() + kSlices - 1) / kSlices;
        _slicesToRun = _rowsPerSlice ? (_image.height() + _rowsPerSlice - 1) / _rowsPerSlice : 1;
        _encoder = std::make_unique<SlicedPngEncoder>(std::move(_image), std::move(_prepare));
        if (_threaded) {
            try {
                // One step covers the full height (3 × 4 = 12 for 10 rows). Until the join, only
                // this thread may step the encoder.
                _worker = std::thread([this] { _encoder->step(_rowsPerSlice * _slicesToRun); });
                _encodingAside = true;
            } catch (const std::system_error&) {
                // no thread to be had: the slices encode the rows themselves
            }
        }
    }
    return true;
}

ImageSave::~ImageSave() {
    // Destroying a joinable std::thread terminates the process, and the worker uses this object
    // through a bare pointer.
    if (_worker.joinable()) _worker.join();
}

void ImageSave::run() {
    if (_prepare) {
        const std::size_t stride = std::size_t(_image.width()) * 4;
        for (std::uint32_t y = 0; y < _image.height(); ++y) _prepare(_image.pixels().data() + y * stride, stride);
    }
    _ok = _image.saveToFile(_path, &_error);
    _image.clear();
    _finished.store(true);
}

bool ImageSave::slice() {
    if (finished()) return false;
    if (_encodingAside) {
        // With 4 slices the first three calls only count; the fourth joins the worker and goes on
        // to write the file.
        if (++_slicesRun < _slicesToRun) return true;
        if (_worker.joinable()) _worker.join();
        _encodingAside = false;
    }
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
    // After this join an unsliced threaded save is finished, and a sliced one's encoder may be
    // stepped from here.
    if (_worker.joinable()) _worker.join();
    if (!finished() && acquire()) {
        while (_encoder && slice()) {
        }
        if (!finished()) run();  // its thread was not started yet
    }
    if (!_ok && !_reported) {
        _reported = true;
        log("cannot save %s: %s", _path.c_str(), _error.c_str());
    }
    return _ok;
}

}  // namespace engine
