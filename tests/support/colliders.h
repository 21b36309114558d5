#pragma once

#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

// Bare shapes, made in the current device's scene.
namespace test {

/// A static box.
engine::BoxCollider& AddBox(engine::Vec3 center, engine::Vec3 size = engine::Vec3::One());
/// A static square slab around the origin, with its top at height 0.
engine::BoxCollider& AddFloor(float side);
/// A static convex prism, ten metres deep, under a level outline given in world space.
engine::MeshCollider& AddPrism(const std::vector<engine::Vec3>& outline);
/// An upright capsule of radius 0.4 and height 1.8 on a body that is not interpolated.
engine::RigidBody& AddWalker(engine::Vec3 feet);

}  // namespace test
