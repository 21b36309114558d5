#pragma once

#include <span>
#include <vector>

#include "engine/base/math.h"

// Geometry on the ground plane: only x and z count. The tests are worked out in double precision,
// so that nearly degenerate points still get consistent answers.
namespace Thistlewake::WorldGen {

struct Edge {
    engine::Vec3 v1, v2;
};

struct Plane {
    engine::Vec3 pos;
    engine::Vec3 normal;  ///< Of unit length, towards the side that is kept.
};

/// Above 0 when `p` lies to the left of the way from `a` to `b`, and 0 on its line.
double IsAPointLeftOfVector(engine::Vec3 a, engine::Vec3 b, engine::Vec3 p);
/// Three points in a line count as clockwise.
bool IsTriangleOrientedClockwise(engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3);
bool IsQuadrilateralConvex(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d);
/// For clockwise `a`, `b`, `c`: below 0 when `d` is inside their circle, 0 on it, above 0 outside.
double IsPointInsideOutsideOrOnCircle(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c,
                                      engine::Vec3 d);
/// The points must not lie in a line.
engine::Vec3 CalculateCircleCenter(engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3);

/// Whether two segments cross. Touching ends and parallel segments do not.
bool AreLinesIntersecting(engine::Vec3 a1, engine::Vec3 a2, engine::Vec3 b1, engine::Vec3 b2);
bool AreEdgesIntersecting(const Edge& e1, const Edge& e2);

/// Wraps round, also from below 0.
constexpr int ClampListIndex(int index, int size) {
    return (index % size + size) % size;
}

float DistanceFromPointToPlane(const Plane& plane, engine::Vec3 point);
engine::Vec3 GetRayPlaneIntersectionCoordinate(const Plane& plane, const engine::Ray& ray);
/// What is left of a convex polygon on the kept side of every plane. Two polygons that share an
/// edge are cut at exactly the same point of it.
std::vector<engine::Vec3> ClipPolygon(std::vector<engine::Vec3> polygon,
                                      std::span<const Plane> planes);

}  // namespace Thistlewake::WorldGen
