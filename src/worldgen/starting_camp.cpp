/*
 * Gives the zones around a hand-built camp their biomes, judged by the distance from the camp's
 * position to each zone's border.
 */
#include "worldgen/starting_camp.h"

#include <limits>

#include "worldgen/biome_data.h"
#include "worldgen/biome_zone.h"
#include "worldgen/world_gen_tool.h"

namespace Thistlewake::WorldGen {

REGISTER_TYPE(StartingCamp);

void StartingCamp::Describe(engine::Fields& fields) {
    fields("radius", radius);
    fields("land", land);
    fields("water", water);
}

void StartingCamp::ClaimZones(std::span<const engine::Ref<BiomeZone>> zones) const {
    BiomeZone* neighbour = nullptr;
    float nearest = std::numeric_limits<float>::infinity();
    for (BiomeZone* zone : zones) {
        const float distance = WorldGenTool::GetPolygonDist(Position(), zone->Border());
        if (distance < radius) {
            if (land) zone->SetBiome(*land);
        } else if (distance < nearest) {
            nearest = distance;
            neighbour = zone;
        }
    }
    // Water waits until the loop has seen each zone, since a later one may be nearer. `neighbour`
    // stays null when no zone lies outside the radius.
    if (neighbour && water) neighbour->SetBiome(*water);
}

}  // namespace Thistlewake::WorldGen
