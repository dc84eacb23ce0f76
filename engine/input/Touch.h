// Touch: one finger (or the mouse), in view coordinates (pixels of the frame,
// origin top-left, y down) and in GL coordinates (design units, y up).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Touch : public Ref {
public:
    static Touch* create(int id);

    int getID() const { return _id; }
    Vec2 getLocationInView() const { return _viewPoint; }
    Vec2 getPreviousLocationInView() const { return _previousViewPoint; }
    Vec2 getStartLocationInView() const { return _startViewPoint; }
    Vec2 getLocation() const;          // GL coordinates
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;

    void setTouchInfo(const Vec2& viewPoint, bool start);

private:
    friend class EventDispatcher;
    explicit Touch(int id) : _id(id) {}
    int _id;
    Vec2 _viewPoint, _previousViewPoint, _startViewPoint;
};

}  // namespace engine
