/*
 * Answers questions of orientation, circles and crossings for points on the ground plane, and cuts
 * convex polygons by half-planes. The orientation tests come down to the sign of a cross product
 * of two offsets, whose coordinates are widened to double before they are subtracted. The
 * triangulation builds on those signs. The diagram uses the circle centres and the clipping, where
 * the signed distance to a plane decides what is kept.
 */
#include "worldgen/voronoi/geometry.h"

#include <tuple>

namespace Thistlewake::WorldGen {

using engine::Vec3;

namespace {

/// The way from one point to another.
struct Offset {
    double x, z;

    Offset(Vec3 from, Vec3 to) : x(double{to.x} - from.x), z(double{to.z} - from.z) {}
    double SqrLength() const { return x * x + z * z; }
    double Cross(Offset other) const { return x * other.z - z * other.x; }
    double Along(Vec3 direction) const { return x * direction.x + z * direction.z; }
};

Vec3 Moved(Vec3 point, double x, double z) {
    return {static_cast<float>(point.x + x), point.y, static_cast<float>(point.z + z)};
}

Vec3 FindCrossing(const Plane& plane, Vec3 a, Vec3 b) {
    // From the nearer end: that is the more exact, and the same for both sides of the edge.
    const auto rank = [](Vec3 point) { return std::tuple(point.SqrLength(), point.x, point.z); };
    if (rank(b) < rank(a)) std::swap(a, b);
    return GetRayPlaneIntersectionCoordinate(plane, {a, b - a});
}

}  // namespace

double IsAPointLeftOfVector(Vec3 a, Vec3 b, Vec3 p) {
    return Offset(a, b).Cross(Offset(a, p));
}

bool IsTriangleOrientedClockwise(Vec3 p1, Vec3 p2, Vec3 p3) {
    return IsAPointLeftOfVector(p1, p2, p3) <= 0;
}

bool IsQuadrilateralConvex(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    const bool abc = IsTriangleOrientedClockwise(a, b, c);
    // With d inside the triangle all three agree, and with d beyond one of its corners just one
    // does. For the square (0,0), (0,1), (1,1), (1,0) in x and z the first two agree and the third
    // does not, which makes it convex.
    const int agreeing = (IsTriangleOrientedClockwise(a, b, d) == abc) +
                         (IsTriangleOrientedClockwise(b, c, d) == abc) +
                         (IsTriangleOrientedClockwise(c, a, d) == abc);
    return agreeing == 2;
}

double IsPointInsideOutsideOrOnCircle(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    const Offset to_a(d, a), to_b(d, b), to_c(d, c);
    return to_a.SqrLength() * to_b.Cross(to_c) + to_b.SqrLength() * to_c.Cross(to_a) +
           to_c.SqrLength() * to_a.Cross(to_b);
}

Vec3 CalculateCircleCenter(Vec3 p1, Vec3 p2, Vec3 p3) {
    const Offset b(p1, p2), c(p1, p3);
    // For (0,0), (0,2), (2,0) this is -8, and both offsets from p1 come out as -8 / -8, so the
    // centre is (1,1). Points in a line would make it 0.
    const double divisor = 2 * b.Cross(c);
    return Moved(p1.Flat(), (c.z * b.SqrLength() - b.z * c.SqrLength()) / divisor,
                 (b.x * c.SqrLength() - c.x * b.SqrLength()) / divisor);
}

bool AreLinesIntersecting(Vec3 a1, Vec3 a2, Vec3 b1, Vec3 b2) {
    const Offset a(a1, a2), b(b1, b2), between(a1, b1);
    const double divisor = a.Cross(b);
    const auto is_inner = [](double t) {
        return t >= engine::kTinyLength && t <= 1 - engine::kTinyLength;
    };
    // Parallel segments have a divisor of 0, so that test has to come before the divisions.
    return divisor != 0 && is_inner(between.Cross(b) / divisor) &&
           is_inner(between.Cross(a) / divisor);
}

bool AreEdgesIntersecting(const Edge& e1, const Edge& e2) {
    return AreLinesIntersecting(e1.v1, e1.v2, e2.v1, e2.v2);
}

float DistanceFromPointToPlane(const Plane& plane, Vec3 point) {
    return static_cast<float>(Offset(plane.pos, point).Along(plane.normal));
}

Vec3 GetRayPlaneIntersectionCoordinate(const Plane& plane, const engine::Ray& ray) {
    const Offset direction({}, ray.direction);
    // `t` counts in lengths of the direction, which need not be a unit vector. Turning the normal
    // round changes the sign of both products and leaves `t` as it was. A direction parallel to
    // the plane would divide by 0, but ClipPolygon asks for a crossing just when the two ends lie
    // strictly on opposite sides.
    const double t =
        Offset(ray.origin, plane.pos).Along(plane.normal) / direction.Along(plane.normal);
    return Moved(ray.origin, direction.x * t, direction.z * t);
}

std::vector<Vec3> ClipPolygon(std::vector<Vec3> polygon, std::span<const Plane> planes) {
    for (const Plane& plane : planes) {
        std::vector<Vec3> kept;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Vec3 p = polygon[i], q = polygon[(i + 1) % polygon.size()];
            const float dp = DistanceFromPointToPlane(plane, p);
            const float dq = DistanceFromPointToPlane(plane, q);
            // A corner exactly on the plane has distance 0: it makes no crossing and is kept once,
            // as `q`. With distances of -1 and 1 the edge adds its midpoint and then `q`.
            if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) kept.push_back(FindCrossing(plane, p, q));
            if (dq >= 0) kept.push_back(q);
        }
        polygon = std::move(kept);
    }
    return polygon;
}

}  // namespace Thistlewake::WorldGen
