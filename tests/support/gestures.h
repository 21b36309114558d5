#pragma once

#include <cstdint>
#include <string_view>

#include "engine/input/input_event.h"
#include "support/device.h"

namespace test {

/// A user's hands on one device: `Hands(devices, phone).Tap({640, 360})`. Each gesture feeds the
/// events that a window would, and runs all devices until it has been seen. Positions are pixels
/// from the bottom left.
class Hands {
public:
    using Key = engine::Key;
    using MouseButton = engine::MouseButton;
    using Vec2 = engine::Vec2;

    Hands(Devices& devices, Device& device) : devices(devices), device(device) {}

    // Fingers
    void Tap(Vec2 at);
    void Hold(Vec2 at, double seconds);
    void Drag(Vec2 from, Vec2 to, double seconds = 0.25);
    void FingerDown(Vec2 at, int64_t finger = 0);
    void FingerMove(Vec2 from, Vec2 to, double seconds, int64_t finger = 0);
    void FingerUp(Vec2 at, int64_t finger = 0);

    // Mouse
    void MoveMouse(Vec2 to);
    void Click(Vec2 at, MouseButton button = MouseButton::Left);
    void DragMouse(Vec2 from, Vec2 to, double seconds = 0.25,
                   MouseButton button = MouseButton::Left);
    void Scroll(float steps);

    // Keyboard
    void Press(Key key) { HoldKey(key, 0); }
    void HoldKey(Key key, double seconds);
    void KeyDown(Key key);
    void KeyUp(Key key);
    void Type(std::string_view text);

    /// Feeds one event and runs one frame.
    void Send(engine::InputEvent event);

private:
    int FramesIn(double seconds) const;

    Devices& devices;
    Device& device;
};

}  // namespace test
