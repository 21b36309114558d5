/*
 * Translates between SDL and `Input`, in both directions. Events go in through `PushInputEvent`,
 * which turns SDL's places, measured downwards from the top, into pixels measured upwards from the
 * bottom. `ApplyInputWishes` goes the other way: it compares what `Input` wants of the cursor and
 * of text entry with SDL's present state. No state is kept here between calls.
 */
#include "engine/sdl/input_events.h"

#include <SDL.h>

#include <optional>

#include "engine/input/input.h"

namespace engine {
namespace {

// Needs `Key` to list its letters, digits and function keys in SDL's order without gaps: C is two
// places after A in both.
Key KeyAfter(Key first, int places) {
    return static_cast<Key>(static_cast<int>(first) + places);
}

// Scancodes stand for places on the keyboard, not for the letters a layout puts there. Keys
// without a counterpart become `Key::None`.
Key ToKey(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        return KeyAfter(Key::A, code - SDL_SCANCODE_A);
    }
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        return KeyAfter(Key::Alpha1, code - SDL_SCANCODE_1);
    }
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        return KeyAfter(Key::F1, code - SDL_SCANCODE_F1);
    }
    // clang-format off
    switch (code) {
        // SDL puts 0 after 9, so it falls outside the range of digits above.
        case SDL_SCANCODE_0: return Key::Alpha0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::Return;
        case SDL_SCANCODE_ESCAPE:
        // The back button of an Android device arrives as this code.
        case SDL_SCANCODE_AC_BACK: return Key::Escape;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_DELETE: return Key::Delete;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_HOME: return Key::Home;
        case SDL_SCANCODE_END: return Key::End;
        case SDL_SCANCODE_LEFT: return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT: return Key::RightArrow;
        case SDL_SCANCODE_UP: return Key::UpArrow;
        case SDL_SCANCODE_DOWN: return Key::DownArrow;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        default: return Key::None;
    }
    // clang-format on
}

// Further buttons, such as those on a mouse's side, give nothing, and the caller then drops the
// event.
std::optional<MouseButton> ToButton(Uint8 button) {
    if (button == SDL_BUTTON_LEFT) return MouseButton::Left;
    if (button == SDL_BUTTON_RIGHT) return MouseButton::Right;
    if (button == SDL_BUTTON_MIDDLE) return MouseButton::Middle;
    return std::nullopt;
}

void PushFinger(Input& input, const SDL_TouchFingerEvent& finger, TouchPhase phase,
                Vec2 screen_size) {
    // SDL can mirror the mouse as a finger, and reports fingers on a touch pad too.
    if (finger.touchId == SDL_MOUSE_TOUCHID) return;
    const SDL_TouchDeviceType device = SDL_GetTouchDeviceType(finger.touchId);
    if (device == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE) return;
    if (device == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE) return;

    // SDL gives fingers as fractions of the window, so they need no density: 0.25 from the top of
    // a screen 1000 pixels high becomes 750 from the bottom.
    const Vec2 position{finger.x * screen_size.x, (1 - finger.y) * screen_size.y};
    input.Push(TouchEvent{finger.fingerId, phase, position});
}

}  // namespace

void PushInputEvent(Input& input, const SDL_Event& event, Vec2 window_size, Vec2 screen_size) {
    // A window 800 wide with 1600 pixels across gives 2. The width's ratio serves for both axes,
    // and a window without width counts as 1 to avoid dividing by zero.
    const float density = window_size.x > 0 ? screen_size.x / window_size.x : 1;
    // For movements, which have a direction but no origin: only scaled and turned upside down.
    const auto offset = [&](int x, int y) {
        return Vec2{static_cast<float>(x) * density, static_cast<float>(-y) * density};
    };
    // For places. On a screen 1000 pixels high at density 1, SDL's top row 0 becomes 999 and its
    // bottom row 999 becomes 0.
    const auto point = [&](int x, int y) { return Vec2{0, screen_size.y - 1} + offset(x, y); };

    // SDL also makes mouse events up from touches; `Input` has its own rule for that.
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            input.Push(KeyEvent{ToKey(event.key.keysym.scancode), event.type == SDL_KEYDOWN});
            break;
        case SDL_TEXTINPUT: input.Push(TextEvent{event.text.text}); break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            input.Push(MouseMoveEvent{point(event.motion.x, event.motion.y),
                                      offset(event.motion.xrel, event.motion.yrel)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const auto button = ToButton(event.button.button);
            if (!button || event.button.which == SDL_TOUCH_MOUSEID) break;
            // The position goes first, so that the button is handled where the click happened even
            // if no motion event came before it.
            input.Push(MouseMoveEvent{.position = point(event.button.x, event.button.y)});
            input.Push(MouseButtonEvent{*button, event.type == SDL_MOUSEBUTTONDOWN});
            break;
        }
        // The precise value keeps the fractions of a step that smooth wheels and touch pads
        // report.
        case SDL_MOUSEWHEEL: input.Push(WheelEvent{event.wheel.preciseY}); break;
        case SDL_FINGERDOWN:
            PushFinger(input, event.tfinger, TouchPhase::Began, screen_size);
            break;
        case SDL_FINGERMOTION:
            PushFinger(input, event.tfinger, TouchPhase::Moved, screen_size);
            break;
        case SDL_FINGERUP: PushFinger(input, event.tfinger, TouchPhase::Ended, screen_size); break;
        default: break;
    }
}

void ApplyInputWishes(const Input& input) {
    // SDL is asked for its mode, so the switch and the cursor's move below happen only when the
    // wish differs from it.
    if (input.cursor_locked != (SDL_GetRelativeMouseMode() == SDL_TRUE)) {
        SDL_SetRelativeMouseMode(input.cursor_locked ? SDL_TRUE : SDL_FALSE);
        // Unlocking leaves the cursor wherever the unseen movement has carried it.
        SDL_Window* window = SDL_GetMouseFocus();
        if (window && !input.cursor_locked) {
            int height = 0;
            int pixels = 0;
            SDL_GetWindowSize(window, nullptr, &height);
            SDL_GL_GetDrawableSize(window, nullptr, &pixels);
            // Leads from pixels back to window units. With a height of 600 and 1200 pixels it is
            // 0.5, so a pointer at (400, 300) is put at x 200 and y 600 - 1 - 150 = 449.
            const float scale = static_cast<float>(height) / static_cast<float>(SDL_max(pixels, 1));
            const Vec2 at = input.PointerPosition() * scale;
            SDL_WarpMouseInWindow(window, static_cast<int>(at.x),
                                  height - 1 - static_cast<int>(at.y));
        }
    }
    SDL_ShowCursor(input.cursor_visible ? SDL_ENABLE : SDL_DISABLE);

    // With a real keyboard, text entry stays on: what is typed right after a click on a field
    // would otherwise be lost while the click waits for its frame.
    const bool entering_text = input.wants_text || !SDL_HasScreenKeyboardSupport();
    // Starts or stops text entry only on a change, not anew in each frame.
    if (entering_text == (SDL_IsTextInputActive() == SDL_TRUE)) return;
    entering_text ? SDL_StartTextInput() : SDL_StopTextInput();
}

}  // namespace engine
