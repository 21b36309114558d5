/*
 * Measures polygons on the ground plane by walking their edges, including the one that closes the
 * ring. The corners may run either way round.
 */
#include "worldgen/world_gen_tool.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace Thistlewake::WorldGen::WorldGenTool {

using engine::Vec3;

namespace {

template <class Visit>
void ForEachEdge(Polygon points, Visit visit) {
    // The closing edge, from the last corner to the first, comes first. An empty polygon has no
    // edges.
    for (std::size_t i = 0; i < points.size(); ++i) {
        visit(points[i == 0 ? points.size() - 1 : i - 1], points[i]);
    }
}

Vec3 Fold(Polygon points, Vec3 (*choose)(Vec3, Vec3)) {
    return points.empty() ? Vec3{}
                          : std::accumulate(points.begin(), points.end(), points[0], choose).Flat();
}

}  // namespace

float AreaSizePolygon(Polygon points) {
    double twice = 0;
    ForEachEdge(points, [&](Vec3 a, Vec3 b) { twice += double{a.x} * b.z - double{b.x} * a.z; });
    return static_cast<float>(std::abs(twice) / 2);
}

Vec3 GetPolygonMin(Polygon points) {
    return Fold(points, engine::Min);
}

Vec3 GetPolygonMax(Polygon points) {
    return Fold(points, engine::Max);
}

bool IsPointInPolygon(Vec3 point, Polygon points) {
    bool inside = false;
    ForEachEdge(points, [&](Vec3 a, Vec3 b) {
        // Skips edges that do not pass the point's height, level ones among them, so the division
        // below never has a divisor of 0. A corner at exactly that height counts as below, which
        // keeps it from being counted twice.
        if ((a.z > point.z) == (b.z > point.z)) return;
        if (point.x < b.x + (a.x - b.x) * (point.z - b.z) / (a.z - b.z)) inside = !inside;
    });
    return inside;
}

float GetEdgeDist(Vec3 pos, Vec3 a, Vec3 b) {
    const Vec3 along = (b - a).Normalized();
    return Distance(pos, a + along * Dot(pos - a, along));
}

float GetPolygonDist(Vec3 point, Polygon points) {
    if (IsPointInPolygon(point, points)) return 0;
    float nearest = std::numeric_limits<float>::infinity();
    ForEachEdge(points, [&](Vec3 a, Vec3 b) {
        // Two equal corners would give 0 / 0 here. A polygon without corners never gets this far,
        // and its distance stays infinite.
        const float along = a == b ? 0 : Dot(point - a, b - a) / (b - a).SqrLength();
        nearest = std::min(nearest, (Lerp(a, b, along) - point).Flat().Length());
    });
    return nearest;
}

}  // namespace Thistlewake::WorldGen::WorldGenTool
