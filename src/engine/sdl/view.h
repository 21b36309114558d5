#pragma once

#include <glm/mat4x4.hpp>

#include <array>

#include "engine/base/math.h"

namespace engine {

class Camera;

/// From the world into the frame of something that stands at `position`, turned by `rotation`.
glm::mat4 ViewMatrix(Vec3 position, Quat rotation);

/// What a camera sees in this frame.
class View {
public:
    /// Nothing farther than `fog_end` shows.
    View(const Camera& camera, float fog_end);

    bool Sees(const Bounds& bounds) const;
    /// Where a line of sight meets the height 0, or its point at `max_distance` if that comes
    /// first. `aside` goes from -1 to 1 across the view.
    Vec3 GroundPoint(Vec2 aside, float max_distance) const;
    /// The same for the four corners.
    std::array<Vec3, 4> Footprint(float max_distance) const;
    Vec3 Direction(Vec2 aside) const;

    Vec3 eye;
    Quat rotation;
    Vec2 half_view;
    float far_clip;
    LayerMask layers;
    glm::mat4 view_projection;

private:
    std::array<Vec3, 4> side_normals;
};

}  // namespace engine
