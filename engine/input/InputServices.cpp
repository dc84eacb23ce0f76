/*
 * Holds the one InputServices pointer of the process in a function-local static, null until
 * setCurrent is called.
 */
#include "engine/input/InputServices.h"

namespace engine {

namespace {
InputServices*& currentServices() {
    static InputServices* current = nullptr;
    return current;
}
}  // namespace

InputServices* InputServices::current() { return currentServices(); }
void InputServices::setCurrent(InputServices* services) { currentServices() = services; }

}  // namespace engine
