#include "engine/render/DecodeQueue.h"

#include <sched.h>

#include <algorithm>

namespace engine {

bool DecodeJob::claim() {
    int expected = QUEUED;
    return _state.compare_exchange_strong(expected, RUNNING);
}

void DecodeJob::run() {
    Image decoded;
    const bool ok = decoded.initWithFile(_path, &error);
    if (ok) {
        decoded.premultiplyAlpha();
        opaque = decoded.isFullyOpaque();
        visible = decoded.visibleRect();
        image = std::move(decoded);
    }
    {
        std::lock_guard lock(_mutex);
        _ok = ok;
        _state = DONE;
    }
    _done.notify_all();
}

bool DecodeJob::wait() {
    if (claim()) run();
    std::unique_lock lock(_mutex);
    _done.wait(lock, [this] { return _state.load() == DONE; });
    return _ok;
}

void DecodeJob::cancel() {
    int expected = QUEUED;
    _state.compare_exchange_strong(expected, CANCELLED);
}

namespace {
// Cores this process may run on (its affinity), not the machine's.
unsigned usableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}
}  // namespace

DecodeQueue::DecodeQueue(unsigned workers) {
    if (workers == 0) workers = std::clamp(usableCores() - 1, 1u, 4u);
    _workerCount = workers;
}

DecodeQueue::~DecodeQueue() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (auto& t : _threads) t.join();
}

std::shared_ptr<DecodeJob> DecodeQueue::submit(const std::string& path) {
    auto job = std::make_shared<DecodeJob>(path);
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(job);
        // Workers start on the first job, so a run that never draws starts none.
        if (_threads.size() < _workerCount) _threads.emplace_back([this] { work(); });
    }
    _wake.notify_one();
    return job;
}

void DecodeQueue::work() {
    for (;;) {
        std::shared_ptr<DecodeJob> job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_stopping) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        if (job->claim()) job->run();
    }
}

}  // namespace engine
