/*
 * Passes pointer events on to subscribers and forwards raycasts to WidgetInput.
 */
#include "engine/widgets/pointer.h"

#include "engine/widgets/widget_input.h"

namespace engine {

REGISTER_TYPE(PointerTrigger);

void PointerTrigger::Describe(Fields& fields) {
    fields("down", down);
    fields("up", up);
}

// Presses are always taken and scrolls never. A drag without subscribers is refused, so a handler
// further up, such as a scroll view, can have it.
bool PointerTrigger::Takes(Gesture gesture) const {
    if (gesture != Gesture::Drag) return gesture == Gesture::Press;
    return onBeginDrag.HasSubscribers() || onDrag.HasSubscribers() || onEndDrag.HasSubscribers();
}

void PointerTrigger::OnPointerDown(const PointerEvent& event) {
    down();
    onDown.Raise(event);
}

void PointerTrigger::OnPointerUp(const PointerEvent& event) {
    up();
    onUp.Raise(event);
}

std::vector<WidgetHit> RaycastWidgets(Vec2 screen_point) {
    return WidgetInput::Get().Raycast(screen_point);
}

}  // namespace engine
