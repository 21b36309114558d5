/*
 * Computes where widgets lie and converts between screen points and their own units. The free
 * functions do the arithmetic of anchors and insets, while the methods of Widget ask PlacementOf
 * for the current placement and work from that.
 */
#include "engine/widgets/widget.h"

#include "engine/widgets/canvas.h"
#include "engine/widgets/placement.h"

namespace engine {

REGISTER_TYPE(Widget);
REGISTER_TYPE(Layout);
REGISTER_TYPE(CanvasGroup);

Vec2 FractionOf(Anchor anchor) {
    switch (anchor) {
        case Anchor::Center: break;
        case Anchor::Left: return {0, 0.5f};
        case Anchor::Right: return {1, 0.5f};
        case Anchor::Top: return {0.5f, 1};
        case Anchor::Bottom: return {0.5f, 0};
        case Anchor::TopLeft: return {0, 1};
        case Anchor::TopRight: return {1, 1};
        case Anchor::BottomLeft: return {0, 0};
        case Anchor::BottomRight: return {1, 0};
    }
    return {0.5f, 0.5f};
}

Rect Shrink(Rect rect, const Insets& insets) {
    if (insets.empty()) return rect;
    // Wrapping the index spreads short lists: [10, 4] is read as left 10, top 4, right 10, bottom
    // 4. As y points up, the bottom inset goes to `min` and the top one to `max`.
    const auto side = [&](size_t index) { return insets[index % insets.size()]; };
    return {rect.min + Vec2{side(0), side(3)}, rect.max - Vec2{side(2), side(1)}};
}

Vec2 SpaceOf(const Insets& insets) {
    // Shrinking an empty rectangle leaves a negative size: [10, 4] gives (-20, -8), so (20, 8) is
    // taken away.
    return -Shrink({}, insets).Size();
}

Rect AlignIn(Rect area, Vec2 size, Anchor anchor) {
    // The anchor's fraction divides the spare room: 40 centred in 100 starts at 30. A size larger
    // than the area makes the room negative and hangs over.
    const Vec2 corner = area.min + Scale(area.Size() - size, FractionOf(anchor));
    return {corner, corner + size};
}

void Widget::Describe(Fields& fields) {
    fields("anchor", anchor);
    fields("pivot", pivot);
    fields("position", position);
    fields("size", size);
    fields("margin", margin);
    fields("fit", fit);
    fields("grow", grow);
    fields("floating", floating);
}

Vec2 Widget::Size() const {
    return PlacementOf(Object()).size;
}

Rect Widget::ScreenRect() const {
    return PlacementOf(Object()).ScreenRect();
}

Vec2 Widget::CanvasPosition() const {
    const Canvas* canvas = Object().FindInParents<Canvas>();
    // Without a canvas above it there is nothing to convert to, so the plain `position` is given.
    return canvas ? canvas->ScreenToCanvas(ScreenRect().Center()) : position;
}

Vec2 Widget::ScreenToLocal(Vec2 screen_point) const {
    const Placement placement = PlacementOf(Object());
    return placement.ToLocal(screen_point) - Scale(placement.size, Pivot());
}

void Widget::MoveToScreenPoint(Vec2 screen_point) {
    if (!Object().Parent()) return;
    const Placement own = PlacementOf(Object());
    const Placement parent = PlacementOf(*Object().Parent());
    const Vec2 pivot_point = own.ToScreen(Scale(own.size, Pivot()));
    // Both points are converted to the parent's units before subtracting, so the parent's scale is
    // accounted for and the anchor need not be known. Without a parent nothing moves.
    position += parent.ToLocal(screen_point) - parent.ToLocal(pivot_point);
}

void Layout::Describe(Fields& fields) {
    fields("flow", flow);
    fields("spacing", spacing);
    fields("padding", padding);
    fields("align", align);
    fields("cell", cell);
    fields("columns", columns);
}

void CanvasGroup::Describe(Fields& fields) {
    fields("alpha", alpha);
    fields("interactable", interactable);
    fields("blocks_pointer", blocks_pointer);
}

}  // namespace engine
