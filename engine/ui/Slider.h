// Slider: a track picture, a progress picture drawn from the track's left end
// up to the value, and a thumb picture at the value. Its content size is the
// track's size, its anchor the middle; along its own x axis the left end is
// the minimum and the right end the maximum, so a slider rotated by +90
// degrees has its minimum at the top. The pictures are held, not children.
//
// Value: clamped to [minimum, maximum]. Events: every setValue() call from
// code raises exactly one value-changed event, even when the (clamped) value
// is the one it already had; a touch raises one whenever it changes the
// value. Changing the minimum or maximum re-clamps the value without an event.
//
// Touches: a touch that begins on the track or the thumb (tested in the
// slider's own coordinates, so rotation and scale are honoured) is claimed
// and swallowed; it sets the value from where it is along the track when it
// begins, moves and ends. Touches are ignored while the slider, or any of its
// parents, is invisible, collapsed to scale 0, disabled or touch-disabled.
// Missing pictures are logged by the texture cache; a slider without a track
// has no size and takes no touches.
#pragma once

#include <functional>
#include <string>

#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"

namespace engine {

class ProgressTimer;
class Sprite;
class Touch;

class Slider : public Node {
public:
    enum class EventType { ON_VALUE_CHANGED = 0 };
    using Callback = std::function<void(Ref* sender, EventType type)>;

    ~Slider() override;
    static Slider* create();
    // Track (also used as the progress picture when progressFile is empty) and thumb.
    static Slider* create(const std::string& trackFile, const std::string& thumbFile,
                          const std::string& progressFile = "");
    bool init() override;

    void loadTrackTexture(const std::string& file);
    void loadProgressTexture(const std::string& file);
    // The pressed picture is shown while a touch holds the slider ("" = normal).
    void loadThumbTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "");

    void setMinimumValue(float minimum);
    void setMaximumValue(float maximum);
    float getMinimumValue() const { return _min; }
    float getMaximumValue() const { return _max; }
    void setValue(float value);  // raises one value-changed event
    float getValue() const { return _value; }
    // (value − minimum) / (maximum − minimum), 0 when the range is empty.
    float getFraction() const;

    void addEventListener(Callback callback) { _callback = std::move(callback); }

    void setEnabled(bool enabled);  // a disabled slider shows the disabled thumb and takes no touches
    bool isEnabled() const { return _enabled; }
    void setTouchEnabled(bool enabled) { _touchEnabled = enabled; }
    bool isTouchEnabled() const { return _touchEnabled; }

    void onEnter() override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Slider() = default;

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    bool acceptsTouches() const;
    bool hits(const Vec2& local) const;  // on the track or the thumb
    void setValueFromTouch(Touch* touch);
    void changeValue(float value, bool fromCode);
    void layoutPictures();
    void updateThumbPicture();
    void cascadeTo(Node* picture);

    RefPtr<Sprite> _track;
    RefPtr<ProgressTimer> _progress;
    RefPtr<Sprite> _progressSprite;
    bool _progressFromTrack = true;  // no picture of its own yet: mirrors the track
    RefPtr<Sprite> _thumb;
    std::string _thumbNormal, _thumbPressed, _thumbDisabled, _thumbShown;
    float _min = 0, _max = 100, _value = 0;
    bool _enabled = true, _touchEnabled = true, _pressed = false;
    Callback _callback;
    RefPtr<EventListenerTouchOneByOne> _listener;
};

}  // namespace engine
