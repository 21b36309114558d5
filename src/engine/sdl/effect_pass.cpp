/*
 * Turns particles, trails and sprites into textured triangles and draws them blended over the
 * picture. `Collect` rebuilds one shared vertex list: each `Add` appends its quads and closes them
 * with `EndGroup`, which records the range, texture and distance. The groups are then sorted and
 * the vertices uploaded, so `Collect` has to come before the `Draw` calls that use them. `Draw`
 * handles either the groups that lie on top of everything or the others, with one draw call for
 * each group.
 */
#include "engine/sdl/effect_pass.h"

#include <algorithm>

#include "engine/graphics/particle_emitter.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/graphics/trail_renderer.h"
#include "engine/sdl/lighting.h"
#include "engine/sdl/patterns.h"
#include "engine/sdl/view.h"

namespace engine {
namespace {

/// A streak is as long as the way that it makes in this time.
constexpr float kStreakSeconds = 0.05f;

// The blend function adds the source to the background times one minus source alpha. White with
// alpha 0.25 becomes 0.25 in all four channels and keeps 75% of the background; additive white
// gets alpha 0 and keeps all of it. Both kinds can thus share one blend state.
Rgba8 Premultiplied(Color color, bool additive) {
    return Rgba8::From(FromRgb(ToRgb(color) * color.a, additive ? 0 : color.a));
}

bool IsShown(const Component& component, const View& view) {
    return component.IsRunning() && view.layers.Has(component.Object().Layer());
}

}  // namespace

EffectPass::EffectPass(Shaders& shaders)
    : shaders(shaders), soft_dot(std::make_shared<const Bitmap>(MakeSoftDot())) {
    glBindVertexArray(layout.Id());
    // Bound before the attributes are set, since each attribute remembers the buffer that is bound
    // at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, buffer.Id());
    gl::SetAttribute(0, 3, GL_FLOAT, sizeof(Vertex), offsetof(Vertex, position));
    gl::SetAttribute(1, 2, GL_FLOAT, sizeof(Vertex), offsetof(Vertex, uv));
    gl::SetAttribute(2, 4, GL_UNSIGNED_BYTE, sizeof(Vertex), offsetof(Vertex, color));
}

void EffectPass::Collect(const View& view, const Lighting& lighting) {
    textures.DropUnused();
    vertices.clear();
    groups.clear();
    for (const ParticleEmitter& emitter : Live<ParticleEmitter>()) {
        if (IsShown(emitter, view)) Add(emitter, view, lighting.Overall());
    }
    for (const TrailRenderer& trail : Live<TrailRenderer>()) {
        if (IsShown(trail, view)) Add(trail, view);
    }
    for (const SpriteRenderer& sprite : Live<SpriteRenderer>()) {
        // A sprite without a picture is left out here because `Add` dereferences it.
        if (IsShown(sprite, view) && sprite.sprite) Add(sprite, view);
    }
    // Farthest first, as blending needs; groups at equal distance keep their order. This must
    // follow the last `EndGroup`, which reads the end of the previous group from the back of the
    // list. Only the groups move: their ranges still point at the same vertices.
    std::ranges::stable_sort(groups, std::greater(), &Group::distance);
    gl::Fill(GL_ARRAY_BUFFER, buffer, vertices, GL_STREAM_DRAW);
}

void EffectPass::Draw(bool on_top, int shadow_taps) {
    glBindVertexArray(layout.Id());
    // The quads are flat and may show either side to the camera.
    glDisable(GL_CULL_FACE);
    gl::SetEnabled(GL_DEPTH_TEST, !on_top);
    // Effects are tested against depth but do not write it, or a near transparent quad could hide
    // what is drawn behind it later.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const Group& group : groups) {
        if (group.on_top != on_top) continue;
        shaders.Configure(0, group.receives_shadows ? shadow_taps : 0);
        shaders.Use(ShaderKind::Effect);
        glBindTexture(GL_TEXTURE_2D, group.texture);
        glDrawArrays(GL_TRIANGLES, group.first, group.count);
    }
    glEnable(GL_CULL_FACE);
}

void EffectPass::Add(const ParticleEmitter& emitter, const View& view, Vec3 light) {
    if (!view.Sees(Bounds::Around(emitter.Position(), Vec3::One() * emitter.Reach()))) return;

    for (const Particle& particle : emitter.Particles()) {
        const Color lit = emitter.glow ? particle.color : particle.color * FromRgb(light);
        const Rgba8 color = Premultiplied(lit, emitter.additive);
        const float half = particle.size / 2;
        if (emitter.shape == ParticleShape::Streak) {
            // At right angles to both the flight and the line of sight, so the streak turns its
            // broad side to the eye. At speed 20 it reaches 0.5 to each end of the particle, 1 in
            // all.
            const Vec3 aside = Cross(particle.velocity, particle.position - view.eye).Normalized();
            AddRectangle(particle.position, aside * half, particle.velocity * (kStreakSeconds / 2),
                         color);
            continue;
        }
        // The spin applies first, about the view axis, and then the camera's rotation, so the quad
        // stays parallel to the screen.
        const Quat facing = view.rotation * Quat::AngleAxis(particle.angle, Vec3::Forward());
        // With a reach of 0 all corners of a chip sample the middle of the soft dot, which gives
        // an even colour; 0.5 spans the whole dot.
        AddRectangle(particle.position, facing * Vec3{half, 0, 0}, facing * Vec3{0, half, 0}, color,
                     emitter.shape == ParticleShape::Chip ? 0 : 0.5f);
    }
    // The emitter is sorted as a whole by its own position; its particles keep their list order.
    EndGroup({.distance = Distance(emitter.Position(), view.eye), .texture = TextureOf(soft_dot)});
}

void EffectPass::Add(const TrailRenderer& trail, const View& view) {
    const Material& material = trail.GetMaterial();
    const bool additive = material.TargetBlend() == BlendFactor::One;
    // One corner of the ribbon, with `side` at -0.5 or 0.5 of the width. Width and alpha both
    // shrink with age: with a duration of 2 seconds, a point 0.5 seconds old has 75% of each.
    const auto edge = [&](const TrailRenderer::Point& point, Vec3 along, float side) {
        const float age = InverseLerp(0, trail.duration, static_cast<float>(Time() - point.time));
        const Vec3 aside = Cross(along, point.position - view.eye).Normalized();
        // Without a texture, a line across the soft dot gives the ribbon its soft edges.
        const Vec2 uv = material.texture ? Vec2{age, 0.5f + side} + material.texture_offset
                                         : Vec2{0.5f, 0.5f + side};
        return Vertex{
            point.position + aside * (side * trail.width * (1 - age)), uv,
            Premultiplied(material.color.WithAlpha(material.color.a * (1 - age)), additive)};
    };

    // Starts at the present position, so the ribbon reaches the object even when the last recorded
    // point lies behind it.
    TrailRenderer::Point newer{trail.Position(), Time()};
    std::optional<Vec3> newer_along;
    for (auto older = trail.Points().rbegin(); older != trail.Points().rend(); ++older) {
        const Vec3 along = (newer.position - older->position).Normalized();
        // Two points at the same place give no direction. `newer` stays, and the next segment
        // spans the gap.
        if (along == Vec3{}) continue;
        // The newer end reuses the direction of the segment before, so neighbouring quads share
        // the same two corners and leave no crack at a bend.
        const Vec3 joint = newer_along.value_or(along);
        AddQuad({edge(newer, joint, -0.5f), edge(newer, joint, 0.5f), edge(*older, along, 0.5f),
                 edge(*older, along, -0.5f)});
        newer = *older;
        newer_along = along;
    }
    EndGroup({.distance = Distance(trail.Position(), view.eye),
              .texture = TextureOf(material.texture ? material.texture->Picture() : soft_dot),
              .receives_shadows = trail.receive_shadows});
}

void EffectPass::Add(const SpriteRenderer& sprite, const View& view) {
    const Transform& place = sprite.Object().WorldTransform();
    // Sprites keep the object's own rotation and do not turn to the camera. Size 1 at scale (4, 2)
    // reaches 2 sideways and 1 up from the centre.
    const Vec3 half = place.scale * (sprite.size / 2);
    const Material& material = sprite.GetMaterial();
    AddRectangle(
        place.position, place.rotation * Vec3{half.x, 0, 0}, place.rotation * Vec3{0, half.y, 0},
        Premultiplied(sprite.color * material.color, material.TargetBlend() == BlendFactor::One));
    EndGroup({.on_top = sprite.on_top,
              .distance = Distance(place.position, view.eye),
              .texture = TextureOf(sprite.sprite->Picture()),
              .receives_shadows = sprite.receive_shadows});
}

void EffectPass::AddQuad(const std::array<Vertex, 4>& corners) {
    // Corners must go around the edge, because the two triangles share the diagonal from 0 to 2.
    for (const int corner : {0, 1, 2, 0, 2, 3}) vertices.push_back(corners[corner]);
}

// `right` and `up` reach from the centre to the edges, so they are half the sides. The v
// coordinate runs against `up`: with a reach of 0.5, the upper left corner gets (0, 0).
void EffectPass::AddRectangle(Vec3 center, Vec3 right, Vec3 up, Rgba8 color, float uv_reach) {
    const auto corner = [&](float x, float y) {
        return Vertex{center + right * x + up * y, Vec2{0.5f, 0.5f} + Vec2{x, -y} * uv_reach,
                      color};
    };
    AddQuad({corner(-1, -1), corner(-1, 1), corner(1, 1), corner(1, -1)});
}

// Takes all vertices since the previous group. If that one starts at 12 with 6 vertices and the
// list now holds 30, this one starts at 18 with 12. Every `Add` that appends vertices has to end
// here, or they would fall into the next group and get its texture. An empty group is dropped.
void EffectPass::EndGroup(Group group) {
    group.first = groups.empty() ? 0 : groups.back().first + groups.back().count;
    group.count = static_cast<int>(vertices.size()) - group.first;
    if (group.count > 0) groups.push_back(group);
}

GLuint EffectPass::TextureOf(const std::shared_ptr<const Bitmap>& picture) {
    const auto upload = [](const Bitmap& bitmap) {
        // Repeating lets a trail's texture offset push coordinates beyond 0 to 1.
        return gl::MakeTexture(bitmap.width, bitmap.height, bitmap.pixels.data(), GL_REPEAT);
    };
    return textures.Get(picture, upload).Id();
}

}  // namespace engine
