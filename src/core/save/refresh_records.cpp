/*
 * Builds the two player messages from a player's record and passes their fields to the wire in a
 * fixed order, player_id first, so both ends must agree on that order.
 */
#include "core/save/refresh_records.h"

#include "net/dictionary_encoding.h"

namespace Thistlewake {

RefreshPlayerAttributes RefreshPlayerAttributes::Get(const PlayerCharacterData& pdata) {
    return {pdata.player_id, pdata.gold, pdata.attributes, pdata.timed_bonus_effects};
}

void RefreshPlayerAttributes::NetworkSerialize(engine::BufferSerializer& wire) {
    wire(player_id, gold);
    Tarnwire::NetworkTool::SerializeDictionaryEnum(wire, attributes);
    Tarnwire::NetworkTool::SerializeDictionaryEnumObject(wire, timed_bonus_effects);
}

RefreshPlayerLevels RefreshPlayerLevels::Get(const PlayerCharacterData& pdata) {
    // The map is copied, but its records stay shared with the player.
    return {pdata.player_id, pdata.levels};
}

void RefreshPlayerLevels::NetworkSerialize(engine::BufferSerializer& wire) {
    wire(player_id);
    Tarnwire::NetworkTool::SerializeDictionaryObject(wire, levels);
}

}  // namespace Thistlewake
