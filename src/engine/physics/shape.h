#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/function_ref.h"
#include "engine/base/math.h"

namespace engine::physics {

class TriangleTree;

/// Shapes that overlap by less than this merely touch.
constexpr float kTouchDepth = 1e-4f;

/// Nothing farther from the origin than this, along any axis, takes part in the physics.
constexpr float kWorldReach = 1e6f;

/// False also for a point that is not finite.
inline bool IsInWorld(Vec3 point) {
    return std::abs(point.x) <= kWorldReach && std::abs(point.y) <= kWorldReach &&
           std::abs(point.z) <= kWorldReach;
}
inline bool IsInWorld(const Bounds& box) {
    return IsInWorld(box.min) && IsInWorld(box.max);
}

/// A negative margin shrinks the box.
constexpr Bounds Grown(const Bounds& box, float margin) {
    return {box.min - Vec3::One() * margin, box.max + Vec3::One() * margin};
}
constexpr Bounds Moved(const Bounds& box, Vec3 offset) {
    return {box.min + offset, box.max + offset};
}

using Triangle = std::array<Vec3, 3>;
using TriangleVisitor = FunctionRef<void(const Triangle&)>;

struct SurfaceHit {
    float distance = 0;
    Vec3 normal;
};

/// Moving the first shape by `normal * depth` takes it out of the second.
struct Penetration {
    Vec3 normal;
    float depth = 0;
};

/// A collider's geometry in world space: the convex hull of some points swollen by a radius, or a
/// soup of triangles. Its const operations are safe on any thread.
class Shape {
public:
    void SetSphere(Vec3 center, float sphere_radius);
    /// `a` and `b` are the centres of the two caps.
    void SetCapsule(Vec3 a, Vec3 b, float capsule_radius);
    void SetBox(Vec3 center, Vec3 half_size, Quat rotation);
    /// False, leaving the shape empty, when the points enclose no volume.
    bool SetHull(std::span<const Vec3> vertices);
    void SetTriangles(std::span<const Vec3> vertices, std::span<const int> indices);

    const Bounds& GetBounds() const { return bounds; }

    /// Misses when the ray starts inside, or meets a triangle from behind.
    std::optional<SurfaceHit> Raycast(const Ray& ray, float max_distance) const;
    /// The deepest overlap with `other` if this shape were moved by `offset`.
    std::optional<Penetration> Penetrate(const Shape& other, Vec3 offset = {}) const;
    /// The point itself when it is inside.
    Vec3 ClosestPoint(Vec3 point) const;
    /// Always false for a triangle soup, which has no inside.
    bool Contains(Vec3 point) const;
    /// Visits at least the surface within `region`, round shapes coarsely.
    void ForEachTriangle(const Bounds& region, TriangleVisitor visit) const;

private:
    struct Face {
        Vec3 normal;
        float offset = 0;
    };

    void Clear();
    void AddFace(Vec3 normal);
    bool IsRound() const { return !points.empty() && points.size() <= 2; }
    std::optional<SurfaceHit> RaycastFaces(const Ray& ray, float max_distance) const;
    template <class Visit>
    void ForEachConvexPiece(const Bounds& region, Visit visit) const;

    Bounds bounds;
    float radius = 0;
    std::vector<Vec3> points;
    std::vector<Face> faces;
    std::vector<int> hull_triangles;
    std::shared_ptr<TriangleTree> soup;
};

}  // namespace engine::physics
