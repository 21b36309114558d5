#pragma once

#include <vector>

#include "engine/base/math.h"

namespace engine {

class SceneObject;

struct ChildRect {
    SceneObject* object = nullptr;
    Rect rect;  ///< In units from the parent's bottom left.
};

/// Where the children that are switched on lie in a parent of that size, in drawing order.
std::vector<ChildRect> ArrangeChildren(const SceneObject& parent, Vec2 size);

/// Where an object lies that no layout places.
Rect AnchorIn(const SceneObject& object, Rect area);

}  // namespace engine
