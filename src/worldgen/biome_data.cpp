/*
 * Describes the assets that steer the scattering and makes the weighted choices among templates
 * and biomes. Both choices go through `PickByWeight`, which takes one draw from the shared
 * generator even if nothing has weight, so a seeded sequence advances alike in either case.
 */
#include "worldgen/biome_data.h"

#include <algorithm>

#include "engine/assets/object_template.h"
#include "engine/graphics/material.h"

namespace Thistlewake::WorldGen {
namespace {

/// A draw of the very sum takes the last item that has weight.
template <class Item, class Weigh>
const Item* PickByWeight(const std::vector<Item>& items, Weigh weight_of) {
    float sum = 0;
    for (const Item& item : items) sum += weight_of(item);
    float rest = engine::Rng().Range(0.f, sum);

    // With weights 1, 0 and 3, a draw of 2 passes the first, leaving 1, passes the second, and
    // stops at the third, as 3 > 1. The strict comparison keeps a draw of 0 from stopping at an
    // item without weight.
    const Item* picked = nullptr;
    for (const Item& item : items) {
        const float weight = weight_of(item);
        if (weight > 0) picked = &item;
        if (weight > rest) break;
        rest -= weight;
    }
    return picked;
}

}  // namespace

REGISTER_TYPE(BiomeSpawnData);
REGISTER_TYPE(BiomeData);
REGISTER_TYPE(WorldGenObject);

void BiomeSpawn::Describe(engine::Fields& fields) {
    // The key is a C++ keyword, so the member needs another name.
    fields("template", prefab);
    fields("probability", probability);
}

void BiomeSpawnData::Describe(engine::Fields& fields) {
    fields("density", density);
    fields("variance", variance);
    fields("random_rotation", random_rotation);
    fields("random_scale", random_scale);
    fields("spawns", spawns);
}

const engine::ObjectTemplate* BiomeSpawnData::PickRandomTemplate() const {
    const BiomeSpawn* spawn = PickByWeight(spawns, [](const auto& s) { return s.probability; });
    return spawn ? spawn->prefab : nullptr;
}

void BiomeData::Describe(engine::Fields& fields) {
    fields("id", id);
    fields("probability", probability);
    fields("starting_zone", starting_zone);
    fields("floor_material", floor_material);
    fields("elevation", elevation);
    fields("is_water", is_water);
    fields("spawns", spawns);
}

void BiomeData::OnLoaded() {
    if (id.empty()) id = Name();
    // `GenerateBiomeObjects` dereferences every group without a check.
    if (std::ranges::count(spawns, nullptr) > 0) Reject("spawns", "one of the groups is missing");
}

const BiomeData* BiomeData::PickRandom(const std::vector<const BiomeData*>& biomes) {
    // The items are pointers themselves, so the pick is a pointer to a pointer. A null biome
    // weighs 0 and is never picked.
    const auto* biome = PickByWeight(biomes, [](const auto* b) { return b ? b->probability : 0; });
    return biome ? *biome : nullptr;
}

void WorldGenObject::Describe(engine::Fields& fields) {
    fields("size", size);
    fields("size_group", size_group);
    fields("type", type);
    fields("edge_dist", edge_dist);
}

}  // namespace Thistlewake::WorldGen
