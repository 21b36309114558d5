#pragma once

#include <optional>
#include <vector>

#include "engine/scene/component.h"

namespace Thistlewake::WorldGen {

class BiomeData;
class BiomeSpawnData;
class WorldGenObject;

/// A region that scatters a biome's objects below its own object: from one seed always the same
/// ones, with the same uids and network ids. Every peer does so for itself, and they count as
/// placed in the scene, so that only their state travels.
class BiomeArea : public engine::Component {
public:
    using Vec3 = engine::Vec3;

    struct Scattered {
        engine::Ref<engine::SceneObject> object;
        Vec3 position;
        float group_size = 0;     ///< The radius that it keeps clear of its own group,
        float collider_size = 0;  ///< and of everything.
    };

    const BiomeData* data = nullptr;
    int seed = 0;
    /// The tries that each group gets.
    int iterations = 1000;
    std::vector<Scattered> spawned_items;

    void Describe(engine::Fields& fields) override;

    virtual void GenerateBiomeObjects();
    void SpawnBiomeGroup(const BiomeSpawnData& group, int index);
    /// Gives the objects uids that no other object has, and makes them known by those.
    void GenerateBiomeUID();
    virtual void ClearBiomeObjects() = 0;
    /// Removes what reaches into a circle.
    void ClearAround(Vec3 center, float radius);
    bool AreObjectsGenerated() const { return Object().Children().size() > 1; }

    virtual bool IsInsideZone(Vec3 pos) const = 0;
    virtual bool IsNearEdge(Vec3 pos, float size) const = 0;
    bool IsNearOther(Vec3 pos, float size) const;
    /// Whether there is room among the objects of the group that was scattered last.
    bool IsFitDensity(Vec3 pos, float density_dist, float size) const;

protected:
    /// A margin below this is none.
    static constexpr float kLeastMargin = 0.01f;

    /// Destroys the children, last first, except the one that is or holds `kept`.
    void ClearChildren(const engine::SceneObject* kept);
    void ForgetObjects();

private:
    virtual float AreaSize() const = 0;
    /// The box in which places are drawn.
    virtual engine::Bounds AreaBounds() const = 0;
    /// Where an object would stand at this x and z.
    virtual std::optional<Vec3> FindGround(float x, float z) const = 0;

    void TryToPlace(const BiomeSpawnData& group, Vec3 pos, engine::SceneObject& parent);
    bool SuitsEdge(Vec3 pos, const WorldGenObject* footprint, float size) const;

    std::vector<Scattered> spawned_items_group;
};

}  // namespace Thistlewake::WorldGen
