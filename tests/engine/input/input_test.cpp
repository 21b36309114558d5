/*
 * Feeds key, mouse and touch events to a device's input and reads back what the game would see on
 * each frame. Events pushed directly wait for the next step, while the Hands helpers also run the
 * frame that delivers them. Pressed and released are true for a single frame, whereas held lasts
 * until the release.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "support/gestures.h"

namespace engine {
namespace {

class InputTest : public testing::Test {
protected:
    test::Devices devices;
    test::Hands hands{devices, devices.Add()};
    // Fetched last, because members are built in the order declared and the device must exist
    // before its input is asked for.
    Input& input = Input::Get();
};

TEST_F(InputTest, AKeyIsPressedOnceButRepeatsForTyping) {
    hands.KeyDown(Key::Backspace);
    EXPECT_TRUE(input.WasPressed(KeyFromName("backspace")));

    input.Push(TextEvent{"é"});
    // A second key-down without a release is a repeat: it types again but is no new press. The
    // text pushed before it arrives in the same frame and keeps its place in front.
    hands.KeyDown(Key::Backspace);
    EXPECT_TRUE(input.IsHeld(Key::Backspace));
    EXPECT_FALSE(input.WasPressed(Key::Backspace));
    ASSERT_EQ(input.Keystrokes().size(), 2u);
    EXPECT_EQ(input.Keystrokes()[0].text, "é");
    EXPECT_EQ(input.Keystrokes()[1].key, Key::Backspace);

    hands.KeyUp(Key::Backspace);
    EXPECT_TRUE(input.WasReleased(Key::Backspace));
    EXPECT_TRUE(input.Keystrokes().empty());
    // A name that matches no key gives one that is never pressed, and no error.
    EXPECT_FALSE(input.WasPressed(KeyFromName("no such key")));
}

TEST_F(InputTest, ClicksAndTapsWithinOneSlowFrameAllArriveAtTheirOwnPlaces) {
    for (const float x : {10.f, 20.f}) {
        input.Push(MouseMoveEvent{.position = {x, 0}});
        input.Push(MouseButtonEvent{MouseButton::Left, true});
        input.Push(MouseButtonEvent{MouseButton::Left, false});
    }
    for (const float x : {30.f, 40.f}) {
        input.Push(TouchEvent{7, TouchPhase::Began, {x, 0}});
        input.Push(TouchEvent{7, TouchPhase::Ended, {x, 0}});
    }

    std::vector<float> presses, releases;
    // A frame can report only one press of the button, so the four waiting clicks are spread over
    // several frames, with the pointer at the place of each.
    for (int frame = 0; frame < 10; ++frame) {
        devices.Step();
        if (input.WasPressed(MouseButton::Left)) presses.push_back(input.PointerPosition().x);
        if (input.WasReleased(MouseButton::Left)) releases.push_back(input.PointerPosition().x);
    }
    EXPECT_EQ(presses, (std::vector<float>{10, 20, 30, 40}));
    EXPECT_EQ(releases, presses);
}

TEST_F(InputTest, OnlyTheFirstFingerIsThePointer) {
    hands.FingerDown({100, 100}, 1);
    hands.FingerDown({900, 100}, 2);
    ASSERT_EQ(input.Touches().size(), 2u);
    // The first finger landed a frame earlier, so by now it is merely resting.
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(input.Touches()[1].phase, TouchPhase::Began);
    EXPECT_TRUE(input.IsHeld(MouseButton::Left));

    hands.FingerUp({110, 100}, 1);
    EXPECT_TRUE(input.WasReleased(MouseButton::Left));
    // A lifted finger is still listed for the frame in which it ends and is gone on the next.
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Ended);

    hands.FingerMove({900, 100}, {950, 100}, 0, 2);
    ASSERT_EQ(input.Touches().size(), 1u);
    EXPECT_EQ(input.Touches()[0].delta, (Vec2{50, 0}));
    // The finger that remains does not take over: the pointer stays where the first one left the
    // screen.
    EXPECT_EQ(input.PointerPosition(), (Vec2{110, 100}));
    EXPECT_FALSE(input.IsHeld(MouseButton::Left));
}

TEST_F(InputTest, ALockedCursorStaysPutWhileTheAxesMove) {
    hands.MoveMouse({300, 200});
    input.cursor_locked = true;
    hands.MoveMouse({350, 180});
    EXPECT_EQ(input.PointerPosition(), (Vec2{300, 200}));
    // The mouse moved by 50 and -20 pixels, and the axes give a tenth of that.
    EXPECT_FLOAT_EQ(input.Axis("Mouse X"), 5);
    EXPECT_FLOAT_EQ(input.Axis("Mouse Y"), -2);
}

}  // namespace
}  // namespace engine
