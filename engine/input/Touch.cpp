/*
 * Keeps a touch's points in view coordinates and converts them on each query, so the mapping in
 * force at that moment applies.
 */
#include "engine/input/Touch.h"

#include "engine/input/InputServices.h"

namespace engine {

Touch* Touch::create(int id) {
    auto* t = new Touch(id);
    t->autorelease();
    return t;
}

void Touch::setTouchInfo(const Vec2& viewPoint, bool start) {
    // Must precede the overwrite of _viewPoint; on a start both are equal, giving no movement.
    _previousViewPoint = start ? viewPoint : _viewPoint;
    _viewPoint = viewPoint;
    if (start) _startViewPoint = viewPoint;
}

static Vec2 toGL(const Vec2& p) {
    auto* s = InputServices::current();
    return s ? s->convertToGL(p) : p;
}

Vec2 Touch::getLocation() const { return toGL(_viewPoint); }
Vec2 Touch::getPreviousLocation() const { return toGL(_previousViewPoint); }
Vec2 Touch::getStartLocation() const { return toGL(_startViewPoint); }

}  // namespace engine
