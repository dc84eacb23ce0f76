/*
 * Keeps a reference count inside each object and postpones releases through a stack of pools. A
 * pool pushes itself when built and removes itself when destroyed; autorelease() queues an object
 * in the newest pool, whose clear() gives up that reference later.
 */
#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
std::vector<AutoreleasePool*>& poolStack() {
    static std::vector<AutoreleasePool*> stack;
    return stack;
}
}  // namespace

Ref::~Ref() = default;

void Ref::retain() {
    assert(_referenceCount > 0 && "retain of a released object");
    ++_referenceCount;
}

void Ref::release() {
    assert(_referenceCount > 0 && "release of a released object");
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

AutoreleasePool::AutoreleasePool() { poolStack().push_back(this); }

AutoreleasePool::~AutoreleasePool() {
    clear();
    if (!_registered) return;
    auto& stack = poolStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

void AutoreleasePool::clear() {
    std::vector<Ref*> objects;
    // Emptied before the first release: a destructor run below may autorelease into this same
    // pool, and growing the list would break the loop.
    objects.swap(_objects);
    for (Ref* o : objects) o->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

AutoreleasePool& AutoreleasePool::current() {
    // Kept out of the stack, so its destructor at exit returns before touching a stack that may
    // already be gone.
    static AutoreleasePool processPool{Unregistered{}};  // the bottom of the stack
    auto& stack = poolStack();
    return stack.empty() ? processPool : *stack.back();
}

}  // namespace engine
