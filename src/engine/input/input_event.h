#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "engine/base/math.h"
#include "engine/input/key.h"

// What a window reports, or a test makes up. Positions are pixels from the bottom left.
namespace engine {

enum class MouseButton : uint8_t { Left, Right, Middle, Count };
enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

/// Going down again while held is the keyboard's auto-repeat.
struct KeyEvent {
    Key key = Key::None;
    bool down = false;
};

struct TextEvent {
    std::string text;
};

struct MouseMoveEvent {
    Vec2 position;
    Vec2 delta;  ///< Goes on counting while the cursor is locked.
};

struct MouseButtonEvent {
    MouseButton button = MouseButton::Left;
    bool down = false;
};

struct WheelEvent {
    float steps = 0;  ///< Positive away from the user.
};

struct TouchEvent {
    int64_t finger = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
};

using InputEvent =
    std::variant<KeyEvent, TextEvent, MouseMoveEvent, MouseButtonEvent, WheelEvent, TouchEvent>;

}  // namespace engine
