/*
 * Turns queued window events into the state of keys, buttons, touches and pointer for one frame.
 * OnInput first clears what lasts a single frame, then applies events from the front until an
 * Apply overload returns false. That event and all behind it stay queued in order. An overload
 * must refuse before it changes anything, because the same event is applied again next frame.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {
namespace {

constexpr float kAxisUnitsPerPixel = 0.1f;

}  // namespace

Input& Input::Get() {
    return Local<Input>();
}

void Input::Push(InputEvent event) {
    pending.push_back(std::move(event));
}

float Input::Axis(std::string_view name) const {
    if (name == "Mouse X") return pointer_delta.x * kAxisUnitsPerPixel;
    if (name == "Mouse Y") return pointer_delta.y * kAxisUnitsPerPixel;
    return 0;
}

// Setting the state it already has leaves no edge, so auto-repeat adds keystrokes but no new
// press.
void Input::Switch::Set(bool down) {
    if (held == down) return;
    held = down;
    (down ? pressed : released) = true;
}

void Input::OnInput() {
    ForgetLastFrame();
    const auto apply = [this](const auto& event) { return Apply(event); };
    while (!pending.empty() && std::visit(apply, pending.front())) pending.pop_front();
}

void Input::ForgetLastFrame() {
    for (Switch& key : keys) key.pressed = key.released = false;
    for (Switch& button : buttons) button.pressed = button.released = false;
    keystrokes.clear();
    pointer_delta = {};
    scroll = 0;

    // Ended touches go first, as the loop below would turn them back into Stationary ones.
    std::erase_if(touches, [](const Touch& touch) { return touch.IsOver(); });
    for (Touch& touch : touches) {
        touch.phase = TouchPhase::Stationary;
        touch.delta = {};
    }
}

bool Input::Apply(const KeyEvent& event) {
    if (event.key == Key::None) return true;
    keys[static_cast<size_t>(event.key)].Set(event.down);
    if (event.down) keystrokes.push_back({.key = event.key});
    return true;
}

bool Input::Apply(const TextEvent& event) {
    keystrokes.push_back({.text = event.text});
    return true;
}

bool Input::Apply(const MouseMoveEvent& event) {
    // A move behind a click waits a frame, so that the pointer still stands where the button
    // changed.
    if (std::ranges::any_of(buttons, &Switch::Changed)) return false;
    if (!cursor_locked) pointer = event.position;
    pointer_delta += event.delta;
    pointer_is_mouse = true;
    return true;
}

bool Input::Apply(const MouseButtonEvent& event) {
    Switch& button = buttons[static_cast<size_t>(event.button)];
    // Down and up in one batch take two frames: the first shows the press, the next the release.
    if (button.Changed()) return false;
    button.Set(event.down);
    return true;
}

bool Input::Apply(const WheelEvent& event) {
    scroll += event.steps;
    return true;
}

bool Input::Apply(const TouchEvent& event) {
    const auto touch = std::ranges::find(touches, event.finger, &Touch::finger);
    // An unlisted finger can only begin; its other events are consumed without effect.
    if (touch == touches.end()) return event.phase != TouchPhase::Began || BeginTouch(event);
    // Began and the end phases each stay visible for a whole frame, so a quick tap spans two.
    if (touch->phase == TouchPhase::Began || touch->IsOver()) return false;

    const Vec2 step = event.position - touch->position;
    touch->position = event.position;
    touch->delta += step;
    touch->phase = event.phase == TouchPhase::Began ? TouchPhase::Moved : event.phase;

    // Once the first finger lifts the flag is cleared, so a finger that moves up to the front of
    // the list does not take over the pointer.
    if (first_touch_points && touch == touches.begin()) {
        pointer = event.position;
        pointer_delta += step;
        first_touch_points = !touch->IsOver();
        LeftButton().Set(first_touch_points);
    }
    return true;
}

bool Input::BeginTouch(const TouchEvent& event) {
    // Waiting for a lifted finger to leave the list lets the next tap find it empty and act as the
    // pointer again.
    if (std::ranges::any_of(touches, &Touch::IsOver)) return false;
    if (touches.empty()) {
        if (LeftButton().Changed()) return false;
        first_touch_points = true;
        pointer = event.position;
        pointer_is_mouse = false;
        LeftButton().Set(true);
    }
    touches.push_back({.finger = event.finger, .position = event.position});
    return true;
}

}  // namespace engine
