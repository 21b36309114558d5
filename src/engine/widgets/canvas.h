#pragma once

#include "engine/scene/component.h"

namespace engine {

class Camera;

/// The root of a tree of widgets: the whole screen, or a sign that floats in the world.
class Canvas : public Component {
public:
    /// Hangs at its object's place and faces the camera, beneath every screen canvas. The `Widget`
    /// on its object gives its size, and the side that touches that place.
    bool in_world = false;
    /// Higher is on top.
    int order = 0;
    /// Units are scaled so that this many always fit; a screen of another shape has more.
    Vec2 reference_size = {1280, 720};
    /// Farther from the camera than this, a world canvas shrinks as other things do.
    float full_size_distance = 16;
    /// None is the main camera.
    Ref<Camera> camera;

    void Describe(Fields& fields) override;

    /// Pixels per unit.
    float ScaleFactor() const;
    Vec2 Size() const;
    /// A screen point in units from the middle of the canvas.
    Vec2 ScreenToCanvas(Vec2 screen_point) const;

private:
    void OnAttach() override;
};

}  // namespace engine
