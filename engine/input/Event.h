// Events handed to listeners. Listeners may stop an event from reaching
// lower listeners (swallowing touches is done by the listener's flag).
#pragma once

#include <vector>

namespace engine {

class Touch;

enum class KeyCode : int {
    NONE = 0,
    BACK = 6,  // Escape on a desktop, the back button on a phone
    ENTER = 35,
    SPACE = 59,
};

class Event {
public:
    enum class Type { TOUCH, KEYBOARD };
    explicit Event(Type type) : _type(type) {}
    Type getType() const { return _type; }
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

private:
    Type _type;
    bool _stopped = false;
};

class EventTouch final : public Event {
public:
    enum class Phase { BEGAN, MOVED, ENDED, CANCELLED };
    EventTouch(Phase phase, std::vector<Touch*> touches)
        : Event(Type::TOUCH), _phase(phase), _touches(std::move(touches)) {}
    Phase getPhase() const { return _phase; }
    const std::vector<Touch*>& getTouches() const { return _touches; }

private:
    Phase _phase;
    std::vector<Touch*> _touches;
};

class EventKeyboard final : public Event {
public:
    EventKeyboard(KeyCode code, bool pressed) : Event(Type::KEYBOARD), _code(code), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _code; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _code;
    bool _pressed;
};

}  // namespace engine
