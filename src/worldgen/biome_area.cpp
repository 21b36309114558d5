/*
 * Scatters objects by trial: each group draws random places in the area's box and keeps those that
 * pass the tests for ground, zone, neighbours and border. `spawned_items` holds what all groups
 * have placed, while `spawned_items_group` starts afresh with each group and serves its own
 * spacing. The draws come from the shared generator under a seed scope, so their number and order
 * decide the result. `GenerateBiomeUID` works on the objects that exist, and so belongs after the
 * scattering.
 */
#include "worldgen/biome_area.h"

#include <algorithm>
#include <ranges>

#include "core/save/unique_id.h"
#include "engine/assets/object_template.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene.h"
#include "net/objects/s_network_object.h"
#include "worldgen/biome_data.h"
#include "worldgen/world_seed.h"

namespace Thistlewake::WorldGen {

using engine::SceneObject;
using engine::Search;

namespace {

/// Of a template without a `WorldGenObject`.
constexpr float kDefaultSize = 0.25f;
constexpr float kLeastRandomScale = 0.01f;

// With density 50 and variance 50, an area of 1000 gives 1000 * 50 / 500 = 100.
int TargetCount(const BiomeSpawnData& group, float area) {
    return engine::RoundToInt(area * group.density / (group.variance * 10));
}

// With density 50 and variance 50, this is 100 / 50 = 2 metres.
float DensityDistance(const BiomeSpawnData& group) {
    return (150 - group.variance) / group.density;
}

// Half the diagonal of the bounds, height included: extents of (0.5, 2, 0.5) give about 2.12, so a
// tall, thin object claims a wide circle.
float MeasureFootprint(const SceneObject& object) {
    const auto* collider = object.FindInChildren<engine::Collider>();
    return collider ? collider->GetBounds().Extents().Length() : kDefaultSize;
}

// Whether a draw is made depends on the group's settings alone, which keeps the sequence
// repeatable. A `random_scale` of 0.2 multiplies the scale by 0.8 to 1.2.
void Vary(SceneObject& object, const BiomeSpawnData& group) {
    if (group.random_rotation) {
        const float angle = engine::Rng().Range(0.f, 360.f);
        object.SetRotation(engine::Quat::Yaw(angle) * object.Rotation());
    }
    if (group.random_scale > kLeastRandomScale) {
        const float more = engine::Rng().Range(-group.random_scale, group.random_scale);
        object.SetLocalScale(object.LocalScale() * (1 + more));
    }
}

}  // namespace

void BiomeArea::Describe(engine::Fields& fields) {
    fields("data", data);
    fields("seed", seed);
    fields("iterations", iterations);
}

void BiomeArea::GenerateBiomeObjects() {
    ClearBiomeObjects();
    if (!data) return;
    // The order of the groups matters: earlier ones take room that later ones must keep clear of.
    // The index goes into the seed, so each group has draws of its own.
    for (int i = 0; i < std::ssize(data->spawns); ++i) SpawnBiomeGroup(*data->spawns[i], i);
}

void BiomeArea::SpawnBiomeGroup(const BiomeSpawnData& group, int index) {
    const SeedScope seeded(AddSeeds(seed, index));
    spawned_items_group.clear();
    const int target = TargetCount(group, AreaSize());
    const engine::Bounds box = AreaBounds();
    SceneObject& parent = engine::NewObject(std::string(group.Name()), &Object());

    for (int i = 0; i < iterations && std::ssize(spawned_items_group) <= target; ++i) {
        // Separate statements fix which draw comes first; as arguments of one function call, the
        // two could be evaluated in either order.
        const float x = engine::Rng().Range(box.min.x, box.max.x);
        const float z = engine::Rng().Range(box.min.z, box.max.z);
        const std::optional<Vec3> ground = FindGround(x, z);
        if (ground && IsInsideZone(*ground)) TryToPlace(group, *ground, parent);
    }
}

void BiomeArea::TryToPlace(const BiomeSpawnData& group, Vec3 pos, SceneObject& parent) {
    // Drawn before the tests, so a refused place uses up this draw as well.
    const engine::ObjectTemplate* prefab = group.PickRandomTemplate();
    if (!prefab) return;
    const auto* footprint = prefab->Find<WorldGenObject>();
    const float size = footprint ? footprint->size : kDefaultSize;
    const float spacing = footprint ? footprint->size_group : kDefaultSize;
    if (IsNearOther(pos, size) || !IsFitDensity(pos, DensityDistance(group), spacing) ||
        !SuitsEdge(pos, footprint, size)) {
        return;
    }

    SceneObject& object = engine::Instantiate(*prefab, pos, {}, &parent);
    for (auto* replicated : object.FindAllInChildren<Tarnwire::SNetworkObject>(Search::All)) {
        replicated->MarkAsSceneObject();
    }
    Vary(object, group);
    // The tests above took the default size for a template without a `WorldGenObject`; later
    // objects keep clear of its measured size. Measuring comes after `Vary`, so that the scale
    // counts.
    spawned_items.push_back({object, pos, spacing, footprint ? size : MeasureFootprint(object)});
    spawned_items_group.push_back(spawned_items.back());
}

// `NearEdge` leaves a band: with `edge_dist` 3 and size 1, the border must be closer than 3 but
// not closer than 1. A null footprint leads to the default case, which doesn't dereference it.
bool BiomeArea::SuitsEdge(Vec3 pos, const WorldGenObject* footprint, float size) const {
    switch (footprint ? footprint->type : WorldGenObjectType::Default) {
        case WorldGenObjectType::AvoidEdge: return !IsNearEdge(pos, footprint->edge_dist);
        case WorldGenObjectType::NearEdge:
            return IsNearEdge(pos, footprint->edge_dist) && !IsNearEdge(pos, size);
        default: return !IsNearEdge(pos, size);
    }
}

bool BiomeArea::IsNearOther(Vec3 pos, float size) const {
    return std::ranges::any_of(spawned_items, [&](const Scattered& other) {
        return Distance(pos, other.position) < other.collider_size + size;
    });
}

// Both distances must be exceeded: with a `density_dist` of 2 and group radii of 1.5 each, objects
// need more than 3 between them. The first object of a group always fits.
bool BiomeArea::IsFitDensity(Vec3 pos, float density_dist, float size) const {
    return std::ranges::all_of(spawned_items_group, [&](const Scattered& other) {
        const float distance = Distance(pos, other.position);
        return distance > density_dist && distance > other.group_size + size;
    });
}

void BiomeArea::GenerateBiomeUID() {
    const std::vector<UniqueID*> ids = Object().FindAllInChildren<UniqueID>(Search::All);
    // Done for all before the first draw, so that a second run with the same seed doesn't find its
    // own earlier uids taken and draw others.
    for (UniqueID* id : ids) id->SetUID("");

    const SeedScope seeded(seed);
    for (UniqueID* id : ids) {
        // Among ten thousand short uids, one world in a few hundred would have twins.
        std::string uid;
        do {
            uid = id->uid_prefix + UniqueID::GenerateUniqueID();
        } while (UniqueID::HasID(uid));
        // Has to precede `SetUID`, which is handed the string by move.
        if (id->NetObject()) id->NetObject()->SetExtraData(uid);
        id->SetUID(std::move(uid));
    }
}

void BiomeArea::ClearAround(Vec3 center, float radius) {
    spawned_items_group.clear();
    std::erase_if(spawned_items, [&](const Scattered& item) {
        // Height is ignored. With a radius of 5, an item of size 1 goes at a distance of 5.5 and
        // stays at 6.
        if ((item.position - center).Flat().Length() >= radius + item.collider_size) return false;
        if (item.object) item.object->DestroyNow();
        return true;
    });
}

void BiomeArea::ClearChildren(const SceneObject* kept) {
    // A copy, since destroying a child changes the parent's own list.
    const std::vector<SceneObject*> children = Object().Children();
    for (SceneObject* child : children | std::views::reverse) {
        if (!kept || !kept->IsWithin(*child)) child->DestroyNow();
    }
    ForgetObjects();
}

void BiomeArea::ForgetObjects() {
    spawned_items.clear();
    spawned_items_group.clear();
}

}  // namespace Thistlewake::WorldGen
