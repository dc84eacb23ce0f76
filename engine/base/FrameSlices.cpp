#include "engine/base/FrameSlices.h"

namespace engine {

void FrameSlices::run() {
    std::vector<Step> running;
    running.swap(_tasks);
    std::vector<Step> left;
    for (Step& step : running)
        if (step()) left.push_back(std::move(step));
    // Whatever a step added comes after the tasks already there.
    left.insert(left.end(), std::make_move_iterator(_tasks.begin()), std::make_move_iterator(_tasks.end()));
    _tasks.swap(left);
}

}  // namespace engine
