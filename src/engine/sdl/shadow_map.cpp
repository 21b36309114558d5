/*
 * Renders the sun's depth picture into a square texture and keeps the matrix that leads from the
 * world into it. Fit centres a box of light on the ground in view. IsCaster, Matrix and TexelSize
 * all read what Fit stored, so it has to run before them whenever the view or the sun changes.
 * BeginDrawing then binds and clears the target.
 */
#include "engine/sdl/shadow_map.h"

#include <glm/ext/matrix_clip_space.hpp>

#include <algorithm>

namespace engine {
namespace {

// In metres
constexpr float kShadowDistance = 48;
constexpr float kRadiusStep = 3;
constexpr float kTallestCaster = 20;

/// Shadows are taken to be no longer than when the sun stands this high (a sine).
constexpr float kLowestSun = 0.2f;

}  // namespace

ShadowMap::ShadowMap(int size) : size(size) {
    glBindTexture(GL_TEXTURE_2D, texture.Id());
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT16, size, size);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Lookups compare against the stored depth; OpenGL ES 3.0 allows linear filtering of a depth
    // texture only in this mode.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture.Id(), 0);
    const GLenum no_color = GL_NONE;
    glDrawBuffers(1, &no_color);
}

void ShadowMap::Fit(const View& view, Quat sun_rotation) {
    const std::array<Vec3, 4> corners = view.Footprint(std::min(kShadowDistance, view.far_clip));
    const Vec3 near_middle = (corners[0] + corners[1]) / 2;
    const Vec3 wanted = Lerp(near_middle, (corners[2] + corners[3]) / 2, 0.62f);
    float reach = 0;
    for (const Vec3 corner : corners) reach = std::max(reach, Distance(corner, wanted));
    // Whole steps keep the texel size constant while the reach varies a little: 31 m gives 11
    // steps, so 33 m. The least is one step.
    radius = std::max(std::ceil(reach / kRadiusStep), 1.f) * kRadiusStep;

    // Moving by whole texels keeps the shadows' edges from crawling as the camera glides.
    const Vec3 texels = sun_rotation.Inverse() * (wanted - center) / TexelSize();
    // Sideways 3.4 texels become 3; depth is followed exactly, since it shifts no texel.
    center +=
        sun_rotation * Vec3{std::round(texels.x), std::round(texels.y), texels.z} * TexelSize();
    // The centre carries over to the next call, so one bad value would otherwise persist.
    if (!center.IsFinite()) center = {};

    const float depth = radius + kTallestCaster;
    sun_direction = sun_rotation * Vec3::Forward();
    matrix = glm::orthoLH_NO(-radius, radius, -radius, radius, -depth, depth) *
             ViewMatrix(center, sun_rotation);
}

bool ShadowMap::IsCaster(const Bounds& bounds, const View& view) const {
    // With its top at 6 m and a sun direction of y = -0.5, a box throws a shadow 12 m long.
    const float length =
        std::max(bounds.max.y, bounds.Size().y) / std::max(-sun_direction.y, kLowestSun);
    const Vec3 thrown = sun_direction * length;
    // The corners of the square map lie 1.41 radii from its centre, so 1.5 takes them in.
    const float reach = radius * 1.5f + length;
    if ((bounds.ClosestPoint(center) - center).SqrLength() > reach * reach) return false;
    // Sweeping the box along its shadow retains casters that are themselves out of view.
    return view.Sees({Min(bounds.min, bounds.min + thrown), Max(bounds.max, bounds.max + thrown)});
}

void ShadowMap::BeginDrawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Id());
    glViewport(0, 0, size, size);
    // Clearing depth obeys the depth mask, so a mask left off would preserve the old picture.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace engine
