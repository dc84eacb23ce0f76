/*
 * Decodes picture files into premultiplied, measured images, on worker threads or in slices on the
 * submitting thread. A submitted job waits in _jobs until a worker, runQueued or its own wait()
 * claims it, and finish() then publishes the result and wakes the waiter. Sliced jobs sit in a
 * separate list and advance through step(), without locks on that list. The shared Pace holds the
 * mutex for _jobs, the allowance that limits paced decoding and the stop flag, so workers sleep on
 * one condition for all three.
 */
#include "engine/render/DecodeQueue.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {

// The atomic exchange lets just one of the competing threads run the job; it also fails for a
// cancelled job.
bool DecodeJob::claim() {
    int expected = QUEUED;
    return _state.compare_exchange_strong(expected, RUNNING);
}

namespace {
// Pixels a worker decodes between looks at the allowance.
constexpr std::uint64_t kSlicePixels = 16384;
}  // namespace

// The charge may exceed what is left, which leaves a debt: an allowance of 10000 less 16384 is
// -6384. While lifted or stopping nothing is charged, and stopping also ends the wait so that a
// worker in mid-picture can finish and be joined.
void DecodeJob::Pace::spend(std::uint64_t pixels) {
    std::unique_lock lock(mutex);
    wake.wait(lock, [this] { return stopping || mayStart(); });
    if (perFrame && !lifted && !stopping) allowance -= static_cast<std::int64_t>(pixels);
}

bool DecodeJob::decode(Image& out, bool paced) {
    // An unpaced run, or one whose queue is gone, decodes the file in one go. Otherwise the shared
    // pointer keeps the pace alive for the whole decode.
    std::shared_ptr<Pace> pace = paced ? _pace.lock() : nullptr;
    if (!pace) return out.initWithFile(_path, &error);
    PngRowDecoder rows;
    if (!rows.open(_path, &error)) return false;
    const std::uint32_t width = std::max(1u, rows.width());
    // A width of 1000 gives 16 rows a slice; a width above 16384 would give 0, so at least one row
    // is taken.
    const auto slice = static_cast<std::uint32_t>(std::max<std::uint64_t>(1, kSlicePixels / width));
    for (std::uint32_t left = rows.height(); !rows.done(); left -= std::min(left, slice)) {
        // Paid before the rows are decoded. The last slice costs only the rows left: 40 rows in
        // slices of 16 are charged as 16, 16 and 8.
        pace->spend(std::uint64_t(std::clamp(left, 1u, slice)) * width);
        if (!rows.step(slice, &error)) return false;
    }
    return rows.take(out);
}

DecodeJob::~DecodeJob() = default;

void DecodeJob::run(bool paced) {
    Image decoded;
    const bool ok = decode(decoded, paced);
    finish(ok, decoded);
}

// The first call claims the job and opens the decoder; later calls find it RUNNING and carry on
// with _rows. A file that cannot be opened or decoded also ends as done, with the reason in error.
bool DecodeJob::step(std::uint64_t pixels) {
    const int state = _state.load();
    if (state == DONE || state == CANCELLED) return true;
    if (state == QUEUED) {
        claim();
        _rows = std::make_unique<PngRowDecoder>();
        if (!_rows->open(_path, &error)) {
            Image none;
            finish(false, none);
            return true;
        }
    }
    const std::uint32_t width = std::max(1u, _rows->width());
    // Clamped while still 64 bits wide, because wait() passes UINT64_MAX and narrowing that first
    // would cut it to a meaningless count. With 100000 pixels and a width of 512 the step is 195
    // rows, if the picture has that many.
    const auto rows = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(pixels / width, 1, _rows->height() + 1u));
    Image decoded;
    if (!_rows->step(rows, &error)) {
        finish(false, decoded);
        return true;
    }
    if (!_rows->done()) return false;
    const bool ok = _rows->take(decoded);
    finish(ok, decoded);
    return true;
}

// Everything a reader may look at is written before _state becomes DONE, since isDone() and
// failed() check the state without the mutex. The measuring reads decoded, so the move into image
// comes last.
void DecodeJob::finish(bool ok, Image& decoded) {
    _rows.reset();
    if (ok) {
        decoded.premultiplyAlpha();
        opaque = decoded.isFullyOpaque();
        visible = decoded.visibleRect();
        bands = decoded.visibleBands(visible);
        if (!opaque) interior = decoded.opaqueInterior();
        image = std::move(decoded);
    }
    {
        // Holding the mutex keeps the change from falling between a waiter's check and its sleep,
        // where the notification would be lost.
        std::lock_guard lock(_mutex);
        _ok = ok;
        _state = DONE;
    }
    _done.notify_all();
}

bool DecodeJob::wait() {
    if (_sliced) {  // this thread's own: the rest now
        while (!step(UINT64_MAX)) {
        }
        // step() also returns true for a cancelled job, so the state is checked as well as _ok.
        return _state.load() == DONE && _ok;
    }
    if (!isDone()) {
        if (auto pace = _pace.lock()) {
            {
                std::lock_guard lock(pace->mutex);
                // Lifted before claiming, because a worker may already hold this job and be asleep
                // in spend() for lack of allowance.
                pace->lifted = true;
            }
            pace->wake.notify_all();
        }
    }
    // Still queued, so it runs here unpaced; otherwise another thread has it and the wait below is
    // for its finish().
    if (claim()) run();
    std::unique_lock lock(_mutex);
    _done.wait(lock, [this] { return _state.load() == DONE; });
    return _ok;
}

// Changes only a queued job; one already running goes on to its end. The entry stays in its list
// until it is popped and skipped.
void DecodeJob::cancel() {
    int expected = QUEUED;
    _state.compare_exchange_strong(expected, CANCELLED);
}

namespace {
// Cores this process may run on (its affinity), not the machine's.
[[maybe_unused]] unsigned usableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    // hardware_concurrency() may return 0 when the count is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}
}  // namespace

unsigned DecodeQueue::defaultWorkers() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 0;
#else
    // usableCores() is at least 1, so the subtraction cannot wrap: 1 core gives 0, raised to 1,
    // and 8 give 7, cut to 4.
    return std::clamp(usableCores() - 1, 1u, 4u);
#endif
}

DecodeQueue::DecodeQueue(unsigned workers) : _workerCount(workers), _pace(std::make_shared<DecodeJob::Pace>()) {}

// Jobs still queued are dropped, while those being decoded finish first, as join() waits for them.
DecodeQueue::~DecodeQueue() {
    {
        std::lock_guard lock(_pace->mutex);
        _pace->stopping = true;
    }
    _pace->wake.notify_all();
    for (auto& t : _threads) t.join();
}

// Starts with a full allowance at once, forgetting any debt.
void DecodeQueue::setPace(std::uint64_t pixelsPerFrame) {
    {
        std::lock_guard lock(_pace->mutex);
        _pace->perFrame = pixelsPerFrame;
        _pace->allowance = static_cast<std::int64_t>(pixelsPerFrame);
    }
    _pace->wake.notify_all();
}

void DecodeQueue::beginFrame() {
    {
        std::lock_guard lock(_pace->mutex);
        if (_pace->perFrame == 0) return;
        _pace->lifted = false;
        // With 10000 a frame, a debt of 6384 leaves 3616 for this one, while 5000 unspent still
        // gives 10000.
        _pace->allowance = std::min<std::int64_t>(_pace->allowance, 0) + static_cast<std::int64_t>(_pace->perFrame);
    }
    _pace->wake.notify_all();
}

std::size_t DecodeQueue::queued() {
    std::lock_guard lock(_pace->mutex);
    return _jobs.size();
}

std::shared_ptr<DecodeJob> DecodeQueue::submit(const std::string& path) {
    auto job = std::make_shared<DecodeJob>(path);
    // Set before the job is queued, since a worker may take it as soon as the lock is released.
    job->_pace = _pace;
    {
        std::lock_guard lock(_pace->mutex);
        _jobs.push_back(job);
        // Workers start on the first job, so a run that never draws starts none.
        if (_threads.size() < _workerCount) {
            try {
                // One thread is added per submitted job until the count is reached; the new one
                // blocks on the mutex held here.
                _threads.emplace_back([this] { work(); });
            } catch (const std::system_error& e) {
                // Keep the workers we have; with none the main thread decodes.
                log("picture decoding: cannot start a thread (%s), %zu worker(s)", e.what(), _threads.size());
                _workerCount = static_cast<unsigned>(_threads.size());
            }
        }
    }
    _pace->wake.notify_one();
    return job;
}

std::shared_ptr<DecodeJob> DecodeQueue::submitSliced(const std::string& path) {
    auto job = std::make_shared<DecodeJob>(path);
    job->_sliced = true;
    _sliced.push_back(job);
    return job;
}

// After its one step the loop goes on with pixels at 0, only to clear finished or unwanted jobs
// from the front. A call with 0 does just that clearing.
std::size_t DecodeQueue::runSlices(std::uint64_t pixels) {
    while (!_sliced.empty()) {
        DecodeJob& job = *_sliced.front();
        // Done (its texture waited for it), or nobody wants it any more.
        if (job.isDone() || job._state.load() == DecodeJob::CANCELLED || _sliced.front().use_count() == 1) {
            _sliced.pop_front();
            continue;
        }
        if (pixels == 0) break;
        if (job.step(pixels)) _sliced.pop_front();
        pixels = 0;  // one step a call spends the allowance
    }
    return _sliced.size();
}

std::shared_ptr<DecodeJob> DecodeQueue::takeNext() {
    std::shared_ptr<DecodeJob> job = std::move(_jobs.front());
    _jobs.pop_front();
    return job;
}

// The lock covers only taking a job, so decoding does not hold up submit() or the other workers.
void DecodeQueue::work() {
    for (;;) {
        std::shared_ptr<DecodeJob> job;
        {
            std::unique_lock lock(_pace->mutex);
            _pace->wake.wait(lock, [this] { return _pace->stopping || (!_jobs.empty() && _pace->mayStart()); });
            if (_pace->stopping) return;
            job = takeNext();
        }
        if (job->claim()) job->run(true);
    }
}

// The budget is checked after each decoded job, so a large picture can overrun it; skipped jobs
// are not counted.
std::size_t DecodeQueue::runQueued(double budgetMs) {
    const auto start = std::chrono::steady_clock::now();
    std::size_t ran = 0;
    for (;;) {
        std::shared_ptr<DecodeJob> job;
        {
            std::lock_guard lock(_pace->mutex);
            if (_workerCount > 0 || _jobs.empty()) return ran;
            job = takeNext();
        }
        if (!job->claim()) continue;  // cancelled, or its owner ran it
        job->run();
        ++ran;
        if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= budgetMs)
            return ran;
    }
}

}  // namespace engine
