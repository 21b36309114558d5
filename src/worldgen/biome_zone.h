#pragma once

#include <string>
#include <vector>

#include "worldgen/biome_area.h"

namespace engine {
struct Mesh;
}

namespace Thistlewake::WorldGen {

/// One cell of a generated world: its floor, its water if it is a lake, and what grows on it.
class BiomeZone : public BiomeArea {
public:
    static constexpr int kWaterLayer = 4;
    static constexpr int kFloorLayer = 9;
    static constexpr int kWaterWallLayer = 14;

    engine::Ref<engine::SceneObject> floor;

    /// Names the zone after the biome, too.
    void SetBiome(const BiomeData& biome);
    /// Adds the next point of the border, clockwise. The point must not move afterwards.
    void AddPoint(engine::SceneObject& point);
    const std::vector<engine::Ref<engine::SceneObject>>& Points() const { return points; }
    const std::vector<Vec3>& Border() const { return border; }

    /// Does nothing once there are objects on the floor.
    void GenerateTerrain();
    /// Makes the floor one to swim on, with a wall that keeps animals out and a place to drink.
    void GenerateWater();
    void ClearTerrain() { ClearChildren(nullptr); }
    bool IsTerrainGenerated() const { return floor != nullptr; }

    /// Does nothing without a floor.
    void GenerateBiomeObjects() override;
    void ClearBiomeObjects() override { ClearChildren(floor); }

    bool IsInsideZone(Vec3 pos) const override;
    bool IsNearEdge(Vec3 pos, float size) const override { return IsNearPolyEdge(pos, size); }
    bool IsNearPolyEdge(Vec3 pos, float size) const;

    /// A prism from `bottom` up to `offset` above the biome's elevation, in the zone's own frame.
    void CreateFloorMesh(engine::Mesh& mesh, float offset, float bottom) const;
    void AddMeshFace(engine::Mesh& mesh, Vec3 normal, float elevation, bool local) const;
    /// The sides, for a mesh that holds just the top and the bottom face.
    void AddMeshEdge(engine::Mesh& mesh) const;
    Vec3 FindZoneCenter() const;
    static engine::Vec2 FindUV(Vec3 pos) { return {pos.x, pos.z}; }
    static engine::Vec2 FindUVEdge(Vec3 pos) { return {pos.x + pos.z, pos.y}; }

private:
    float AreaSize() const override;
    engine::Bounds AreaBounds() const override;
    std::optional<Vec3> FindGround(float x, float z) const override;

    /// With a renderer and a convex collider.
    engine::SceneObject& MakePrism(std::string name, engine::SceneObject& parent, int layer,
                                   float offset, float bottom) const;

    std::vector<engine::Ref<engine::SceneObject>> points;  ///< Shared with the neighbours.
    std::vector<Vec3> border;                              ///< Where they are.
};

}  // namespace Thistlewake::WorldGen
