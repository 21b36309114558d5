#pragma once

#include <memory>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

namespace physics {
class OverlapTracker;
class Shape;
class World;
struct Proxy;
}  // namespace physics

/// Gives an object a shape that rays hit and bodies bump into, on the object's layer. It belongs
/// to the `RigidBody` on its object or nearest parent; without one it is scenery.
/// Sizes are in the object's own space, and follow its scale.
class Collider : public Component {
public:
    ~Collider() override;

    void Describe(Fields& fields) override;

    /// A trigger stops nothing. It raises `OnOverlapEnter` and `OnOverlapExit` on both sides, when
    /// at least one of them has a body: on each collider's object, and on its body's.
    bool IsTrigger() const { return is_trigger; }
    void SetTrigger(bool trigger);
    int Layer() const { return Object().Layer(); }

    /// In world space. This and `ClosestPoint` answer also while the collider is switched off.
    Bounds GetBounds() const;
    /// The point itself when it is inside.
    Vec3 ClosestPoint(Vec3 point) const;
    /// For the engine: the geometry in world space, good until the collider changes.
    const physics::Shape& GetShape() const;

protected:
    Collider();

    template <class T>
    void Change(T& member, T value) {
        member = std::move(value);
        Invalidate();
    }
    void Invalidate();

private:
    friend class physics::OverlapTracker;
    friend class physics::World;

    virtual void BuildShape(physics::Shape& shape) const = 0;

    void OnActivate() override { Invalidate(); }
    void OnDeactivate() override;
    void OnTransformChanged() override { Invalidate(); }
    void OnLayerChanged() override { Invalidate(); }
    physics::Proxy& GetProxy() const;

    mutable std::unique_ptr<physics::Proxy> proxy;  ///< Made at first need.
    mutable bool shape_is_stale = true;
    bool awaits_sync = false;
    bool is_trigger = false;
};

class BoxCollider final : public Collider {
public:
    void Describe(Fields& fields) override;

    Vec3 Center() const { return center; }
    Vec3 Size() const { return size; }
    void SetCenter(Vec3 value) { Change(center, value); }
    void SetSize(Vec3 value) { Change(size, value); }

private:
    void BuildShape(physics::Shape& shape) const override;

    Vec3 center;
    Vec3 size = Vec3::One();
};

/// Stays round under an uneven scale, taking the largest.
class SphereCollider final : public Collider {
public:
    void Describe(Fields& fields) override;

    Vec3 Center() const { return center; }
    float Radius() const { return radius; }
    void SetCenter(Vec3 value) { Change(center, value); }
    void SetRadius(float value) { Change(radius, value); }

private:
    void BuildShape(physics::Shape& shape) const override;

    Vec3 center;
    float radius = 0.5f;
};

/// Stands along the object's y axis. The height includes both caps.
class CapsuleCollider final : public Collider {
public:
    void Describe(Fields& fields) override;

    Vec3 Center() const { return center; }
    float Radius() const { return radius; }
    float Height() const { return height; }
    void SetCenter(Vec3 value) { Change(center, value); }
    void SetRadius(float value) { Change(radius, value); }
    void SetHeight(float value) { Change(height, value); }

private:
    void BuildShape(physics::Shape& shape) const override;

    Vec3 center;
    float radius = 0.5f;
    float height = 2;
};

/// Either the solid convex hull of its vertices, or just the front faces of its triangles.
/// It is built anew whenever it moves, so it suits scenery.
class MeshCollider final : public Collider {
public:
    void Describe(Fields& fields) override;

    void SetConvex(bool value) { Change(convex, value); }
    /// Three indices to a triangle, clockwise from the front. A convex collider needs none.
    void SetMesh(std::vector<Vec3> mesh_vertices, std::vector<int> mesh_indices = {});

private:
    void BuildShape(physics::Shape& shape) const override;

    std::vector<Vec3> vertices;
    std::vector<int> indices;
    bool convex = false;
};

}  // namespace engine
