/*
 * Turns the settings of colliders into world-space shapes, and does so lazily. A change only marks
 * the shape as stale and, for a running collider, notifies the world; the next call of `GetShape`
 * has the concrete class rebuild it. The shape lives in the proxy, which is made on demand, so
 * geometry can be asked for before the collider was ever active.
 */
#include "engine/physics/collider.h"

#include <algorithm>

#include "engine/physics/world.h"

namespace engine {
namespace {

Vec3 AbsoluteScale(const SceneObject& object) {
    // Mirrored objects have negative scales: (-2, 1, 3) becomes (2, 1, 3).
    return Max(object.WorldScale(), -object.WorldScale());
}

}  // namespace

REGISTER_TYPE(BoxCollider);
REGISTER_TYPE(SphereCollider);
REGISTER_TYPE(CapsuleCollider);
REGISTER_TYPE(MeshCollider);

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::Describe(Fields& fields) {
    fields("is_trigger", is_trigger);
}

void Collider::SetTrigger(bool trigger) {
    if (is_trigger != trigger) Change(is_trigger, trigger);
}

Bounds Collider::GetBounds() const {
    return GetShape().GetBounds();
}

Vec3 Collider::ClosestPoint(Vec3 point) const {
    return GetShape().ClosestPoint(point);
}

// Rebuilds at most once per change, in place, so a reference kept from earlier shows the new
// geometry after the next call.
const physics::Shape& Collider::GetShape() const {
    physics::Shape& shape = GetProxy().shape;
    if (std::exchange(shape_is_stale, false)) BuildShape(shape);
    return shape;
}

// A collider that is not running is only marked, and the world hears nothing of it.
void Collider::Invalidate() {
    shape_is_stale = true;
    if (IsRunning()) Local<physics::World>().NoteChange(*this);
}

void Collider::OnDeactivate() {
    if (proxy) Local<physics::World>().Remove(*proxy);
}

physics::Proxy& Collider::GetProxy() const {
    if (!proxy) proxy = std::make_unique<physics::Proxy>();
    return *proxy;
}

void BoxCollider::Describe(Fields& fields) {
    Collider::Describe(fields);
    fields("center", center);
    fields("size", size);
}

void BoxCollider::BuildShape(physics::Shape& shape) const {
    shape.SetBox(Object().TransformPoint(center), Scale(size, Object().WorldScale()) / 2,
                 Rotation());
}

void SphereCollider::Describe(Fields& fields) {
    Collider::Describe(fields);
    fields("center", center);
    fields("radius", radius);
}

void SphereCollider::BuildShape(physics::Shape& shape) const {
    const Vec3 scale = AbsoluteScale(Object());
    shape.SetSphere(Object().TransformPoint(center),
                    std::abs(radius) * std::max({scale.x, scale.y, scale.z}));
}

void CapsuleCollider::Describe(Fields& fields) {
    Collider::Describe(fields);
    fields("center", center);
    fields("radius", radius);
    fields("height", height);
}

void CapsuleCollider::BuildShape(physics::Shape& shape) const {
    const Vec3 scale = AbsoluteScale(Object());
    const float world_radius = std::abs(radius) * std::max(scale.x, scale.z);
    // With radius 0.5, height 2 and scale (1, 3, 2), the world radius is 1 and each cap centre
    // lies 3 - 1 = 2 from the middle, 6 in all. If the height is less than the diameter, the clamp
    // to zero leaves a sphere.
    const Vec3 to_cap = Object().Up() * std::max(height * scale.y / 2 - world_radius, 0.f);
    const Vec3 middle = Object().TransformPoint(center);
    shape.SetCapsule(middle - to_cap, middle + to_cap, world_radius);
}

void MeshCollider::Describe(Fields& fields) {
    Collider::Describe(fields);
    fields("vertices", vertices);
    fields("indices", indices);
    fields("convex", convex);
}

void MeshCollider::SetMesh(std::vector<Vec3> mesh_vertices, std::vector<int> mesh_indices) {
    // Set without `Change`, so that the one notice goes out after both lists are in place.
    vertices = std::move(mesh_vertices);
    Change(indices, std::move(mesh_indices));
}

void MeshCollider::BuildShape(physics::Shape& shape) const {
    std::vector<Vec3> placed = vertices;
    for (Vec3& vertex : placed) vertex = Object().TransformPoint(vertex);

    // Checked before the indices are used to look up vertices, as the triangle tree does not check
    // them itself.
    const bool sound =
        std::ranges::all_of(placed, [](Vec3 vertex) { return physics::IsInWorld(vertex); }) &&
        std::ranges::all_of(indices, [&](int i) { return i >= 0 && i < std::ssize(placed); });
    if (!sound) {
        LogError("The mesh collider of \"{}\" has a vertex or an index out of range",
                 Object().name);
        // Empties the shape, or the geometry from before the change would live on.
        shape = {};
        return;
    }
    // A flat mesh has no hull, and falls back on its triangles.
    if (!convex || !shape.SetHull(placed)) shape.SetTriangles(placed, indices);
}

}  // namespace engine
