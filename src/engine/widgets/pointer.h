#pragma once

#include <vector>

#include "engine/input/input_event.h"
#include "engine/scene/component.h"

namespace engine {

/// What the mouse or one finger did. A finger counts as the left button.
struct PointerEvent {
    MouseButton button = MouseButton::Left;
    Vec2 position;  ///< In pixels.
    Vec2 delta;     ///< In pixels, since the last frame.
    float scroll = 0;
};

enum class Gesture { Press, Drag, Scroll };

/// A second base for a component that wants pointer events.
///
/// A gesture goes to the nearest object, from the one that was hit upward, with a handler that
/// takes it, and stays with that object to its end. Enter and exit go to every object on the way.
class PointerHandler {
public:
    virtual bool Takes(Gesture gesture) const { return gesture == Gesture::Press; }

    virtual void OnPointerEnter(const PointerEvent&) {}
    virtual void OnPointerExit(const PointerEvent&) {}
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    /// After an up over the object that was pressed, unless the press became a drag.
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    virtual void OnScroll(const PointerEvent&) {}

protected:
    ~PointerHandler() = default;
};

/// Offers its object's pointer events to subscribers. It takes drags only while they have some.
class PointerTrigger : public Component, public PointerHandler {
public:
    Event<const PointerEvent&> onEnter, onExit, onDown, onUp, onClick;
    Event<const PointerEvent&> onBeginDrag, onDrag, onEndDrag;
    Call down, up;

    void Describe(Fields& fields) override;

private:
    bool Takes(Gesture gesture) const override;
    void OnPointerEnter(const PointerEvent& event) override { onEnter.Raise(event); }
    void OnPointerExit(const PointerEvent& event) override { onExit.Raise(event); }
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override { onClick.Raise(event); }
    void OnBeginDrag(const PointerEvent& event) override { onBeginDrag.Raise(event); }
    void OnDrag(const PointerEvent& event) override { onDrag.Raise(event); }
    void OnEndDrag(const PointerEvent& event) override { onEndDrag.Raise(event); }
};

struct WidgetHit {
    SceneObject* object = nullptr;
    float distance = 0;  ///< From the camera; 0 on a screen canvas.
};

/// The widgets that stop a pointer at a screen point, topmost first. All through a frame the
/// answer is for the layout that the player saw, so a click never falls through what it closes.
std::vector<WidgetHit> RaycastWidgets(Vec2 screen_point);

}  // namespace engine
