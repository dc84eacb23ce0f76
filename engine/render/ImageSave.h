// ImageSave: a picture being written as a PNG (atomically) off the frame: on
// a thread of its own when the process may use more than one core; where it
// may not (a build without threads, a process pinned to one core), a slice of
// rows a frame on the main thread through the director's FrameSlices, or at
// once when nothing runs slices. Given FrameSlices, the work (the thread or
// the first slice) starts in the frame after the one that asked for it. With
// deterministic slices, a thread only encodes the rows and the file is
// written in the frame the slices would write it, in the same bytes, so a
// fixed-step run sees it at the same frame on any machine. The caller learns the outcome from wait();
// until it returns true nothing may rely on the file. A save dropped before
// it is over leaves no file under the real name.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/render/Image.h"

namespace engine {

class FrameSlices;
class SlicedPngEncoder;

class ImageSave {
public:
    // Frames a sliced save takes, the file written in the last: few enough
    // that a capture is on disk before its cover goes (0.1 s), as with a
    // thread, so the game runs the same frames with threads or without.
    static constexpr std::uint32_t kSlices = 4;

    // What is done to each row, in place, before it is encoded (with the
    // rest of the work, off the frame).
    using RowPrepare = std::function<void(std::uint8_t* row, std::size_t bytes)>;

    // Takes the image; path is where the PNG goes. slices: where a save
    // without a thread does its work a frame at a time (null: at once).
    static std::shared_ptr<ImageSave> start(Image image, std::string path, FrameSlices* slices = nullptr,
                                            RowPrepare prepare = {});
    // The same for a picture still to be read on the main thread (from a
    // render target the GPU may still be drawing): read where the work
    // starts (the next frame with slices, else at once). False from the
    // source: nothing saved, the failure reported by wait().
    using Source = std::function<bool(Image& out)>;
    static std::shared_ptr<ImageSave> startReading(Source source, std::string path, FrameSlices* slices = nullptr,
                                                   RowPrepare prepare = {});
    ~ImageSave();
    ImageSave(const ImageSave&) = delete;
    ImageSave& operator=(const ImageSave&) = delete;

    const std::string& path() const { return _path; }
    bool finished() const { return _finished.load(); }
    // Work left for later frames: wait() now would do it all in this one.
    bool pendingSlices() const { return _sliced && !finished(); }
    // Blocks until the file is complete (or the write failed), finishing a
    // sliced save here; true when it is on disk. Failures are logged once.
    bool wait();

private:
    ImageSave(Image image, std::string path, RowPrepare prepare);
    static std::shared_ptr<ImageSave> launch(std::shared_ptr<ImageSave> save, FrameSlices* slices);
    bool acquire();  // main thread: the picture read, the encoder made if sliced; false if it failed
    bool startThread();
    void run();
    bool slice();  // one frame's work; true while more is left

    Image _image;
    Source _source;
    RowPrepare _prepare;
    bool _threaded = false, _sliced = false;
    bool _encodingAside = false;  // sliced, but the rows go to _worker; the slices count frames
    std::uint32_t _slicesRun = 0, _slicesToRun = 0;
    std::string _path;
    std::string _error;
    bool _ok = false;
    bool _reported = false;
    std::atomic<bool> _finished{false};
    std::thread _worker;
    std::unique_ptr<SlicedPngEncoder> _encoder;
    std::uint32_t _rowsPerSlice = 1;
};

}  // namespace engine
