#pragma once

#include <optional>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

/// What a camera shows where there is no object.
enum class Backdrop { Sky, Color, None };
ENGINE_ENUM(Backdrop, Sky, Color, None)

/// A perspective view along its object's forward direction. Screen points are pixels from the
/// bottom left; where one has a z, that is its distance in front of the camera.
class Camera : public Component {
public:
    /// From the top of the view to the bottom, in degrees.
    float field_of_view = 45;
    float near_clip = 0.3f;
    float far_clip = 300;
    /// The part of the screen that it draws to, from 0 to 1.
    Vec2 viewport_min{0, 0};
    Vec2 viewport_max{1, 1};
    LayerMask culling_mask = LayerMask::All();
    /// Cameras draw from the lowest depth to the highest.
    int depth = 0;
    /// Draws after the interface, as a preview inside a panel does.
    bool over_widgets = false;
    Backdrop backdrop = Backdrop::Sky;
    Color background{0, 0, 0};
    bool shadows = true;
    /// Keeps the depth picture after drawing, which the driver may otherwise throw away.
    bool depth_texture = false;

    void Describe(Fields& fields) override;

    Rect PixelRect() const;
    /// Half the width and height of the view, one metre in front of the camera.
    Vec2 HalfView() const;
    /// Starts on the near plane.
    Ray ScreenPointToRay(Vec2 point) const;
    Vec3 ScreenToWorldPoint(Vec3 point) const;
    /// Behind the camera, z is negative.
    Vec3 WorldToScreenPoint(Vec3 point) const;
    Vec2 ScreenToViewportPoint(Vec2 point) const;
    /// In stops, from the `PostProcessVolume` beside it.
    float Exposure() const;

    /// The first to draw, or none.
    static Camera* Main();
    /// The running ones, in the order in which they draw.
    static std::vector<Camera*> InDrawingOrder();

private:
    void OnCreate() override { Live<Camera>().Add(*this); }
};

struct ColorGrading {
    /// Each stop doubles the light.
    float post_exposure = 0;

    void Describe(Fields& fields) { fields("post_exposure", post_exposure); }
};

/// Adjusts the picture of the camera on its object.
class PostProcessVolume : public Component {
public:
    std::optional<ColorGrading> color_grading;

    void Describe(Fields& fields) override { fields("color_grading", color_grading); }
};

}  // namespace engine
