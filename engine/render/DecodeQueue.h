// DecodeQueue: decodes pictures on worker threads so a screen that creates
// hundreds of sprites does not stall a frame. A job is a file to decode,
// premultiply and measure; whoever needs the pixels first waits for the job,
// or runs it on its own thread if no worker has started it yet. Nothing else
// in the engine runs off the main thread. Where threads cannot start (a
// browser page without them), the queue has no workers and the main thread
// decodes queued jobs in slices between frames.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Image.h"

namespace engine {

class DecodeJob {
public:
    explicit DecodeJob(std::string path) : _path(std::move(path)) {}

    // Blocks until the result is there (running the job here if it is still
    // queued). True when the picture decoded.
    bool wait();
    // A job nobody needs any more is skipped if it has not started.
    void cancel();
    bool isDone() const { return _state.load() == DONE; }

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
    void run();

    std::string _path;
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
    // Without workers, runs queued jobs on this thread until budgetMs is
    // spent (at least one); with workers it leaves them the work. Returns
    // how many ran.
    std::size_t runQueued(double budgetMs);
    bool hasWorkers() const { return _workerCount > 0; }

private:
    void work();
    std::shared_ptr<DecodeJob> takeNext();  // caller holds _mutex

    unsigned _workerCount;
    std::vector<std::thread> _threads;
    std::deque<std::shared_ptr<DecodeJob>> _jobs;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
};

}  // namespace engine
