// FrameSlices: work the main thread does a slice at a time, once a frame,
// where no thread can take it (a build without threads, a process on one
// core). A task is a step that does one slice and says whether work is
// left; a finished task is dropped. The director runs them between frames.
#pragma once

#include <functional>
#include <vector>

namespace engine {

class FrameSlices {
public:
    using Step = std::function<bool()>;  // one slice; true while work remains

    void add(Step step) { _tasks.push_back(std::move(step)); }
    // One slice of each task, in the order they were added. Tasks added
    // meanwhile wait for the next call.
    void run();
    bool empty() const { return _tasks.empty(); }

    // True: work done off the frame (on a thread or in slices) ends at a
    // fixed count of frames after it began, whatever the cores or threads.
    void setDeterministic(bool on) { _deterministic = on; }
    bool deterministic() const { return _deterministic; }

private:
    std::vector<Step> _tasks;
    bool _deterministic = false;
};

}  // namespace engine
