#pragma once

#include <glm/mat4x4.hpp>

#include <array>

#include "engine/base/math.h"

namespace engine {

class Camera;
class View;

/// What every shader knows of the picture being drawn. Laid out as their block `Frame` is.
struct FrameUniforms {
    static constexpr int kMaxLamps = 8;
    struct Lamp {
        Vec3 position;
        float inverse_square_range = 1;
        Vec3 color;
        float unused = 0;
    };

    glm::mat4 view_projection{1};
    glm::mat4 shadow_matrix{1};
    Vec3 eye;
    float time = 0;
    Vec3 towards_sun = Vec3::Up();
    float shadow_strength = 0;
    Vec3 sun_color;
    float shadow_offset = 0;
    Vec3 sky_light;
    float saturation = 1;
    Vec3 bounce_light;
    float exposure = 1;
    Vec3 horizon;
    float fog_start = 0;
    Vec3 zenith;
    float fog_rate = 0;
    Vec2 map_origin;
    Vec2 map_scale;
    std::array<Lamp, kMaxLamps> lamps;
};

/// The light in the current scene, as one camera sees it.
struct Lighting {
    Lighting(const Camera& camera, const View& view);

    /// The light on something that has no sides, such as a puff of smoke.
    Vec3 Overall() const { return uniforms.sky_light + uniforms.sun_color * 0.7f; }

    FrameUniforms uniforms;
    int lamp_count = 0;
};

}  // namespace engine
