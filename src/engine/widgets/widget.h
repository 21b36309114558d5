#pragma once

#include <optional>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

enum class Anchor { Center, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
ENGINE_ENUM(Anchor, Center, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight)

enum class Fit { None, Width, Height, Both };
ENGINE_ENUM(Fit, None, Width, Height, Both)

/// Space along the edges of a rectangle: [all], [sides, top and bottom] or
/// [left, top, right, bottom].
using Insets = std::vector<float>;

/// From (0, 0) at the bottom left to (1, 1) at the top right.
Vec2 FractionOf(Anchor anchor);
Rect Shrink(Rect rect, const Insets& insets);
/// How much width and height the insets take away.
Vec2 SpaceOf(const Insets& insets);
/// A rectangle of `size` that sits at the anchor's side of `area`.
Rect AlignIn(Rect area, Vec2 size, Anchor anchor);

/// A rectangle on a canvas, in the canvas's units with y up. An object without one covers its
/// parent. The object's own position, turn about z and scale apply on top, around the pivot.
///
/// Nothing is cached: every query follows from the fields as they are now.
class Widget : public Component {
public:
    /// The side of the parent that it keeps to.
    Anchor anchor = Anchor::Center;
    /// The point of this rectangle that lies on the anchor; by default the same side.
    std::optional<Vec2> pivot;
    /// From the anchor to the pivot.
    Vec2 position;
    /// 0 stretches over the parent. Along a row or column it means as large as the content, or,
    /// without content, a share of the space that is left.
    Vec2 size;
    Insets margin;
    /// Grows from `size` to hold its text or the children of its layout.
    Fit fit = Fit::None;
    /// Its share of the space left in a row or column.
    float grow = 0;
    /// Stays out of its parent's layout, and keeps to its anchor.
    bool floating = false;

    void Describe(Fields& fields) override;

    Vec2 Pivot() const { return pivot.value_or(FractionOf(anchor)); }
    /// The size that it ends up with.
    Vec2 Size() const;
    /// In pixels.
    Rect ScreenRect() const;
    /// The middle of the rectangle, in units from the middle of its canvas.
    Vec2 CanvasPosition() const;
    /// A screen point in units from the pivot.
    Vec2 ScreenToLocal(Vec2 screen_point) const;
    /// Sets `position` so that the pivot lies on the screen point.
    void MoveToScreenPoint(Vec2 screen_point);
};

enum class Flow { Column, Row, Grid };
ENGINE_ENUM(Flow, Column, Row, Grid)

/// Lines up the children that are switched on, from the top left.
class Layout : public Component {
public:
    Flow flow = Flow::Column;
    float spacing = 12;
    Insets padding;
    /// Where children go that leave room.
    Anchor align = Anchor::Center;
    /// Of a grid. A width of 0 shares the grid's width between its columns.
    Vec2 cell = {72, 72};
    /// Of a grid. 0 takes as many as fit.
    int columns = 0;

    void Describe(Fields& fields) override;
};

/// Fades, disables or lets the pointer through an object and all below it.
class CanvasGroup : public Component {
public:
    /// What has faded out entirely is neither drawn nor hit.
    float alpha = 1;
    bool interactable = true;
    bool blocks_pointer = true;

    void Describe(Fields& fields) override;
};

}  // namespace engine
