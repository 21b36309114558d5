#include "engine/physics/motion.h"

#include <algorithm>

namespace engine::physics {
namespace {

constexpr int kMostStrides = 64;
constexpr float kShortestStride = 0.02f;
/// Enough to settle into a corner of a floor and two walls.
constexpr int kMostPushesInAStride = 8;

/// Short enough that the body's middle never gets past the face of even the thinnest wall.
float SafeStride(std::span<const Encounter> obstacles) {
    float thinnest = kWorldReach;
    for (const Encounter& encounter : obstacles) {
        const Vec3 extents = encounter.own->bounds.Extents();
        thinnest = std::min({thinnest, extents.x, extents.y, extents.z});
    }
    return std::max(thinnest / 2, kShortestStride);
}

std::optional<Penetration> Deepest(std::span<const Encounter> obstacles, Vec3 offset) {
    std::optional<Penetration> deepest;
    for (const auto& [own, other] : obstacles) {
        const std::optional<Penetration> found = own->shape.Penetrate(other->shape, offset);
        if (found && (!deepest || found->depth > deepest->depth)) deepest = found;
    }
    return deepest;
}

}  // namespace

// The deepest overlap is undone first and the rest are then measured anew. That is what makes a
// seam smooth: lifting the body out of the floor it stands on also clears the next floor's edge,
// whose slanted normal would otherwise kick it.
Slide SlideAmong(std::span<const Encounter> obstacles, Vec3 motion, Vec3 velocity) {
    const int strides = Clamp(CeilToInt(motion.Length() / SafeStride(obstacles)), 1, kMostStrides);
    Slide slide{.offset = {}, .velocity = velocity};
    for (int stride = 0; stride < strides; ++stride) {
        slide.offset += motion / static_cast<float>(strides);
        for (int push = 0; push < kMostPushesInAStride; ++push) {
            const std::optional<Penetration> overlap = Deepest(obstacles, slide.offset);
            if (!overlap) break;
            slide.offset += overlap->normal * overlap->depth;
            slide.velocity -= overlap->normal * std::min(Dot(slide.velocity, overlap->normal), 0.f);
            slide.touched = true;
        }
    }
    return slide;
}

void Interpolator::Add(SceneObject& object, const Transform& from) {
    moves.push_back({object, from, object.LocalTransform(), object.LocalTransform()});
}

void Interpolator::Show(float fraction) {
    for (auto& [object, from, to, shown] : moves) {
        if (!object) continue;
        const Transform now = object->LocalTransform();
        if (now.position != shown.position) from.position = to.position = now.position;
        if (now.rotation != shown.rotation) from.rotation = to.rotation = now.rotation;

        shown = {to.position, to.rotation, now.scale};
        if (fraction < 1) shown.position = Lerp(from.position, to.position, fraction);
        if (fraction < 1 && from.rotation != to.rotation) {
            shown.rotation = Lerp(from.rotation, to.rotation, fraction);
        }
        object->SetLocalTransform(shown);
    }
}

}  // namespace engine::physics
