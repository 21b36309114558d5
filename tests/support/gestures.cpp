/*
 * Turns gestures into input events for one device. Everything passes through one function that
 * pushes a single event inside that device's scope and then steps the whole group, so a press and
 * its release fall in separate frames. Longer gestures spread their movement over the frames that
 * fit the requested time.
 */
#include "support/gestures.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"

namespace test {

using namespace engine;

void Hands::Send(InputEvent event) {
    device([&] { Input::Get().Push(std::move(event)); });
    devices.Step();
}

int Hands::FramesIn(double seconds) const {
    // Rounds to the nearest frame: 0.25 s at 60 frames a second gives 15. The minimum of one keeps
    // callers from dividing by zero when the time is 0.
    return std::max(1, static_cast<int>(std::lround(seconds / devices.frame_time)));
}

void Hands::Tap(Vec2 at) {
    FingerDown(at);
    FingerUp(at);
}

void Hands::Hold(Vec2 at, double seconds) {
    FingerDown(at);
    devices.Run(seconds);
    FingerUp(at);
}

void Hands::Drag(Vec2 from, Vec2 to, double seconds) {
    FingerDown(from);
    FingerMove(from, to, seconds);
    FingerUp(to);
}

void Hands::FingerDown(Vec2 at, int64_t finger) {
    Send(TouchEvent{finger, TouchPhase::Began, at});
}

void Hands::FingerMove(Vec2 from, Vec2 to, double seconds, int64_t finger) {
    const int frames = FramesIn(seconds);
    // Starts at 1 because the finger is already at `from`. The last step has progress 1 and lands
    // on `to`.
    for (int frame = 1; frame <= frames; ++frame) {
        const float progress = static_cast<float>(frame) / static_cast<float>(frames);
        Send(TouchEvent{finger, TouchPhase::Moved, Lerp(from, to, progress)});
    }
}

void Hands::FingerUp(Vec2 at, int64_t finger) {
    Send(TouchEvent{finger, TouchPhase::Ended, at});
}

void Hands::MoveMouse(Vec2 to) {
    // The movement is measured from where this device last had its pointer, so it must be read
    // before the event is sent.
    const Vec2 from = device([] { return Input::Get().PointerPosition(); });
    Send(MouseMoveEvent{to, to - from});
}

void Hands::Click(Vec2 at, MouseButton button) {
    MoveMouse(at);
    Send(MouseButtonEvent{button, true});
    Send(MouseButtonEvent{button, false});
}

void Hands::DragMouse(Vec2 from, Vec2 to, double seconds, MouseButton button) {
    MoveMouse(from);
    Send(MouseButtonEvent{button, true});
    const int frames = FramesIn(seconds);
    // A drag of 300 pixels in 15 frames moves 20 per event.
    const Vec2 step = (to - from) / static_cast<float>(frames);
    for (int frame = 1; frame <= frames; ++frame) {
        Send(MouseMoveEvent{from + step * static_cast<float>(frame), step});
    }
    Send(MouseButtonEvent{button, false});
}

void Hands::Scroll(float steps) {
    Send(WheelEvent{steps});
}

void Hands::HoldKey(Key key, double seconds) {
    // This already runs a frame with the key down, so a press of zero seconds lasts one frame and
    // half a second lasts 31.
    KeyDown(key);
    if (seconds > 0) devices.Run(seconds);
    KeyUp(key);
}

void Hands::KeyDown(Key key) {
    Send(KeyEvent{key, true});
}

void Hands::KeyUp(Key key) {
    Send(KeyEvent{key, false});
}

void Hands::Type(std::string_view text) {
    // The whole text arrives as one event in one frame, without key events.
    Send(TextEvent{std::string(text)});
}

}  // namespace test
