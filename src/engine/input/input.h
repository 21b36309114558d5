#pragma once

#include <array>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/scene/runtime.h"

namespace engine {

struct Touch {
    int64_t finger = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    Vec2 delta;  ///< Movement in this frame.

    bool IsOver() const { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
};

/// One step of typing: a key that went down or repeated, or else entered text.
struct Keystroke {
    Key key = Key::None;
    std::string text;
};

/// The keyboard, mouse and touch screen of one device, as they stand for the current frame.
/// A finger that lands on an untouched screen also acts as the pointer and its left button.
class Input : public System {
public:
    static Input& Get();

    /// Queues an event for the next frame. However slow that frame, no click or tap is lost or
    /// misplaced: whatever would blur one waits for the frame after.
    void Push(InputEvent event);

    bool IsHeld(Key key) const { return State(key).held; }
    bool WasPressed(Key key) const { return State(key).pressed; }
    bool WasReleased(Key key) const { return State(key).released; }
    /// This frame's typing, in order, for text fields.
    std::span<const Keystroke> Keystrokes() const { return keystrokes; }

    bool IsHeld(MouseButton button) const { return State(button).held; }
    bool WasPressed(MouseButton button) const { return State(button).pressed; }
    bool WasReleased(MouseButton button) const { return State(button).released; }
    Vec2 PointerPosition() const { return pointer; }
    /// Whether a mouse moved the pointer last, which then hovers. A finger's only lingers.
    bool IsPointerMouse() const { return pointer_is_mouse; }
    float Scroll() const { return scroll; }
    /// This frame's pointer movement along "Mouse X" or "Mouse Y", in tens of pixels.
    float Axis(std::string_view name) const;

    /// Oldest first. A lifted finger is listed for one last frame.
    std::span<const Touch> Touches() const { return touches; }

    // Wishes that the window carries out.
    bool cursor_locked = false;  ///< The pointer stays put; the axes still move.
    bool cursor_visible = true;
    bool wants_text = false;  ///< A text field has the keyboard, so keys are not commands.

private:
    struct Switch {
        bool held = false;
        bool pressed = false;
        bool released = false;

        void Set(bool down);
        bool Changed() const { return pressed || released; }
    };

    void OnInput() override;
    void ForgetLastFrame();

    // Each returns false to leave its event, and all behind it, for the next frame.
    bool Apply(const KeyEvent& event);
    bool Apply(const TextEvent& event);
    bool Apply(const MouseMoveEvent& event);
    bool Apply(const MouseButtonEvent& event);
    bool Apply(const WheelEvent& event);
    bool Apply(const TouchEvent& event);
    bool BeginTouch(const TouchEvent& event);

    const Switch& State(Key key) const { return keys[static_cast<size_t>(key)]; }
    const Switch& State(MouseButton button) const { return buttons[static_cast<size_t>(button)]; }
    Switch& LeftButton() { return buttons[static_cast<size_t>(MouseButton::Left)]; }

    std::deque<InputEvent> pending;
    std::array<Switch, static_cast<size_t>(Key::Count)> keys;
    std::array<Switch, static_cast<size_t>(MouseButton::Count)> buttons;
    std::vector<Keystroke> keystrokes;
    std::vector<Touch> touches;
    Vec2 pointer;
    Vec2 pointer_delta;
    float scroll = 0;
    bool pointer_is_mouse = false;
    bool first_touch_points = false;
};

}  // namespace engine
