#pragma once

#include <string_view>
#include <vector>

#include "core/data/craft_data.h"
#include "core/data/item_types.h"

namespace Thistlewake {

/// A kind of thing that a player builds.
class ConstructionData : public CraftData {
public:
    const engine::ObjectTemplate* construction_prefab = nullptr;
    const ItemData* take_item_data = nullptr;  ///< Given back when it is picked up.
    DurabilityType durability_type = DurabilityType::None;
    float durability = 0;  ///< Game hours or uses, by its type.

    void Describe(engine::Fields& fields) override;
    bool HasDurability() const { return WearsOut(durability_type, durability); }

    static void Load(std::string_view folder);
    static const ConstructionData* Get(std::string_view construction_id);
    static const std::vector<const ConstructionData*>& GetAll();
};

}  // namespace Thistlewake
