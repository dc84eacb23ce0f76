/*
 * Turns SDL's mouse, key and window events into touches, keys, frame sizes and lifecycle calls for
 * the engine. pollEvents drains SDL's queue into handleEvent, which gives mouse and key events to
 * the host's input handler when one is set and otherwise queues them on the current director's
 * dispatcher. Window events take the same path either way. The flags _mouseDown, _background and
 * _closeRequested carry state from one event to the next, and the context has to be in place
 * before sizes are read or buffers swapped.
 */
#include "engine/platform/sdl/SdlGLView.h"

#include <SDL.h>

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"

namespace engine {

namespace {
// Looked up again for each event and null while there is no director, so callers check the result.
EventDispatcher* dispatcher() {
    Director* d = Director::getInstance();
    return d ? d->getEventDispatcher() : nullptr;
}
}  // namespace

SdlGLView* SdlGLView::create(const std::string& name, std::shared_ptr<SdlGLContext> context) {
    // The other methods use _context mostly unchecked, so a view without one is refused here.
    if (!context) return nullptr;
    auto* view = new SdlGLView(name);
    view->_context = std::move(context);
    view->updateFrameSize();
    view->autorelease();
    return view;
}

void SdlGLView::updateFrameSize() {
    const Size drawable = _context->drawableSize();
    // An empty drawable leaves the last good size in place, and an unchanged one is skipped, so
    // two size events for one resize set the frame size once.
    if (drawable.width > 0 && drawable.height > 0 && !(drawable == _frameSize))
        setFrameSize(drawable.width, drawable.height);
}

Vec2 SdlGLView::toViewPixels(int x, int y) const {
    // Mouse positions are in screen points; the drawable is in pixels (the
    // frame is the whole of it unless the context shows a smaller one).
    const Size points = _context->windowSize();
    // The scale comes from the whole surface, not the frame, because the mouse units span the
    // whole window. With 768 x 1024 points on 1536 x 2048 pixels both factors are 2, and (100, 50)
    // becomes (200, 100). An empty window size falls back to a factor of 1 instead of dividing by
    // zero.
    const Size pixels = _context->surfaceSize();
    const float sx = points.width > 0 ? pixels.width / points.width : 1.0f;
    const float sy = points.height > 0 ? pixels.height / points.height : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

void SdlGLView::swapBuffers() { _context->swapBuffers(); }

void SdlGLView::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

void SdlGLView::end() {
    // Hiding the window makes SDL report it as hidden; with this flag set, handleEvent does not
    // take that for a move to the background.
    _closeRequested = true;
    if (_context && _context->window() && !_context->isOffscreen()) SDL_HideWindow(_context->window());
}

namespace {
// Leaves code untouched and returns false for keys the view does not handle.
bool viewKey(SDL_Keycode sym, KeyCode& code) {
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            code = KeyCode::BACK;
            return true;
        case SDLK_RETURN:
            code = KeyCode::ENTER;
            return true;
        case SDLK_SPACE:
            code = KeyCode::SPACE;
            return true;
        default:
            return false;
    }
}
}  // namespace

void SdlGLView::handleEvent(const SDL_Event& event) {
    // Setting either callback takes over both mouse and keys: those cases return even when their
    // own callback is empty, so the dispatcher does not see them too.
    if (_input.touch || _input.key) {
        KeyCode code{};
        switch (event.type) {
            case SDL_MOUSEBUTTONDOWN:
                // _mouseDown pairs each press with one release; a second press before the release
                // is ignored, and motion counts only in between.
                if (event.button.button == SDL_BUTTON_LEFT && !_mouseDown) {
                    _mouseDown = true;
                    if (_input.touch) _input.touch(EventTouch::Phase::BEGAN, 0, toViewPixels(event.button.x, event.button.y));
                }
                return;
            case SDL_MOUSEMOTION:
                if (_mouseDown && _input.touch)
                    _input.touch(EventTouch::Phase::MOVED, 0, toViewPixels(event.motion.x, event.motion.y));
                return;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && _mouseDown) {
                    _mouseDown = false;
                    if (_input.touch) _input.touch(EventTouch::Phase::ENDED, 0, toViewPixels(event.button.x, event.button.y));
                }
                return;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (_input.key && viewKey(event.key.keysym.sym, code))
                    _input.key(code, event.type == SDL_KEYDOWN, event.key.repeat != 0);
                return;
            default:
                break;  // the window's own events below
        }
    }
    EventDispatcher* input = dispatcher();
    // The flag makes the handler hear one call per change, even when a window is reported both
    // minimised and hidden. It is set before the call, so isInBackground() already gives the new
    // state inside the handler.
    auto enterBackground = [this] {
        if (_background) return;
        _background = true;
        if (_lifecycle) _lifecycle(true);
    };
    auto enterForeground = [this] {
        if (!_background) return;
        _background = false;
        if (_lifecycle) _lifecycle(false);
    };
    switch (event.type) {
        case SDL_QUIT:
            _closeRequested = true;
            if (Director* d = Director::getInstance()) d->end();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    _closeRequested = true;
                    if (Director* d = Director::getInstance()) d->end();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    updateFrameSize();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    _context->exposed();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    if (!_closeRequested) enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    enterForeground();
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Without a dispatcher the press is not recorded, so the drag and release after it are
            // ignored as well.
            if (event.button.button == SDL_BUTTON_LEFT && !_mouseDown && input) {
                _mouseDown = true;
                input->queueTouch(EventTouch::Phase::BEGAN, 0, toViewPixels(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (_mouseDown && input)
                input->queueTouch(EventTouch::Phase::MOVED, 0, toViewPixels(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && _mouseDown) {
                // Cleared even when the dispatcher has gone, or the next press would be taken for
                // a repeat.
                _mouseDown = false;
                if (input)
                    input->queueTouch(EventTouch::Phase::ENDED, 0, toViewPixels(event.button.x, event.button.y));
            }
            break;
        // Only the release is queued. A held key repeats as key downs, so it still gives one event
        // here.
        case SDL_KEYUP: {
            KeyCode code{};
            if (input && viewKey(event.key.keysym.sym, code)) input->queueKey(code, false);
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
