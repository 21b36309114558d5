#pragma once

#include "worldgen/biome_area.h"
#include "worldgen/world_seed.h"

namespace Thistlewake::WorldGen {

/// Scatters a biome's objects within a collider of a hand-built scene, alike on every load of a
/// save. It makes no floor and no navigation mesh.
class BiomeGenerator : public BiomeArea {
public:
    WorldGeneratorMode mode = WorldGeneratorMode::Editor;
    /// The region. It is switched off as the scene begins.
    engine::Ref<engine::Collider> zone;
    engine::LayerMask floor_layer = engine::LayerMask::Of(9);
    /// `seed` is the sum of these two: the designer's, and the save's.
    int original_seed = 0;
    int world_seed = 0;

    void Describe(engine::Fields& fields) override;

    void GeneratedOrLoadWorld() { GenerateRandomWorld(SettleWorldSeed()); }
    void GenerateRandomWorld() { GenerateRandomWorld(DrawWorldSeed()); }
    void GenerateRandomWorld(int new_world_seed);
    void SaveWorld() const { StoreWorldSeed(world_seed); }
    void ClearBiomeObjects() override;

    bool IsInsideZone(Vec3 pos) const override;
    /// Never true of a place within the region's bounding box.
    bool IsNearEdge(Vec3 pos, float size) const override;

private:
    void OnCreate() override { original_seed = seed; }
    void OnBegin() override;

    float AreaSize() const override;
    engine::Bounds AreaBounds() const override;
    std::optional<Vec3> FindGround(float x, float z) const override;
};

}  // namespace Thistlewake::WorldGen
