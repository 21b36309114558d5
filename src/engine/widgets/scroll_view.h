#pragma once

#include "engine/widgets/pointer.h"
#include "engine/widgets/widget.h"

namespace engine {

/// A window on a larger child, moved by dragging or the wheel. What lies outside is cut off.
class ScrollView : public Component, public PointerHandler {
public:
    /// Anchored at the top left. Scrolling takes its `position` left from zero, and up.
    Ref<Widget> content;
    bool horizontal = false;
    bool vertical = true;
    /// Whether the content glides on after a flick.
    bool inertia = true;
    /// Of the marker that shows which part is in view.
    Color bar_color = {0, 0, 0, 0.25f};

    Call begin_drag, end_drag;
    Event<> onBeginDrag, onEndDrag;

    void Describe(Fields& fields) override;

    /// By how many units the content is wider and higher than the view.
    Vec2 Overflow() const;
    /// Moves the content, along the axes that scroll and as far as its ends allow.
    void ScrollBy(Vec2 units);

private:
    bool Takes(Gesture gesture) const override { return gesture != Gesture::Press; }
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;
    void OnScroll(const PointerEvent& event) override;
    void OnLateFrame() override;
    void OnDeactivate() override;

    Vec2 velocity;
    bool is_dragging = false;
};

}  // namespace engine
