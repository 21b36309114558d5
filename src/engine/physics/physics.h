#pragma once

#include <optional>
#include <vector>

#include "engine/physics/collider.h"

// Questions to the colliders that are switched on. They see every change made before the call.
namespace engine {

enum class Triggers { Include, Ignore };

/// No ray reaches farther.
inline constexpr float kLongestRay = 2000;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;

    SceneObject& Object() const { return collider->Object(); }
};

/// The nearest hit. The direction may have any length; without one, nothing is hit.
/// A ray does not hit a collider that it starts inside.
std::optional<RaycastHit> Raycast(const Ray& ray, float max_distance,
                                  LayerMask layers = LayerMask::All(),
                                  Triggers triggers = Triggers::Include);
/// One hit for each collider on the ray, the nearest first.
std::vector<RaycastHit> RaycastAll(const Ray& ray, float max_distance,
                                   LayerMask layers = LayerMask::All(),
                                   Triggers triggers = Triggers::Include);

/// The colliders that reach into the box, oldest first. Merely touching it does not count.
std::vector<Collider*> OverlapBox(Vec3 center, Vec3 half_size, Quat rotation = {},
                                  LayerMask layers = LayerMask::All(),
                                  Triggers triggers = Triggers::Include);
std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask layers = LayerMask::All(),
                                     Triggers triggers = Triggers::Include);
std::vector<Collider*> AllColliders(LayerMask layers = LayerMask::All(),
                                    Triggers triggers = Triggers::Include);

/// Colliders on these two layers pass through each other and raise no overlap calls.
void IgnoreLayerCollision(int a, int b, bool ignore = true);

}  // namespace engine
