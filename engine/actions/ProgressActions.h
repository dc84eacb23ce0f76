// Progress actions: change a ProgressTimer's percentage over time. On a
// target that is not a ProgressTimer they log once per action and do nothing.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class ProgressTimer;

// From the percentage the timer has when the action starts.
class ProgressTo final : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percentage);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ProgressTimer* _timer = nullptr;  // the target, while running
    float _to = 0, _from = 0;
};

class ProgressFromTo final : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ProgressTimer* _timer = nullptr;
    float _from = 0, _to = 0;
};

}  // namespace engine
