#pragma once

#include <string_view>
#include <vector>

#include "core/data/craft_data.h"

namespace Thistlewake {

/// A kind of plant that a player sows.
class PlantData : public CraftData {
public:
    const engine::ObjectTemplate* plant_prefab = nullptr;
    std::vector<const engine::ObjectTemplate*> growth_stage_prefabs;

    void Describe(engine::Fields& fields) override;
    /// `plant_prefab` for a stage that has no template of its own.
    const engine::ObjectTemplate* GetStagePrefab(int stage) const;

    static void Load(std::string_view folder);
    static const PlantData* Get(std::string_view id);
    static const std::vector<const PlantData*>& GetAll();
};

}  // namespace Thistlewake
