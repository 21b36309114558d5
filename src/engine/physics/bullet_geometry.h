#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/shape.h"

// The hard geometry, which Bullet does for us: distance and depth between convex shapes, convex
// hulls, and searching large meshes. It runs in double precision, as single precision gives wobbly
// normals where a small body stands on a floor hundreds of metres wide.
namespace engine::physics {

/// The convex hull of `points`, moved by `offset` and swollen by `radius`.
struct Convex {
    std::span<const Vec3> points;
    float radius = 0;
    Vec3 offset;
};

/// How `a` lies against `b`. The depth is negative when they are apart.
Penetration FindPenetration(const Convex& a, const Convex& b);

/// The faces of the convex hull, each as indices into `points`, wound to face outward.
std::vector<std::vector<int>> FindHullFaces(std::span<const Vec3> points);

/// Triangles in a bounding-volume tree.
class TriangleTree {
public:
    /// There must be at least one triangle, and every index must name a vertex.
    TriangleTree(std::span<const Vec3> vertices, std::span<const int> indices);
    ~TriangleTree();

    std::optional<SurfaceHit> Raycast(const Ray& ray, float max_distance) const;
    void ForEachTriangle(const Bounds& region, TriangleVisitor visit) const;

private:
    struct Data;
    std::unique_ptr<Data> data;
};

}  // namespace engine::physics
