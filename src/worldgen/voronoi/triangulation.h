#pragma once

#include <span>
#include <vector>

#include "engine/base/math.h"

namespace Thistlewake::WorldGen {

/// The Delaunay triangulation of points on the ground plane. Its records name each other by index.
class Triangulation {
public:
    static constexpr int kNone = -1;

    struct Vertex {
        engine::Vec3 position;
    };
    struct Triangle {
        int v1, v2, v3;
        int halfEdge = kNone;

        void ChangeOrientation() { std::swap(v1, v2); }
    };
    /// One triangle's side of an edge. They run clockwise.
    struct HalfEdge {
        int v;  ///< The vertex that it points to.
        int t;
        int nextEdge, prevEdge;
        int oppositeEdge = kNone;  ///< None on the hull.
    };

    std::vector<Vertex> vertices;
    std::vector<Triangle> triangles;
    std::vector<HalfEdge> half_edges;

    /// Points that coincide count as one. Points that all lie in a line give no triangle.
    explicit Triangulation(std::span<const engine::Vec3> points);

    engine::Vec3 At(int vertex) const { return vertices[vertex].position; }
    /// The vertex that a half-edge starts from.
    int StartOf(const HalfEdge& edge) const { return half_edges[edge.prevEdge].v; }

private:
    void SortVertices();
    void TriangulatePoints();
    void TransformFromTriangleToHalfEdge();
    void TriangulateByFlippingEdges();
    bool ShouldFlip(const HalfEdge& edge) const;
    void FlipEdge(int edge);
    /// Makes a triangle of three half-edges, in this order.
    void Link(int triangle, int e1, int e2, int e3);
};

}  // namespace Thistlewake::WorldGen
