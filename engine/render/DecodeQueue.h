// DecodeQueue: decodes pictures on worker threads so a screen that creates
// hundreds of sprites does not stall a frame. A job is a file to decode,
// premultiply and measure; whoever needs the pixels first waits for the job,
// or runs it on its own thread if no worker has started it yet. Nothing else
// in the engine runs off the main thread. Where threads cannot start (a
// browser page without them), the queue has no workers and the main thread
// decodes queued jobs in slices between frames.
// Pacing: on a phone of two cores a worker decoding flat out takes a core
// from the frame being drawn, so with a pace set the workers decode only
// while the frame's allowance of pixels lasts, a slice of rows at a time (a
// large picture spreads over frames). A frame that waits for a picture
// lifts the limit until the next allowance: it is stalled anyway, and the
// workers help.
// Sliced jobs (pictures wanted ahead, a coming screen's) are the workers'
// never: the thread that submits them decodes them a slice of rows at a
// time in the frames' own slices (runSlices), so they end at a count of
// frames whatever the cores, and a wait finishes one at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Image.h"

namespace engine {

class DecodeQueue;

class DecodeJob {
public:
    explicit DecodeJob(std::string path) : _path(std::move(path)) {}
    ~DecodeJob();

    // Blocks until the result is there (running the job here if it is still
    // queued). True when the picture decoded.
    bool wait();
    // A job nobody needs any more is skipped if it has not started.
    void cancel();
    bool isDone() const { return _state.load() == DONE; }
    // Done and the picture did not decode (error says why).
    bool failed() const { return isDone() && !_ok; }

    // Valid after wait() returned true: premultiplied RGBA8 and its facts.
    Image image;
    bool opaque = false;
    PixelRect visible;
    std::vector<PixelRect> bands;
    std::vector<PixelRect> interior;
    std::string error;

private:
    friend class DecodeQueue;
    enum State { QUEUED, RUNNING, DONE, CANCELLED };
    bool claim();  // QUEUED → RUNNING
    // paced: a worker's run, a slice of rows at a time as the pace allows.
    void run(bool paced = false);
    bool decode(Image& out, bool paced);
    // A sliced job: about `pixels` more rows (at least one); true once done.
    bool step(std::uint64_t pixels);
    void finish(bool ok, Image& decoded);

    bool _sliced = false;
    std::unique_ptr<PngRowDecoder> _rows;  // a sliced job's decoder, between its steps

    struct Pace;  // the queue's allowance, which a wait lifts
    std::string _path;
    std::weak_ptr<Pace> _pace;
    std::atomic<int> _state{QUEUED};
    bool _ok = false;
    std::mutex _mutex;
    std::condition_variable _done;
};

class DecodeQueue {
public:
    // One less than the usable cores, 1 to 4; 0 where threads are unavailable.
    static unsigned defaultWorkers();

    explicit DecodeQueue(unsigned workers);  // 0: none, jobs wait for runQueued()
    ~DecodeQueue();
    DecodeQueue(const DecodeQueue&) = delete;
    DecodeQueue& operator=(const DecodeQueue&) = delete;

    std::shared_ptr<DecodeJob> submit(const std::string& path);
    // A job no worker takes: runSlices() decodes it on this thread. Both,
    // and the job's wait(), only from the thread that submits.
    std::shared_ptr<DecodeJob> submitSliced(const std::string& path);
    // Decodes about `pixels` of the sliced jobs, in the order submitted (at
    // least a slice when any is left). Returns how many are left.
    std::size_t runSlices(std::uint64_t pixels);
    // Pixels the workers may start decoding a frame; 0 (the default): no limit.
    void setPace(std::uint64_t pixelsPerFrame);
    // A new frame: its allowance (a debt left by an overdrawn job is kept,
    // an unused allowance is not saved up), and the limit back if lifted.
    void beginFrame();
    // Jobs no worker has taken yet.
    std::size_t queued();
    // Without workers, runs queued jobs on this thread until budgetMs is
    // spent (at least one); with workers it leaves them the work. Returns
    // how many ran.
    std::size_t runQueued(double budgetMs);
    bool hasWorkers() const { return _workerCount > 0; }

private:
    void work();
    std::shared_ptr<DecodeJob> takeNext();  // caller holds the pace's mutex

    unsigned _workerCount;
    std::vector<std::thread> _threads;
    std::deque<std::shared_ptr<DecodeJob>> _jobs;
    std::deque<std::shared_ptr<DecodeJob>> _sliced;  // the submitting thread's alone
    std::shared_ptr<DecodeJob::Pace> _pace;  // its mutex guards _jobs too
};

struct DecodeJob::Pace {
    std::mutex mutex;
    std::condition_variable wake;
    std::uint64_t perFrame = 0;  // 0: unpaced
    std::int64_t allowance = 0;
    bool lifted = false;
    bool stopping = false;
    bool mayStart() const { return perFrame == 0 || lifted || allowance > 0; }
    // Blocks until the frame's allowance has room, then spends `pixels` of it.
    void spend(std::uint64_t pixels);
};

}  // namespace engine
