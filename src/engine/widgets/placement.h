#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace engine {

class Canvas;
class Control;

/// Where a rectangle ended up on the screen. Local points are units from its bottom left.
struct Placement {
    Vec2 size;
    Vec2 origin = {};
    Vec2 right = {1, 0};  ///< One unit along x, in pixels.
    Vec2 up = {0, 1};

    Vec2 ToScreen(Vec2 local) const { return origin + right * local.x + up * local.y; }
    /// Not finite for a rectangle scaled to nothing.
    Vec2 ToLocal(Vec2 screen_point) const;
    Rect ScreenRect() const;
    bool Contains(Vec2 screen_point) const {
        return Rect{{}, size}.Contains(ToLocal(screen_point));
    }
};

/// An object in view, with what it inherits from those above it. Good for the current frame.
struct PlacedWidget {
    Ref<SceneObject> object;
    Placement placement;
    const Canvas* canvas = nullptr;
    /// The control that it is, or is a part of.
    const Control* control = nullptr;
    /// The pixels that scroll views leave to it.
    Rect clip;
    float alpha = 1;
    /// From the camera; 0 on a screen canvas.
    float distance = 0;
    bool blocks_pointer = true;

    /// Controls and boxes stop the pointer; text and icons let it through.
    bool CatchesPointer() const;
    bool IsAt(Vec2 screen_point) const {
        return clip.Contains(screen_point) && placement.Contains(screen_point);
    }
};

/// Lays out every canvas. The result is in drawing order.
std::vector<PlacedWidget> PlaceWidgets();

/// The same for one object, which may be switched off.
Placement PlacementOf(const SceneObject& object);

Rect Intersection(Rect a, Rect b);

}  // namespace engine
