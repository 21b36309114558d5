#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/save/inventory_data.h"
#include "core/save/player_character_data.h"

namespace Thistlewake {

/// A player with their things, on the way between a client's own save and the host's world. From
/// a peer, the record and any of the inventories may be null.
struct NetworkPlayerData {
    static constexpr std::string_view kTypeName = "Thistlewake.NetworkPlayerData";

    uint64_t clientId = 0;  ///< of the sender
    int playerId = 0;       ///< in the host's world
    std::shared_ptr<PlayerCharacterData> playerCharacterData;
    std::vector<std::shared_ptr<InventoryData>> inventories;

    void Describe(engine::Fields& fields) {
        fields("clientId", clientId);
        fields("playerId", playerId);
        fields("playerCharacterData", playerCharacterData);
        fields("inventories", inventories);
    }
};

}  // namespace Thistlewake
