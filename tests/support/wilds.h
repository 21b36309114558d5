#pragma once

#include <string_view>

#include "support/game.h"
#include "worldgen/biome_zone.h"
#include "worldgen/world_generator.h"

// Ways into the generated world. All but the first look at the device in use.
namespace test {

/// A new device hosts the `Wilds` of this seed, and is ready.
Device& HostWilds(Game& game, int seed);

/// None outside the map.
Thistlewake::WorldGen::BiomeZone* ZoneAt(engine::Vec3 position);
/// Throws when the world has no zone of that biome.
Thistlewake::WorldGen::BiomeZone& LargestZone(std::string_view biome);
/// The nearest place on land with nothing around it to bump into or to tap by mistake.
engine::Vec3 FindFreeSpot(engine::Vec3 near);

struct Shore {
    engine::Vec3 position;
    engine::Vec3 offshore;  ///< Of unit length.
};
/// The middle of the long lake shore that is nearest to the origin.
Shore FindShore();

}  // namespace test
