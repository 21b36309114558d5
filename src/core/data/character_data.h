#pragma once

#include <string_view>
#include <vector>

#include "core/data/craft_data.h"

namespace Thistlewake {

/// A kind of creature.
class CharacterData : public CraftData {
public:
    const engine::ObjectTemplate* character_prefab = nullptr;
    const ItemData* take_item_data = nullptr;  ///< What a player gets for picking it up.

    void Describe(engine::Fields& fields) override;

    static void Load(std::string_view folder);
    static const CharacterData* Get(std::string_view character_id);
    static const std::vector<const CharacterData*>& GetAll();
};

}  // namespace Thistlewake
