/*
 * Follows the mouse and the fingers from frame to frame and sends what they do to the
 * PointerHandler components of scene objects. OnInput drops the old layout, passes keystrokes to
 * the focused field and then follows the pointers. Hover comes first for each pointer, because
 * Down picks its targets from the chain that Hover has just set; Drag and Up then work from the
 * Press that Down stored. Handlers run in the midst of this, so state is updated before the events
 * that report it.
 */
#include "engine/widgets/widget_input.h"

#include <algorithm>

#include "engine/graphics/screen.h"
#include "engine/input/input.h"
#include "engine/widgets/input_field.h"

namespace engine {
namespace {

/// As a fraction of the screen's height: a tap by a thumb wobbles less than this.
constexpr float kDragThreshold = 0.015f;

using Callback = void (PointerHandler::*)(const PointerEvent&);

PointerHandler* AsHandler(Component& component) {
    return component.IsRunning() ? dynamic_cast<PointerHandler*>(&component) : nullptr;
}

// Reaches every running handler on this one object, but not those on its parents. A null object
// gets nothing.
void Send(SceneObject* object, Callback callback, const PointerEvent& event) {
    // By index, for a handler may add components.
    for (size_t i = 0; object && i < object->Components().size(); ++i) {
        if (PointerHandler* handler = AsHandler(*object->Components()[i])) {
            Guarded("a pointer event", [&] { (handler->*callback)(event); });
        }
    }
}

}  // namespace

bool WidgetInput::Pointer::IsOver(const SceneObject* object) const {
    // Null is ruled out first, since an empty Ref in the chain would match it.
    return object && std::ranges::count(hovered, object, &Ref<SceneObject>::Get) > 0;
}

// The chain runs from the topmost object up through its parents, so the innermost taker wins.
// Asked per gesture, a button can take the press while the list around it takes the drag.
SceneObject* WidgetInput::Pointer::Taker(Gesture gesture) const {
    for (SceneObject* object : hovered) {
        if (!object) continue;
        for (const auto& component : object->Components()) {
            const PointerHandler* handler = AsHandler(*component);
            if (handler && handler->Takes(gesture)) return object;
        }
    }
    return nullptr;
}

// Making the input first lets it run first.
WidgetInput::WidgetInput() {
    Input::Get();
}

WidgetInput& WidgetInput::Get() {
    return Local<WidgetInput>();
}

std::vector<WidgetHit> WidgetInput::Raycast(Vec2 screen_point) {
    // Within OnInput's part of the frame one layout serves all pointers. Outside it widgets may
    // have moved since, so each call places them anew.
    if (!frame_layout || !is_in_frame) frame_layout = PlaceWidgets();
    std::vector<WidgetHit> hits;
    for (const PlacedWidget& placed : *frame_layout) {
        if (placed.IsAt(screen_point) && placed.CatchesPointer()) {
            hits.push_back({placed.object, placed.distance});
        }
    }
    // Puts the hit that was placed last in front, where TopmostAt looks.
    std::ranges::reverse(hits);
    return hits;
}

bool WidgetInput::IsHovered(const SceneObject& object) const {
    return mouse.IsOver(&object);
}

bool WidgetInput::IsPressed(const SceneObject& object) const {
    const auto presses = [&](const Pointer& pointer) {
        // Only the first entry of `presses` counts; the other buttons do not make an object look
        // pressed.
        return pointer.presses.front().target.Get() == &object && pointer.IsOver(&object);
    };
    return presses(mouse) ||
           std::ranges::any_of(fingers, [&](const auto& finger) { return presses(finger.second); });
}

InputField* WidgetInput::Focused() const {
    return focused;
}

void WidgetInput::Focus(InputField* field) {
    // Exchanged before EndEdit runs, so that code called from there already finds the new field in
    // Focused. Focusing the same field again ends nothing.
    InputField* previous = std::exchange(focused, field);
    if (field) Input::Get().wants_text = true;
    if (previous && previous != field) Guarded("an input field", [&] { previous->EndEdit(); });
}

void WidgetInput::OnInput() {
    is_in_frame = true;
    frame_layout.reset();

    // Typing comes first: the click that follows it in a slow frame must see all of it.
    const Input& input = Input::Get();
    // A field that was switched off since the last frame loses the focus before it can receive
    // keys.
    if (focused && !(focused->IsRunning() && focused->IsInteractable())) Focus(nullptr);
    for (const Keystroke& keystroke : input.Keystrokes()) {
        // Tested for each keystroke, as the one before may have ended the editing.
        if (focused) Guarded("an input field", [&] { focused->Type(keystroke); });
    }

    FollowMouse();
    for (const Touch& touch : input.Touches()) FollowTouch(touch);
}

void WidgetInput::OnSend() {
    is_in_frame = false;
    // Only now, so that the game does not take the key that ended the editing for a command.
    Input::Get().wants_text = static_cast<bool>(focused);
}

void WidgetInput::FollowMouse() {
    const Input& input = Input::Get();
    // While a finger touches the screen the mouse points at nothing.
    const bool points = input.IsPointerMouse() && !input.cursor_locked && input.Touches().empty();
    PointerEvent event;
    event.position = input.PointerPosition();
    event.delta = event.position - std::exchange(mouse.position, event.position);
    event.scroll = input.Scroll();

    // A null object empties the chain, so all that was hovered gets its exit event.
    Hover(mouse, points ? TopmostAt(event.position) : nullptr, event);
    if (event.scroll != 0) Send(mouse.Taker(Gesture::Scroll), &PointerHandler::OnScroll, event);

    for (const MouseButton button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
        event.button = button;
        if (points && input.WasPressed(button)) Down(mouse, event);
        if (points) Drag(mouse, event);
        // Not tied to a release in this frame: a press that began and ended within one frame still
        // gets both Down and Up, and a mouse that stops pointing lets go without a click. For an
        // idle button the Press is empty and nothing is sent.
        if (!points || !input.IsHeld(button)) Up(mouse, event, points);
    }
}

void WidgetInput::FollowTouch(const Touch& touch) {
    Pointer& finger = fingers[touch.finger];
    const PointerEvent event = {.position = touch.position, .delta = touch.delta};
    Hover(finger, TopmostAt(touch.position), event);
    if (touch.phase == TouchPhase::Began) Down(finger, event);
    Drag(finger, event);
    if (!touch.IsOver()) return;

    // Only a touch that ended normally may click; one that is over for another reason just lets
    // go.
    Up(finger, event, touch.phase == TouchPhase::Ended);
    // Sends the exit events while the finger still exists.
    Hover(finger, nullptr, event);
    fingers.erase(touch.finger);
}

SceneObject* WidgetInput::TopmostAt(Vec2 screen_point) {
    const std::vector<WidgetHit> hits = Raycast(screen_point);
    return hits.empty() ? nullptr : hits.front().object;
}

void WidgetInput::Hover(Pointer& pointer, SceneObject* object, const PointerEvent& event) {
    std::vector<Ref<SceneObject>> chain;
    for (; object; object = object->Parent()) chain.emplace_back(object);
    // The old chain is copied and the new one set before events go out. Moving from one button to
    // another in the same panel sends an exit to the first and an enter to the second; the panel
    // is in both chains and hears nothing.
    const Pointer before = pointer;
    pointer.hovered = std::move(chain);

    for (SceneObject* left : before.hovered) {
        if (!pointer.IsOver(left)) Send(left, &PointerHandler::OnPointerExit, event);
    }
    for (SceneObject* entered : pointer.hovered) {
        if (!before.IsOver(entered)) Send(entered, &PointerHandler::OnPointerEnter, event);
    }
}

void WidgetInput::Down(Pointer& pointer, const PointerEvent& event) {
    Press& press = pointer.PressOf(event.button);
    // Both targets are settled here, so a drag keeps its receiver after the pointer has left it.
    press = {pointer.Taker(Gesture::Press), pointer.Taker(Gesture::Drag), event.position};
    // A press on anything but the focused field ends its editing, a press on empty space included.
    if (focused && &focused->Object() != press.target.Get()) Focus(nullptr);
    Send(press.target, &PointerHandler::OnPointerDown, event);
}

void WidgetInput::Drag(Pointer& pointer, PointerEvent event) {
    Press& press = pointer.PressOf(event.button);
    if (!press.drag_target) return;
    if (!press.is_dragging) {
        // On a screen 1080 pixels high the pointer must get 16.2 pixels away from the start.
        if (Distance(press.start, event.position) < kDragThreshold * ScreenSize().y) return;
        press.is_dragging = true;
        // The first delta covers the whole way from the press, so what was moved below the
        // threshold is not lost.
        event.delta = event.position - press.start;
        // A button in a list lets go when the list starts to move.
        if (press.target.Get() != press.drag_target.Get()) {
            // Emptying the target also keeps Up from sending a second OnPointerUp later.
            Send(std::exchange(press.target, nullptr), &PointerHandler::OnPointerUp, event);
        }
        Send(press.drag_target, &PointerHandler::OnBeginDrag, event);
    }
    Send(press.drag_target, &PointerHandler::OnDrag, event);
}

void WidgetInput::Up(Pointer& pointer, const PointerEvent& event, bool may_click) {
    // Taken out before any event is sent, so a handler that asks IsPressed finds the button
    // released.
    const Press press = std::exchange(pointer.PressOf(event.button), {});
    Send(press.target, &PointerHandler::OnPointerUp, event);
    // A drag rules out a click, even when one object takes both. Otherwise the pointer must still
    // be over the target.
    if (press.is_dragging) {
        Send(press.drag_target, &PointerHandler::OnEndDrag, event);
    } else if (may_click && pointer.IsOver(press.target)) {
        Send(press.target, &PointerHandler::OnPointerClick, event);
    }
}

}  // namespace engine
