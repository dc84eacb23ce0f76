// SdlGLView: the GLView of an SDL context. Its frame size is the drawable in
// pixels and follows window resizes. pollEvents turns SDL events into engine
// input: the left mouse button is touch 0 (down, drag, up) in view pixels,
// Escape and the Android back key are the back key (on release), closing the
// window ends the director, minimise/restore go to the lifecycle handler
// (the host's background/foreground), once per change. Events go to the
// current director's dispatcher, or to the input handler when one is set
// (a host that moves touches into its frame and hears the back key once a
// press: it gets key downs with their auto-repeat flag too).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/input/Event.h"
#include "engine/platform/GLView.h"
#include "engine/platform/sdl/SdlGLContext.h"

union SDL_Event;

namespace engine {

class SdlGLView final : public GLView {
public:
    // Autoreleased; null without a context.
    static SdlGLView* create(const std::string& name, std::shared_ptr<SdlGLContext> context);

    bool isOpenGLReady() const override { return true; }
    void swapBuffers() override;
    void pollEvents() override;
    bool windowShouldClose() const override { return _closeRequested; }
    void end() override;

    // One SDL event (pollEvents hands every pending one here).
    void handleEvent(const SDL_Event& event);
    const std::shared_ptr<SdlGLContext>& context() const { return _context; }
    bool isInBackground() const { return _background; }
    // Told true when the window leaves the screen, false when it is back.
    void setLifecycleHandler(std::function<void(bool background)> handler) { _lifecycle = std::move(handler); }
    // Instead of the dispatcher: touches in drawable pixels (y down), keys
    // the view knows (back, enter, space) down (repeat: auto-repeat) and up.
    struct InputHandler {
        std::function<void(EventTouch::Phase phase, int id, const Vec2& pixels)> touch;
        std::function<void(KeyCode code, bool down, bool repeat)> key;
    };
    void setInputHandler(InputHandler handler) { _input = std::move(handler); }

private:
    using GLView::GLView;
    void updateFrameSize();
    Vec2 toViewPixels(int x, int y) const;

    std::shared_ptr<SdlGLContext> _context;
    std::function<void(bool)> _lifecycle;
    InputHandler _input;
    bool _mouseDown = false;
    bool _background = false;
    bool _closeRequested = false;
};

}  // namespace engine
