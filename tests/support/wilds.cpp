/*
 * Hosts a generated world from a given seed and searches it for places a test can use: a zone, a
 * free spot, a shore. The searches read the world of the device in use, so that world must be
 * ready first. `ZoneAt` and `FindFreeSpot` also work in a scene without a generator, while
 * `LargestZone` and `FindShore` need one.
 */
#include "support/wilds.h"

#include <optional>
#include <stdexcept>

#include "core/save/save_data.h"
#include "engine/physics/physics.h"
#include "worldgen/biome_data.h"
#include "worldgen/world_gen_tool.h"

namespace test {

using engine::Vec3;
using namespace Thistlewake::WorldGen;

namespace {

bool IsLand(Vec3 position) {
    if (!WorldGenerator::Get()) return true;  // a hand-built scene has no water zones
    const BiomeZone* zone = ZoneAt(position);
    return zone && !zone->data->is_water;
}

}  // namespace

Device& HostWilds(Game& game, int seed) {
    Device& device = game.Add();
    game.StartHosting(device, "Wilds");
    // Set before the wait, because a world that is ready has already been made.
    Thistlewake::SaveData::Get()->world_seed = seed;
    game.WaitUntilReady();
    return device;
}

BiomeZone* ZoneAt(Vec3 position) {
    if (!WorldGenerator::Get()) return nullptr;
    for (BiomeZone* zone : WorldGenerator::Get()->Zones()) {
        if (zone->IsInsideZone(position)) return zone;
    }
    return nullptr;
}

BiomeZone& LargestZone(std::string_view biome) {
    BiomeZone* largest = nullptr;
    const auto area_of = [](BiomeZone* zone) {
        return zone ? WorldGenTool::AreaSizePolygon(zone->Border()) : 0;
    };
    for (BiomeZone* zone : WorldGenerator::Get()->Zones()) {
        // No zone counts as area 0, so the first match replaces it; of two equal zones the earlier
        // one stays.
        if (zone->data->id == biome && area_of(zone) > area_of(largest)) largest = zone;
    }
    if (!largest) throw std::runtime_error("this world has no " + std::string(biome));
    return *largest;
}

Vec3 FindFreeSpot(Vec3 near) {
    constexpr float kRoom = 1.2f;
    constexpr auto kThingLayers = engine::LayerMask::Of(0, 10);
    for (float turn = 0; turn < 2000; ++turn) {
        // A spiral by the golden angle, which spreads the tries evenly: the first is `near`
        // itself, try 100 is 5 units away and the last about 22.
        const Vec3 spot = near + engine::Quat::Yaw(turn * 137.5f) * Vec3{0, 0, std::sqrt(turn) / 2};
        const auto obstacles = engine::OverlapSphere(spot.WithY(0.5f), kRoom, kThingLayers);
        if (IsLand(spot) && obstacles.empty()) return spot;
    }
    throw std::runtime_error("there is no room to stand");
}

Shore FindShore() {
    constexpr float kLongShore = 10;
    std::optional<Shore> nearest;
    for (const BiomeZone* zone : WorldGenerator::Get()->Zones()) {
        if (!zone->data->is_water) continue;
        const std::vector<Vec3>& border = zone->Border();
        for (std::size_t i = 0; i < border.size(); ++i) {
            // The remainder joins the last corner to the first, so the closing edge is tried too.
            const Vec3 a = border[i], b = border[(i + 1) % border.size()];
            const Shore shore{(a + b) / 2, Cross(Vec3::Up(), b - a).Normalized()};
            // One unit back from the water must be land. That drops edges towards other water or
            // the rim of the map, and those whose normal points the wrong way.
            if (Distance(a, b) < kLongShore || !IsLand(shore.position - shore.offshore)) continue;
            if (!nearest || shore.position.Length() < nearest->position.Length()) nearest = shore;
        }
    }
    // Throws when no edge qualifies.
    return nearest.value();
}

}  // namespace test
