/*
 * Answers the game's questions about what a ray or a volume meets. Rays go through `Trace` and
 * volumes through `Collect`; both take candidates from the world's search, filter them by layer
 * and trigger, and then test the exact shape. Candidates come in no useful order, so results are
 * sorted by distance or serial before they are returned.
 */
#include "engine/physics/physics.h"

#include <algorithm>

#include "engine/physics/world.h"

namespace engine {
namespace {

using physics::Proxy;

/// A ray is searched piece by piece, so that a long slanting one does not search a vast box.
constexpr float kRayPiece = 8;

struct Filter {
    LayerMask layers;
    Triggers triggers;

    bool Accepts(const Proxy& proxy) const {
        return layers.Has(proxy.layer) && !(proxy.is_trigger && triggers == Triggers::Ignore);
    }
};

// Equal distances are settled by serial, so the winner does not depend on the order of the search.
struct ProxyHit {
    RaycastHit hit;
    std::uint64_t serial = 0;

    bool operator<(const ProxyHit& other) const {
        return std::pair(hit.distance, serial) < std::pair(other.hit.distance, other.serial);
    }
};

/// Reports hits in no set order. `report` returns the distance beyond which none is wanted now.
void Trace(Ray ray, float max_distance, Filter filter, FunctionRef<float(const ProxyHit&)> report) {
    // With a unit direction, distances count in world units whatever length the caller gave. A
    // direction that is zero or not finite hits nothing.
    ray.direction = ray.direction.Normalized();
    if (ray.direction == Vec3{} || !ray.direction.IsFinite()) return;
    const float length = std::min(max_distance, kLongestRay);

    physics::World& world = Local<physics::World>();
    // All pieces share one number, so a proxy that spans several is tested once.
    const std::uint64_t search = world.BeginSearch();
    float wanted = length;
    // `wanted` shrinks as hits come in. A hit at 5 ends the search after the first piece, but one
    // at 10 still needs the piece from 8, where something nearer may wait.
    for (float from = 0; from <= wanted; from += kRayPiece) {
        Bounds piece{ray.At(from), ray.At(from)};
        piece.Include(ray.At(std::min(from + kRayPiece, wanted)));
        world.Search(physics::Grown(piece, physics::kTouchDepth), search, [&](Proxy& proxy) {
            // Cast over the full length, not just this piece, because the proxy will not be
            // visited again: one met in the first piece may be hit only at 20.
            const auto hit =
                filter.Accepts(proxy) ? proxy.shape.Raycast(ray, length) : std::nullopt;
            if (!hit) return;
            const RaycastHit found{proxy.collider, ray.At(hit->distance), hit->normal,
                                   hit->distance};
            wanted = std::min(wanted, report({found, proxy.serial}));
        });
    }
}

std::vector<Collider*> Collect(const Bounds& box, Filter filter,
                               FunctionRef<bool(const Proxy&)> matches) {
    physics::World& world = Local<physics::World>();
    std::vector<Proxy*> found;
    world.Search(box, world.BeginSearch(), [&](Proxy& proxy) {
        // The filter comes first, as it is cheaper than the shape test.
        if (filter.Accepts(proxy) && matches(proxy)) found.push_back(&proxy);
    });
    // Gives callers an order that does not depend on how the search went through the proxies.
    physics::SortBySerial(found);
    std::vector<Collider*> colliders(found.size());
    std::ranges::transform(found, colliders.begin(), &Proxy::collider);
    return colliders;
}

std::vector<Collider*> Overlap(const physics::Shape& shape, Filter filter) {
    return Collect(shape.GetBounds(), filter,
                   [&](const Proxy& proxy) { return shape.Penetrate(proxy.shape).has_value(); });
}

}  // namespace

std::optional<RaycastHit> Raycast(const Ray& ray, float max_distance, LayerMask layers,
                                  Triggers triggers) {
    std::optional<ProxyHit> nearest;
    Trace(ray, max_distance, {layers, triggers}, [&](const ProxyHit& found) {
        if (!nearest || found < *nearest) nearest = found;
        // Lets `Trace` give up on everything farther away. A hit that is not the nearest does no
        // harm, as `Trace` keeps the smallest distance.
        return found.hit.distance;
    });
    return nearest ? std::optional(nearest->hit) : std::nullopt;
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float max_distance, LayerMask layers,
                                   Triggers triggers) {
    std::vector<ProxyHit> all;
    Trace(ray, max_distance, {layers, triggers}, [&](const ProxyHit& found) {
        all.push_back(found);
        // Never shortens the ray, so the hits behind the first are found too.
        return max_distance;
    });
    std::sort(all.begin(), all.end());
    std::vector<RaycastHit> hits(all.size());
    std::ranges::transform(all, hits.begin(), &ProxyHit::hit);
    return hits;
}

std::vector<Collider*> OverlapBox(Vec3 center, Vec3 half_size, Quat rotation, LayerMask layers,
                                  Triggers triggers) {
    physics::Shape box;
    box.SetBox(center, half_size, rotation);
    return Overlap(box, {layers, triggers});
}

std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask layers,
                                     Triggers triggers) {
    physics::Shape sphere;
    sphere.SetSphere(center, radius);
    return Overlap(sphere, {layers, triggers});
}

std::vector<Collider*> AllColliders(LayerMask layers, Triggers triggers) {
    // The search box alone decides here, so the match accepts whatever passes the filter.
    return Collect(physics::Grown({}, physics::kWorldReach), {layers, triggers},
                   [](const Proxy&) { return true; });
}

void IgnoreLayerCollision(int a, int b, bool ignore) {
    Local<physics::World>().IgnoreLayerPair(a, b, ignore);
}

}  // namespace engine
