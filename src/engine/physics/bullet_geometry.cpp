/*
 * Measures how convex shapes overlap, finds the faces of convex hulls and searches triangle
 * meshes, all through Bullet. Vectors widen to double on the way in and narrow to float on the way
 * out. Convex shapes go in as bare cores without their radius, which is put back by arithmetic on
 * the distance found. Mesh queries run through small callback objects, which Bullet calls with the
 * triangles it comes upon.
 */
#include "engine/physics/bullet_geometry.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexInternalShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btConvexHullComputer.h>

#include <type_traits>

namespace engine::physics {
namespace {

// Bullet's scalar type is chosen when it is built. Near a coordinate of 100, floats lie about
// 7.6e-6 apart, so the nudge in `FindPenetration` would be lost in single precision.
static_assert(std::is_same_v<btScalar, double>);

/// Below this distance, the line between two closest points has no direction to trust.
constexpr double kTinyDistance = 1e-5;

btVector3 ToBullet(Vec3 v) {
    return {v.x, v.y, v.z};
}

Vec3 FromBullet(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}

/// Shows Bullet a convex shape without its radius, and without copying its points.
class Core final : public btConvexInternalShape {
public:
    // For a custom type, Bullet's support lookup falls through to the virtual function below.
    explicit Core(const Convex& shape) : convex(shape) { m_shapeType = CUSTOM_CONVEX_SHAPE_TYPE; }

    // Exact for a single point or a segment, and a rough hint for other shapes. There must be at
    // least one point.
    btVector3 Middle() const {
        return (ToBullet(convex.points.front()) + ToBullet(convex.points.back())) / 2 +
               ToBullet(convex.offset);
    }

    // The search asks for the farthest point in one direction after another, each by a scan over
    // all points. The offset shifts them all alike and cannot change which one wins, so it is
    // added last.
    btVector3 localGetSupportingVertexWithoutMargin(const btVector3& direction) const override {
        const Vec3* farthest = convex.points.data();
        double reach = -BT_LARGE_FLOAT;
        for (const Vec3& point : convex.points) {
            const double along = direction.dot(ToBullet(point));
            if (along <= reach) continue;
            reach = along;
            farthest = &point;
        }
        return ToBullet(*farthest) + ToBullet(convex.offset);
    }

    void batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* directions,
                                                           btVector3* out,
                                                           int count) const override {
        for (int i = 0; i < count; ++i)
            out[i] = localGetSupportingVertexWithoutMargin(directions[i]);
    }

    void calculateLocalInertia(btScalar, btVector3& inertia) const override { inertia.setZero(); }
    const char* getName() const override { return "Core"; }

private:
    // Not a copy: the `Convex`, and the points it spans, must outlive this object.
    const Convex& convex;
};

/// Two characters put on the very same spot should step aside, not stack up.
Vec3 SidewaysNormal(const btVector3& apart) {
    // Height is dropped: (0.3, 0.8, 0.4) has a level length of 0.5 and gives the normal (0.6, 0,
    // 0.8). Straight above one another, there is no level direction left, and any fixed one will
    // do.
    const btVector3 level(apart.x(), 0, apart.z());
    return level.length() > kTinyDistance ? FromBullet(level.normalized()) : Vec3::Right();
}

// Bullet reports a hit only if it is nearer than the fraction last returned. Returning each hit's
// own fraction therefore leaves the normal of the nearest one here, or nothing after a miss.
class NearestTriangle final : public btTriangleRaycastCallback {
public:
    NearestTriangle(const btVector3& from, const btVector3& to)
        : btTriangleRaycastCallback(from, to, kF_FilterBackfaces) {}

    btScalar reportHit(const btVector3& hit_normal, btScalar fraction, int, int) override {
        normal = FromBullet(hit_normal);
        return fraction;
    }

    std::optional<Vec3> normal;
};

class EachTriangle final : public btTriangleCallback {
public:
    explicit EachTriangle(TriangleVisitor function) : visit(function) {}

    void processTriangle(btVector3* corners, int, int) override {
        visit({FromBullet(corners[0]), FromBullet(corners[1]), FromBullet(corners[2])});
    }

private:
    TriangleVisitor visit;
};

}  // namespace

// The normal is the way to move `a` out of `b`. Two spheres of radius 0.5 with centres 0.8 apart
// have points for cores, so the depth is 1 - 0.8 = 0.2; at 1.2 apart it is -0.2.
Penetration FindPenetration(const Convex& a, const Convex& b) {
    const Core core_a(a);
    const Core core_b(b);
    const btVector3 apart = core_a.Middle() - core_b.Middle();
    const float radii = a.radius + b.radius;

    // Shapes placed on round numbers line up exactly, which leaves the search without a direction.
    // An odd nudge, too small to show in the result, breaks every such tie.
    const btTransform nudged(btMatrix3x3::getIdentity(), {1.31e-6, 1.73e-6, 0.79e-6});
    const btTransform& in_place = btTransform::getIdentity();
    // The search starts from this direction. The added vector keeps it from being zero when both
    // middles coincide.
    const btVector3 guess = apart + btVector3(0.0137, 0.0291, 0.0173);

    btGjkEpaSolver2::sResults found;
    const bool cores_apart =
        btGjkEpaSolver2::Distance(&core_a, nudged, &core_b, in_place, guess, found);
    // Points and segments have no volume, so where they meet there is no core depth to look for.
    // The full radii then part them: two spheres of 0.4 on one spot move 0.8 apart.
    if (a.points.size() <= 2 && b.points.size() <= 2 &&
        !(cores_apart && found.distance > kTinyDistance)) {
        return {SidewaysNormal(apart), radii};
    }
    // `Penetration` runs only when the cores overlap, and gives a negative distance, so one
    // subtraction serves both cases: radii of 0.1 and cores 0.3 deep make 0.1 + 0.3 = 0.4. The
    // last `false` leaves out Bullet's own collision margin.
    if (cores_apart ||
        btGjkEpaSolver2::Penetration(&core_a, nudged, &core_b, in_place, guess, found, false)) {
        return {FromBullet(found.normal), radii - static_cast<float>(found.distance)};
    }
    return {Vec3::Up(), radii};
}

std::vector<std::vector<int>> FindHullFaces(std::span<const Vec3> points) {
    if (points.empty()) return {};
    btConvexHullComputer hull;
    // Bullet steps through the floats by `sizeof(Vec3)`, so x, y and z must lie together in that
    // order. The zeros ask for no shrinking, which would move the corners off the points.
    hull.compute(&points.front().x, sizeof(Vec3), static_cast<int>(points.size()), 0, 0);

    std::vector<std::vector<int>> faces;
    for (int i = 0; i < hull.faces.size(); ++i) {
        std::vector<int>& face = faces.emplace_back();
        // A face is known by one of its edges; following the next edge until the first returns
        // goes around it once. Hull vertices have their own numbering, so each is mapped back to
        // its input point.
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[i]];
        const btConvexHullComputer::Edge* edge = first;
        do {
            face.push_back(hull.original_vertex_index[edge->getSourceVertex()]);
            edge = edge->getNextEdgeOfFace();
        } while (edge != first);
    }
    return faces;
}

// The tree keeps a pointer to the mesh, so the mesh must come first here, to be destroyed last.
struct TriangleTree::Data {
    btTriangleMesh mesh;
    std::optional<btBvhTriangleMeshShape> tree;
};

TriangleTree::TriangleTree(std::span<const Vec3> vertices, std::span<const int> indices)
    : data(std::make_unique<Data>()) {
    const auto corner = [&](size_t i) { return ToBullet(vertices[indices[i]]); };
    // Left-over indices that make no whole triangle are ignored: seven indices give two triangles.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        data->mesh.addTriangle(corner(i), corner(i + 1), corner(i + 2));
    }
    // The tree is built right here from what the mesh holds, so all triangles must be in by now.
    data->tree.emplace(&data->mesh, /*useQuantizedAabbCompression=*/true);
}

// Defined here because `Data` must be complete where the `unique_ptr` deletes it.
TriangleTree::~TriangleTree() = default;

// The result is a distance only if the ray's direction has unit length: a fraction of 0.25 with a
// maximum of 40 gives 10.
std::optional<SurfaceHit> TriangleTree::Raycast(const Ray& ray, float max_distance) const {
    const btVector3 from = ToBullet(ray.origin);
    const btVector3 to = from + ToBullet(ray.direction) * max_distance;
    NearestTriangle nearest(from, to);
    data->tree->performRaycast(&nearest, from, to);
    if (!nearest.normal) return std::nullopt;
    return SurfaceHit{static_cast<float>(nearest.m_hitFraction * max_distance), *nearest.normal};
}

// Triangles are picked by their bounding boxes, so some may miss the region itself.
void TriangleTree::ForEachTriangle(const Bounds& region, TriangleVisitor visit) const {
    EachTriangle visitor(visit);
    data->tree->processAllTriangles(&visitor, ToBullet(region.min), ToBullet(region.max));
}

}  // namespace engine::physics
