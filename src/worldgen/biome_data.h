#pragma once

#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/scene/component.h"

namespace engine {
class Material;
}

namespace Thistlewake::WorldGen {

struct BiomeSpawn {
    const engine::ObjectTemplate* prefab = nullptr;  ///< "template" in the files.
    float probability = 1;

    void Describe(engine::Fields& fields);
};

/// One group of things that a biome scatters.
class BiomeSpawnData : public engine::Asset {
public:
    /// A square metre gets `density` / (10 × `variance`) objects, if that many fit when they keep
    /// (150 - `variance`) / `density` metres apart.
    float density = 50;
    float variance = 50;
    bool random_rotation = false;
    /// The most by which an object's scale differs from 1.
    float random_scale = 0;
    std::vector<BiomeSpawn> spawns;

    void Describe(engine::Fields& fields) override;

    /// By weight, with one draw from the shared generator. None when nothing has any weight.
    const engine::ObjectTemplate* PickRandomTemplate() const;
};

/// A kind of land or water.
class BiomeData : public engine::Asset {
public:
    std::string id;  ///< The file's name unless given.
    float probability = 1;
    bool starting_zone = false;
    const engine::Material* floor_material = nullptr;
    /// The height of the floor's top.
    float elevation = 0;
    bool is_water = false;
    std::vector<const BiomeSpawnData*> spawns;

    void Describe(engine::Fields& fields) override;

    /// By weight, with one draw from the shared generator. None when no biome has any weight.
    static const BiomeData* PickRandom(const std::vector<const BiomeData*>& biomes);

private:
    void OnLoaded() override;
};

enum class WorldGenObjectType { Default = 0, AvoidEdge = 10, NearEdge = 12 };
ENGINE_ENUM(WorldGenObjectType, Default, AvoidEdge, NearEdge)

/// On a template's root: how much room its copies need when they are scattered.
class WorldGenObject : public engine::Component {
public:
    /// The radius that it keeps clear of everything else, and of its own group.
    float size = 1;
    float size_group = 1;
    /// Whether it stays beyond, or within, `edge_dist` of the zone's border.
    WorldGenObjectType type = WorldGenObjectType::Default;
    float edge_dist = 0;

    void Describe(engine::Fields& fields) override;
};

}  // namespace Thistlewake::WorldGen
