/*
 * Turns a camera into the values that drawing and culling share for one frame: its matrix, its
 * range and the planes of its sides. Sees tests boxes against those planes and the range, while
 * Footprint sends four corner rays to the ground through GroundPoint and Direction.
 */
#include "engine/sdl/view.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

#include "engine/graphics/camera.h"

namespace engine {

glm::mat4 ViewMatrix(Vec3 position, Quat rotation) {
    const Quat back = rotation.Inverse();
    // The translation applies first, then the inverse turn. The glm constructor used here takes w
    // first.
    return glm::translate(glm::mat4_cast(glm::quat(back.w, back.x, back.y, back.z)),
                          -glm::vec3(position.x, position.y, position.z));
}

// The side normals point inward and are not of unit length, which a test of sign allows. They use
// rotation and half_view, which must therefore stay declared before them.
View::View(const Camera& camera, float fog_end)
    : eye(camera.Position()),
      rotation(camera.Rotation()),
      half_view(camera.HalfView()),
      far_clip(std::min(camera.far_clip, fog_end)),
      layers(camera.culling_mask),
      side_normals{rotation * Vec3{1, 0, half_view.x}, rotation * Vec3{-1, 0, half_view.x},
                   rotation * Vec3{0, 1, half_view.y}, rotation * Vec3{0, -1, half_view.y}} {
    const Vec2 edge = half_view * camera.near_clip;
    view_projection =
        glm::frustumLH_NO(-edge.x, edge.x, -edge.y, edge.y, camera.near_clip, far_clip) *
        ViewMatrix(eye, rotation);
}

bool View::Sees(const Bounds& bounds) const {
    const Vec3 center = bounds.Center() - eye;
    const Vec3 extents = bounds.Extents();
    for (const Vec3 normal : side_normals) {
        const Vec3 reach{std::abs(normal.x), std::abs(normal.y), std::abs(normal.z)};
        // Adds the reach of the box's innermost corner, so a box is rejected only when wholly
        // outside one side. Written this way, NaN is rejected too.
        if (!(Dot(normal, center) + Dot(reach, extents) >= 0)) return false;
    }
    return (bounds.ClosestPoint(eye) - eye).SqrLength() < far_clip * far_clip;
}

Vec3 View::Direction(Vec2 aside) const {
    return rotation * Vec3{aside.x * half_view.x, aside.y * half_view.y, 1};
}

Vec3 View::GroundPoint(Vec2 aside, float max_distance) const {
    const Vec3 direction = Direction(aside).Normalized();
    // From 10 m up with direction.y = -0.5 and a limit of 48 m, -24 < -10 holds and the ground is
    // 20 m away. Passing the test also means direction.y is negative, so the division is sound.
    const bool meets_ground = eye.y > 0 && direction.y * max_distance < -eye.y;
    return eye + direction * (meets_ground ? eye.y / -direction.y : max_distance);
}

std::array<Vec3, 4> View::Footprint(float max_distance) const {
    // The lower pair comes first; ShadowMap::Fit depends on this order.
    return {GroundPoint({-1, -1}, max_distance), GroundPoint({1, -1}, max_distance),
            GroundPoint({-1, 1}, max_distance), GroundPoint({1, 1}, max_distance)};
}

}  // namespace engine
