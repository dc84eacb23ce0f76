// Ref: intrusive reference counting with an autorelease pool.
// Objects start with one reference owned by their creator. autorelease() hands
// that reference to the current pool, which the director drains once a frame,
// so a factory can return a raw pointer the caller may keep by retaining it
// (adding it to a parent does). RefPtr is the RAII owner for engine internals.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;

private:
    unsigned _referenceCount = 1;
};

// Holds a reference for its lifetime.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) { if (_p) _p->retain(); }  // NOLINT: implicit by design
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    ~RefPtr() { if (_p) _p->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(_p, o._p); return *this; }

    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    bool operator==(const T* p) const { return _p == p; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(_p, o._p); }

private:
    T* _p = nullptr;
};

// Takes over the creator's reference (no extra retain).
template <class T>
RefPtr<T> adopt(T* p) {
    RefPtr<T> r(p);
    if (p) p->release();
    return r;
}

// Pools nest: the innermost is current. One process-wide pool always exists at
// the bottom; the director drains the current pool after each frame's update.
class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void add(Ref* object) { _objects.push_back(object); }
    // Releases every object once; objects autoreleased while draining go into
    // the next drain.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return _objects.size(); }

    static AutoreleasePool& current();

private:
    struct Unregistered {};
    explicit AutoreleasePool(Unregistered) : _registered(false) {}
    std::vector<Ref*> _objects;
    bool _registered = true;
};

}  // namespace engine
