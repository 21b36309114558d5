/*
 * Builds scene objects for physics tests: the level shapes share one helper that marks the object
 * static before placing it, while the walker stays movable and gets a body after its collider.
 */
#include "support/colliders.h"

#include "engine/scene/scene.h"

namespace test {

using namespace engine;

namespace {

SceneObject& NewStaticObject(std::string name, Vec3 position) {
    SceneObject& object = NewObject(std::move(name));
    object.is_static = true;
    object.SetPosition(position);
    return object;
}

}  // namespace

BoxCollider& AddBox(Vec3 center, Vec3 size) {
    auto& box = NewStaticObject("box", center).Add<BoxCollider>();
    box.SetSize(size);
    return box;
}

BoxCollider& AddFloor(float side) {
    // A centre at -0.5 and a height of 1 put the top at -0.5 + 0.5 = 0.
    return AddBox({0, -0.5f, 0}, {side, 1, side});
}

MeshCollider& AddPrism(const std::vector<Vec3>& outline) {
    // Needs at least three corners. The object sits on the line between the first and third, so
    // vertices are stored relative to that point.
    const Vec3 origin = Lerp(outline[0], outline[2], 0.37f);
    std::vector<Vec3> vertices;
    for (const Vec3& corner : outline) {
        vertices.push_back(corner - origin);
        vertices.push_back(corner - origin + Vec3::Down() * 10);
    }
    auto& prism = NewStaticObject("prism", origin).Add<MeshCollider>();
    prism.SetMesh(std::move(vertices));
    prism.SetConvex(true);
    return prism;
}

RigidBody& AddWalker(Vec3 feet) {
    SceneObject& object = NewObject("walker");
    object.SetPosition(feet);
    auto& capsule = object.Add<CapsuleCollider>();
    capsule.SetCenter({0, 0.9f, 0});
    capsule.SetRadius(0.4f);
    capsule.SetHeight(1.8f);
    return object.Add<RigidBody>([](RigidBody& body) { body.interpolate = false; });
}

}  // namespace test
