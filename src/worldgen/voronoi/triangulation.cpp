/*
 * Builds a Delaunay triangulation in stages that run once, in the constructor. The sorted points
 * are joined one by one to the growing hull, which gives some valid triangulation. That is then
 * rewritten as linked half-edges, and edges are flipped until no triangle's circle holds the far
 * vertex of a neighbour. The stages share the three public vectors and refer to their entries by
 * index, so the vertices must not move once triangles exist.
 */
#include "worldgen/voronoi/triangulation.h"

#include <algorithm>
#include <map>

#include "engine/base/log.h"
#include "worldgen/voronoi/geometry.h"

namespace Thistlewake::WorldGen {

using engine::Vec3;

namespace {

constexpr int kMostPasses = 100'000;

struct HullEdge {
    int a, b;
    int inside;  ///< The third vertex of its triangle.
};

}  // namespace

Triangulation::Triangulation(std::span<const Vec3> points) {
    for (const Vec3 point : points) vertices.push_back({point.Flat()});
    SortVertices();
    TriangulatePoints();
    TransformFromTriangleToHalfEdge();
    TriangulateByFlippingEdges();
}

// Afterwards each vertex lies outside the hull of those before it, and the first three make a
// triangle if any three do.
void Triangulation::SortVertices() {
    const auto x_of = [](const Vertex& vertex) { return vertex.position.x; };
    // The stable sort leaves two points of equal x in the order given, and the loop below sorts by
    // z just the groups of three or more. Either way equal positions end up side by side, which
    // the removal of twins needs. The order also decides how the triangles are numbered.
    std::ranges::stable_sort(vertices, {}, x_of);
    for (auto first = vertices.begin(); first != vertices.end();) {
        const auto end = std::ranges::upper_bound(first, vertices.end(), x_of(*first), {}, x_of);
        if (end - first > 2) {
            std::ranges::sort(first, end, {}, [](const Vertex& v) { return v.position.z; });
        }
        first = end;
    }
    const auto twins = std::ranges::unique(vertices, {}, &Vertex::position);
    vertices.erase(twins.begin(), twins.end());

    if (vertices.size() < 3) return;
    const auto third = std::find_if(vertices.begin() + 2, vertices.end(), [&](const Vertex& v) {
        return IsAPointLeftOfVector(At(0), At(1), v.position) != 0;
    });
    // With no point off the line through the first two there is nothing to triangulate, and the
    // vertices go as well.
    if (third == vertices.end()) return vertices.clear();
    // Brings the third corner to index 2 and moves those before it up by one. If it was at 5, the
    // old indices now read 0, 1, 5, 2, 3, 4, 6.
    std::rotate(vertices.begin() + 2, third, third + 1);
}

// Each vertex is joined to the edges that it can see. Only those of the hull can be seen at all.
void Triangulation::TriangulatePoints() {
    if (vertices.size() < 3) return;
    triangles.push_back({0, 1, 2});
    std::vector<HullEdge> hull{{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};

    for (int p = 3; p < std::ssize(vertices); ++p) {
        std::vector<HullEdge> hidden, spokes;
        const auto add_spoke = [&](int from, int inside) {
            // A spoke that two new triangles share is not on the hull.
            if (!std::erase_if(spokes, [&](const HullEdge& spoke) { return spoke.a == from; })) {
                spokes.push_back({from, p, inside});
            }
        };
        for (const HullEdge& edge : hull) {
            const auto side_of = [&](int vertex) {
                return IsAPointLeftOfVector(At(edge.a), At(edge.b), At(vertex));
            };
            // The edge is hidden when the new vertex is on the same side as the triangle behind
            // it. A product of 0 means that the vertex is in line with the edge, which counts as
            // hidden too, so that no flat triangle is made.
            if (side_of(p) * side_of(edge.inside) >= 0) {
                hidden.push_back(edge);
                continue;
            }
            triangles.push_back({edge.a, p, edge.b});
            add_spoke(edge.a, edge.b);
            add_spoke(edge.b, edge.a);
        }
        // Visible edges drop out of the hull. If 0-1 and 1-2 were visible, the spokes from 1
        // cancel out and those from 0 and 2 take their place.
        hull = std::move(hidden);
        hull.insert(hull.end(), spokes.begin(), spokes.end());
    }
}

void Triangulation::TransformFromTriangleToHalfEdge() {
    for (int t = 0; t < std::ssize(triangles); ++t) {
        Triangle& triangle = triangles[t];
        if (!IsTriangleOrientedClockwise(At(triangle.v1), At(triangle.v2), At(triangle.v3))) {
            triangle.ChangeOrientation();
        }
        // Triangle t gets the half-edges 3t to 3t + 2, which point to v1, v2 and v3, so the first
        // one starts from v3. This numbering holds until the first flip; afterwards go by
        // `halfEdge` and the links.
        for (const int v : {triangle.v1, triangle.v2, triangle.v3}) half_edges.push_back({v});
        Link(t, 3 * t, 3 * t + 1, 3 * t + 2);
    }

    std::map<std::pair<int, int>, int> by_ends;
    for (int e = 0; e < std::ssize(half_edges); ++e) {
        HalfEdge& edge = half_edges[e];
        // All triangles run clockwise by now, so two neighbours pass their common edge in opposite
        // directions. Whichever half-edge comes second finds the first and links both. One on the
        // hull finds none.
        by_ends[{StartOf(edge), edge.v}] = e;
        if (const auto twin = by_ends.find({edge.v, StartOf(edge)}); twin != by_ends.end()) {
            edge.oppositeEdge = twin->second;
            half_edges[twin->second].oppositeEdge = e;
        }
    }
}

void Triangulation::TriangulateByFlippingEdges() {
    // A flip can upset edges that were already checked, so the passes repeat until one changes
    // nothing. At the limit the mesh is kept as it stands, with a line in the log.
    for (int pass = 0; pass < kMostPasses; ++pass) {
        bool flipped = false;
        for (int e = 0; e < std::ssize(half_edges); ++e) {
            if (!ShouldFlip(half_edges[e])) continue;
            FlipEdge(e);
            flipped = true;
        }
        if (!flipped) return;
    }
    engine::LogInfo("Stuck in endless loop");
}

bool Triangulation::ShouldFlip(const HalfEdge& edge) const {
    if (edge.oppositeEdge == kNone) return false;
    const Vec3 a = At(edge.v), b = At(half_edges[edge.nextEdge].v), c = At(StartOf(edge));
    // `d` is the far vertex of the triangle across the edge. The flip also needs a convex
    // quadrilateral, as the new diagonal would otherwise run outside it.
    const Vec3 d = At(half_edges[half_edges[edge.oppositeEdge].nextEdge].v);
    // The last test keeps four points of one circle from being flipped back and forth.
    return IsPointInsideOutsideOrOnCircle(a, b, c, d) < 0 && IsQuadrilateralConvex(a, b, c, d) &&
           IsPointInsideOutsideOrOnCircle(b, c, d, a) >= 0;
}

// The diagonal from c to a of the quadrilateral a, b, c, d comes to run from d to b.
void Triangulation::FlipEdge(int edge) {
    const int twin = half_edges[edge].oppositeEdge;
    // These are copies, because Link overwrites the neighbours and triangles that are still to be
    // read.
    const HalfEdge ca = half_edges[edge], ac = half_edges[twin];
    const int ab = ca.nextEdge, bc = ca.prevEdge, cd = ac.nextEdge, da = ac.prevEdge;
    // The new ends must be set before Link, which copies them into the triangles. The two
    // half-edges remain each other's opposites, and the four outer ones keep theirs.
    half_edges[edge].v = half_edges[ab].v;
    half_edges[twin].v = half_edges[cd].v;
    Link(ca.t, edge, bc, cd);
    Link(ac.t, twin, da, ab);
}

void Triangulation::Link(int triangle, int e1, int e2, int e3) {
    const int ring[] = {e1, e2, e3};
    for (int i = 0; i < 3; ++i) {
        HalfEdge& edge = half_edges[ring[i]];
        edge.t = triangle;
        edge.nextEdge = ring[ClampListIndex(i + 1, 3)];
        edge.prevEdge = ring[ClampListIndex(i - 1, 3)];
    }
    triangles[triangle] = {half_edges[e1].v, half_edges[e2].v, half_edges[e3].v, e1};
}

}  // namespace Thistlewake::WorldGen
