#pragma once

#include <deque>

#include "engine/graphics/drawable.h"

namespace engine {

/// A ribbon along the way that its object has come, narrowing and fading towards the far end.
/// It takes its colour, texture and blending from its material.
class TrailRenderer : public Drawable {
public:
    struct Point {
        Vec3 position;
        double time = 0;
    };

    /// Seconds for which a point stays.
    float duration = 0.3f;
    float width = 0.1f;
    float min_spacing = 0.1f;

    TrailRenderer() { receive_shadows = false; }
    void Describe(Fields& fields) override;

    /// The oldest first.
    const std::deque<Point>& Points() const { return points; }

private:
    void OnCreate() override { Live<TrailRenderer>().Add(*this); }
    void OnLateFrame() override;
    void OnDeactivate() override { points.clear(); }

    std::deque<Point> points;
};

}  // namespace engine
