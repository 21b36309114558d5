#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/physics/physics.h"

/// The ground and ray tests of the game. Every ray passes through triggers.
namespace Thistlewake::PhysicsTool {

struct GroundContact {
    bool found = false;
    /// How far the ground lies above the object's own position.
    float ground_distance = 0;
    engine::Vec3 ground_normal = engine::Vec3::Up();

    explicit operator bool() const { return found; }
};

/// Feels for ground up to `hdist` below `center`, and below four points `radius` around it.
GroundContact DetectGround(const engine::SceneObject& root, engine::Vec3 center, float hdist,
                           float radius, engine::LayerMask ground_layer);
/// The layer of everything up to `hdist` below `center`, nearest first.
std::vector<int> DetectGroundLayers(engine::Vec3 center, float hdist);

struct GroundPosition {
    /// What was hit is on a wanted layer.
    bool found = false;
    /// Where the ray hit, on whatever layer; zero when it hit nothing.
    engine::Vec3 ground_pos;

    explicit operator bool() const { return found; }
};

/// The topmost surface within `max_y` above and below `pos`. One on another layer hides the ground.
GroundPosition FindGroundPosition(engine::Vec3 pos, float max_y,
                                  engine::LayerMask ground_layer = engine::LayerMask::All());

/// The ray is as long as `dir`.
std::optional<engine::RaycastHit> RaycastCollisionLayer(engine::Vec3 pos, engine::Vec3 dir,
                                                        engine::LayerMask layer);
std::optional<engine::RaycastHit> RaycastCollision(engine::Vec3 pos, engine::Vec3 dir);

constexpr engine::Vec3 FlipNormalUp(engine::Vec3 normal) {
    return normal.y < 0 ? -normal : normal;
}

constexpr bool IsLayerInLayerMask(int layer, engine::LayerMask mask) {
    return mask.Has(layer);
}
bool IsAnyLayerInLayerMask(std::span<const int> layers, engine::LayerMask mask);
constexpr engine::LayerMask LayerToLayerMask(int layer) {
    return engine::LayerMask::Of(layer);
}
/// From the highest layer down.
std::vector<int> LayerMaskToLayers(engine::LayerMask mask);

}  // namespace Thistlewake::PhysicsTool
