/*
 * Answers questions about ground and obstacles with rays that ignore triggers. DetectGround
 * averages several short downward rays into one height and normal, while FindGroundPosition looks
 * for a single surface around a point. The remaining functions cast along a given direction or
 * convert between layers and masks.
 */
#include "core/scene/physics_tool.h"

#include <algorithm>

namespace Thistlewake::PhysicsTool {

using engine::LayerMask;
using engine::RaycastHit;
using engine::Vec3;

namespace {

constexpr int kLayerCount = 32;

std::optional<RaycastHit> CastDown(Vec3 from, float length, LayerMask layers) {
    return engine::Raycast({from, Vec3::Down()}, length, layers, engine::Triggers::Ignore);
}

}  // namespace

GroundContact DetectGround(const engine::SceneObject& root, Vec3 center, float hdist, float radius,
                           LayerMask ground_layer) {
    int hits = 0;
    float height_sum = 0;
    Vec3 normal_sum;
    const auto count = [&](const RaycastHit& hit) {
        ++hits;
        height_sum += hit.point.y;
        normal_sum += FlipNormalUp(hit.normal);
    };

    // The zero vector comes first and stands for the center itself, so five rays are cast in all.
    for (const Vec3 side : {Vec3{}, Vec3::Left(), Vec3::Right(), Vec3::Forward(), Vec3::Back()}) {
        const auto hit = CastDown(center + side * radius, hdist, ground_layer);
        // Hits on the object itself or its children are not ground.
        if (hit && !hit->Object().IsWithin(root)) count(*hit);
    }
    // Also guards the divisions below. The longer ray cannot find ground by itself; it only
    // adjusts what the five have found.
    if (hits == 0) return {};

    // A longer ray in the middle weighs in what lies just beyond an edge.
    if (const auto hit = CastDown(center, hdist + 1, ground_layer)) count(*hit);
    // With the root at height 1, two side hits at 1.2 and a middle hit at 0.6 average to 1.0, a
    // distance of 0.
    return {true, height_sum / hits - root.Position().y, (normal_sum / hits).Normalized()};
}

std::vector<int> DetectGroundLayers(Vec3 center, float hdist) {
    std::vector<int> layers;
    for (const RaycastHit& hit : engine::RaycastAll({center, Vec3::Down()}, hdist, LayerMask::All(),
                                                    engine::Triggers::Ignore)) {
        // One entry per hit, so a layer appears twice when two objects on it lie below.
        layers.push_back(hit.Object().Layer());
    }
    return layers;
}

GroundPosition FindGroundPosition(Vec3 pos, float max_y, LayerMask ground_layer) {
    // For a height of 10 and a `max_y` of 3, the ray runs from 13 down to 7.
    const auto hit = CastDown(pos + Vec3::Up() * max_y, 2 * max_y, LayerMask::All());
    if (!hit) return {};
    return {ground_layer.Has(hit->Object().Layer()), hit->point};
}

std::optional<RaycastHit> RaycastCollisionLayer(Vec3 pos, Vec3 dir, LayerMask layer) {
    // A `dir` of (3, 0, 4) gives the direction (0.6, 0, 0.8) and a reach of 5.
    return engine::Raycast({pos, dir.Normalized()}, dir.Length(), layer, engine::Triggers::Ignore);
}

std::optional<RaycastHit> RaycastCollision(Vec3 pos, Vec3 dir) {
    return RaycastCollisionLayer(pos, dir, LayerMask::All());
}

bool IsAnyLayerInLayerMask(std::span<const int> layers, LayerMask mask) {
    return std::ranges::any_of(layers, [&](int layer) { return mask.Has(layer); });
}

std::vector<int> LayerMaskToLayers(LayerMask mask) {
    std::vector<int> layers;
    // A mask of layers 0 and 3 gives 3, 0.
    for (int layer = kLayerCount - 1; layer >= 0; --layer) {
        if (mask.Has(layer)) layers.push_back(layer);
    }
    return layers;
}

}  // namespace Thistlewake::PhysicsTool
