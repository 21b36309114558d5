#pragma once

#include <map>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "worldgen/world_seed.h"

namespace engine {
class Material;
}

namespace Thistlewake {
class GroupData;
class SAction;
}  // namespace Thistlewake

namespace Thistlewake::WorldGen {

class BiomeData;
class BiomeZone;
class StartingCamp;
struct VoronoiCell;

/// Builds a whole world from the save's seed, on every peer, before that peer is ready. Nothing of
/// it is saved but the seed and what the players have changed.
class WorldGenerator : public engine::Component {
public:
    WorldGeneratorMode mode = WorldGeneratorMode::Editor;
    int seed = 0;
    /// Half the side of the square map.
    float map_size = 200;
    float nb_zones = 100;
    std::vector<const BiomeData*> biomes;
    int iterations = 1000;
    const engine::Material* walls_mat = nullptr;
    /// What every lake offers, and the group that it is in.
    const SAction* water_action = nullptr;
    const GroupData* water_group = nullptr;
    engine::Ref<StartingCamp> camp;  ///< Optional.

    engine::Event<> afterWorldGen;

    void Describe(engine::Fields& fields) override;

    static WorldGenerator* Get();

    void GeneratedOrLoadWorld() { GenerateRandomWorld(SettleWorldSeed()); }
    void GenerateRandomWorld() { GenerateRandomWorld(DrawWorldSeed()); }
    /// Throws when no biome has any weight.
    void GenerateRandomWorld(int world_seed);
    void SaveWorld() const { StoreWorldSeed(seed); }

    void ClearWorld();
    void ClearTerrain();
    void ClearAllBiomes();
    bool AreZonesGenerated() const { return !zones.empty() && world; }

    const std::vector<engine::Ref<BiomeZone>>& Zones() const { return zones; }
    /// The distinct points of the zones' borders.
    const std::vector<engine::Ref<engine::SceneObject>>& Points() const { return points; }

private:
    void OnBegin() override;

    void GenerateZones();
    void AddZone(const VoronoiCell& cell);
    engine::SceneObject& AddEdgePoint(engine::Vec3 position);
    const BiomeData& GetRandomBiome() const;
    void FixStartingZone();
    void GenerateAllTerrain();
    void GenerateWalls();
    void GenerateAllBiomesObjects();
    void GenerateAllUID();
    void GenerateNavmesh();

    engine::Ref<engine::SceneObject> world;
    std::vector<engine::Ref<BiomeZone>> zones;
    std::vector<engine::Ref<engine::SceneObject>> points;
    std::map<std::pair<float, float>, engine::Ref<engine::SceneObject>> points_link;
};

}  // namespace Thistlewake::WorldGen
