/*
 * Builds collider shapes and answers rays, overlaps, nearest points and triangle visits on them. A
 * setter clears the shape and fills it in one of three forms: two points with a radius, corners
 * with faces, or a tree of triangles. The queries tell these apart by `soup` and the number of
 * points. Overlaps and nearest points see each form as convex pieces, which go to FindPenetration
 * one by one.
 */
#include "engine/physics/shape.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_geometry.h"

namespace engine::physics {
namespace {

/// A ray runs along a face when it nears it by less than this in a metre.
constexpr float kParallel = 1e-6f;

// Corner i of a box is on the positive side of x, y and z by its bits 0, 1 and 2.
constexpr std::array kBoxTriangles{0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                                   2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};

Bounds Around(std::span<const Vec3> points, float margin) {
    Bounds box{points.front(), points.front()};
    for (const Vec3& point : points.subspan(1)) box.Include(point);
    return Grown(box, margin);
}

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 point) {
    const Vec3 along = b - a;
    const float length_squared = Dot(along, along);
    // Both ends are the same for a sphere, and the division below would fail.
    if (length_squared == 0) return a;
    return a + along * std::clamp(Dot(point - a, along) / length_squared, 0.f, 1.f);
}

/// The first t >= 0 at which `start + t * step` comes within `radius` of the origin from outside.
std::optional<float> EnterRadius(Vec3 start, Vec3 step, float radius) {
    const float step_squared = Dot(step, step);
    if (step_squared < kParallel * kParallel) return std::nullopt;
    const float nearest = -Dot(start, step) / step_squared;
    const Vec3 miss = start + step * nearest;
    const float room = radius * radius - Dot(miss, miss);
    if (room < 0) return std::nullopt;
    // From (-5, 0, 0) with a step of (1, 0, 0) and a radius of 1, nearest is 5 and room is 1, so t
    // is 4. A start inside puts the entry behind it, and the negative t is dropped.
    const float t = nearest - std::sqrt(room / step_squared);
    return t >= 0 ? std::optional(t) : std::nullopt;
}

std::optional<SurfaceHit> RaycastCapsule(Vec3 a, Vec3 b, float radius, const Ray& ray,
                                         float max_distance) {
    if (Distance(ray.origin, ClosestOnSegment(a, b, ray.origin)) < radius) return std::nullopt;

    std::optional<float> first;
    const auto consider = [&](std::optional<float> t) {
        if (t && *t <= first.value_or(max_distance)) first = t;
    };
    // The capsule is two balls and a tube. As the ray starts outside, the earliest entry into one
    // of them is the entry into the whole.
    consider(EnterRadius(ray.origin - a, ray.direction, radius));
    consider(EnterRadius(ray.origin - b, ray.direction, radius));
    if (const float length = Distance(a, b); length > 0) {
        const Vec3 axis = (b - a) / length;
        const auto across = [&](Vec3 v) { return v - axis * Dot(v, axis); };
        // Without their parts along the axis, ray and tube become a point nearing a circle. The
        // step is shortened but not rescaled, so t still counts along the ray itself.
        const auto side = EnterRadius(across(ray.origin - a), across(ray.direction), radius);
        const float along = side ? Dot(ray.At(*side) - a, axis) : -1;
        // That tube has no ends, so a hit beyond either cap centre is left to the balls.
        if (along >= 0 && along <= length) consider(side);
    }
    if (!first) return std::nullopt;

    const Vec3 point = ray.At(*first);
    return SurfaceHit{*first, (point - ClosestOnSegment(a, b, point)).Normalized()};
}

/// An eight-sided stand-in for a capsule: a tube with a blunt cone on each end.
void ForEachCapsuleTriangle(Vec3 a, Vec3 b, float radius, TriangleVisitor visit) {
    constexpr int kSides = 8;
    const Vec3 axis = Distance(a, b) > kTouchDepth ? (b - a).Normalized() : Vec3::Up();
    // The helper must not be parallel to the axis, or the cross product would vanish.
    const Vec3 helper = std::abs(axis.y) < 0.9f ? Vec3::Up() : Vec3::Right();
    const Vec3 u = Cross(axis, helper).Normalized() * radius;
    const Vec3 v = Cross(axis, u);
    const auto spoke = [&](int side) {
        const float angle = 2 * kPi * static_cast<float>(side) / kSides;
        return u * std::cos(angle) + v * std::sin(angle);
    };
    const Vec3 low = a - axis * (radius * 0.4f);
    const Vec3 high = b + axis * (radius * 0.4f);
    for (int side = 0; side < kSides; ++side) {
        const Vec3 p = spoke(side);
        const Vec3 q = spoke(side + 1);
        visit({a - axis * radius, low + q, low + p});
        visit({low + p, low + q, high + q});
        visit({low + p, high + q, high + p});
        visit({b + axis * radius, high + p, high + q});
    }
}

}  // namespace

void Shape::Clear() {
    radius = 0;
    points.clear();
    faces.clear();
    hull_triangles.clear();
    soup.reset();
}

void Shape::AddFace(Vec3 normal) {
    // Measured from a corner, so that a face far from the origin loses no precision.
    float offset = 0;
    // All points must be in place before the first face is added, because the offset is that of
    // the outermost one. The first point itself gives 0, so an offset is never negative.
    for (const Vec3& point : points) offset = std::max(offset, Dot(normal, point - points.front()));
    faces.push_back({normal, offset});
}

void Shape::SetSphere(Vec3 center, float sphere_radius) {
    SetCapsule(center, center, sphere_radius);
}

void Shape::SetCapsule(Vec3 a, Vec3 b, float capsule_radius) {
    Clear();
    points = {a, b};
    radius = capsule_radius;
    bounds = Around(points, radius);
}

void Shape::SetBox(Vec3 center, Vec3 half_size, Quat rotation) {
    Clear();
    const Vec3 right = rotation * Vec3::Right();
    const Vec3 up = rotation * Vec3::Up();
    const Vec3 forward = rotation * Vec3::Forward();
    const Vec3 half = Max(half_size, -half_size);
    points.reserve(8);
    for (const float z : {-half.z, half.z}) {
        for (const float y : {-half.y, half.y}) {
            for (const float x : {-half.x, half.x}) {
                points.push_back(center + (right * x + up * y + forward * z));
            }
        }
    }
    // Offsets are measured from corner 0, which lies on the three negative faces. With a half size
    // of 0.5 along x, the left face has offset 0 and the right one 1.
    faces = {{-right, 0},         {-up, 0},         {-forward, 0},
             {right, 2 * half.x}, {up, 2 * half.y}, {forward, 2 * half.z}};
    bounds = Around(points, 0);
}

bool Shape::SetHull(std::span<const Vec3> vertices) {
    Clear();
    const std::vector<std::vector<int>> hull = FindHullFaces(vertices);
    if (hull.size() < 4) return false;

    std::vector<int> point_of_vertex(vertices.size(), -1);
    for (const std::vector<int>& face : hull) {
        for (const int vertex : face) {
            // Corners shared by several faces are stored once, and vertices that no face uses not
            // at all.
            if (point_of_vertex[vertex] >= 0) continue;
            point_of_vertex[vertex] = static_cast<int>(points.size());
            points.push_back(vertices[vertex]);
        }
    }
    for (const std::vector<int>& face : hull) {
        const Vec3 first = vertices[face[0]];
        Vec3 normal;
        for (size_t i = 2; i < face.size(); ++i) {
            // Each face is cut into a fan about its first corner: corners 0 to 4 give 0 1 2, 0 2 3
            // and 0 3 4. Summing the cross products weighs each triangle by its area, so slivers
            // hardly tilt the normal.
            normal += Cross(vertices[face[i - 1]] - first, vertices[face[i]] - first);
            for (const int vertex : {face[0], face[i - 1], face[i]}) {
                hull_triangles.push_back(point_of_vertex[vertex]);
            }
        }
        if (const float length = normal.Length(); length > 0) AddFace(normal / length);
    }
    bounds = Around(points, 0);
    return true;
}

void Shape::SetTriangles(std::span<const Vec3> vertices, std::span<const int> indices) {
    Clear();
    bounds = vertices.empty() ? Bounds{} : Around(vertices, 0);
    // The points stay empty, which keeps a soup from being taken for a round shape. Fewer than
    // three indices leave a shape that nothing hits.
    if (indices.size() >= 3) soup = std::make_shared<TriangleTree>(vertices, indices);
}

std::optional<SurfaceHit> Shape::Raycast(const Ray& ray, float max_distance) const {
    if (soup) return soup->Raycast(ray, max_distance);
    if (IsRound()) return RaycastCapsule(points[0], points[1], radius, ray, max_distance);
    return RaycastFaces(ray, max_distance);
}

std::optional<SurfaceHit> Shape::RaycastFaces(const Ray& ray, float max_distance) const {
    // The ray is inside the solid from the last plane it enters to the first it leaves, and hits
    // if the entry comes no later than the exit. A box from -1 to 1, met from x = -3 along +x, is
    // entered at 2 and left at about 4.
    std::optional<SurfaceHit> entry;
    float exit = max_distance;
    for (const Face& face : faces) {
        const float height = Dot(face.normal, ray.origin - points.front()) - face.offset;
        const float approach = -Dot(face.normal, ray.direction);
        if (std::abs(approach) < kParallel) {
            // The allowance keeps a ray from slipping down the seam between two floors.
            if (height > kTouchDepth) return std::nullopt;
        } else if (approach < 0) {
            exit = std::min(exit, (height - kTouchDepth) / approach);
        } else if (height >= -kTouchDepth && (!entry || height / approach > entry->distance)) {
            // An origin a touch below the plane counts as on it, at distance 0. Planes it lies
            // deeper beneath give no entry, so a ray from well inside finds none.
            entry = {std::max(height / approach, 0.f), face.normal};
        }
    }
    return entry && entry->distance <= exit ? entry : std::nullopt;
}

template <class Visit>
void Shape::ForEachConvexPiece(const Bounds& region, Visit visit) const {
    if (soup) {
        soup->ForEachTriangle(region, [&](const Triangle& corners) { visit({corners, 0, {}}); });
    } else if (!points.empty()) {
        visit({points, radius, {}});
    }
}

std::optional<Penetration> Shape::Penetrate(const Shape& other, Vec3 offset) const {
    const Bounds moved = Moved(bounds, offset);
    if (!Grown(moved, -kTouchDepth).Intersects(other.bounds)) return std::nullopt;

    std::optional<Penetration> deepest;
    // The pieces are stored unmoved, so the other's bounds are moved back to choose among them.
    // With an offset of 5 along x, a neighbour at 5.5 to 7 is sought at 0.5 to 2.
    ForEachConvexPiece(Moved(other.bounds, -offset), [&](Convex mine) {
        mine.offset = offset;
        other.ForEachConvexPiece(moved, [&](Convex theirs) {
            const Penetration contact = FindPenetration(mine, theirs);
            if (contact.depth > (deepest ? deepest->depth : kTouchDepth)) deepest = contact;
        });
    });
    return deepest;
}

Vec3 Shape::ClosestPoint(Vec3 point) const {
    if (Contains(point)) return point;
    std::optional<Penetration> nearest;
    // The whole bounds are searched, since the nearest piece may be anywhere. The point goes in as
    // a shape of one point without radius, and the greatest depth marks the nearest piece.
    ForEachConvexPiece(bounds, [&](Convex piece) {
        const Penetration contact = FindPenetration({{&point, 1}, 0, {}}, piece);
        if (!nearest || contact.depth > nearest->depth) nearest = contact;
    });
    return nearest ? point + nearest->normal * nearest->depth : bounds.Center();
}

bool Shape::Contains(Vec3 point) const {
    if (IsRound()) return Distance(point, ClosestOnSegment(points[0], points[1], point)) <= radius;
    // Without the check for faces, an empty shape or a soup would contain every point, as all_of
    // holds for an empty list.
    return !faces.empty() && std::ranges::all_of(faces, [&](const Face& face) {
        return Dot(face.normal, point - points.front()) <= face.offset;
    });
}

void Shape::ForEachTriangle(const Bounds& region, TriangleVisitor visit) const {
    if (soup) return soup->ForEachTriangle(region, visit);
    if (points.empty()) return;
    if (IsRound()) return ForEachCapsuleTriangle(points[0], points[1], radius, visit);

    // Only a hull has triangles of its own; a box relies on its corners being in the order that
    // the table expects. Neither uses the region, so all their triangles are visited.
    const std::span<const int> corners =
        hull_triangles.empty() ? std::span<const int>(kBoxTriangles) : hull_triangles;
    for (size_t i = 0; i < corners.size(); i += 3) {
        visit({points[corners[i]], points[corners[i + 1]], points[corners[i + 2]]});
    }
}

}  // namespace engine::physics
