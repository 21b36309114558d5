/*
 * Names the room property that holds a player, and turns such properties back into players.
 */
#include "frontend/lobby/room_roster.h"

#include "engine/assets/json_record.h"
#include "engine/base/text.h"

namespace Tarnwire {
namespace {

constexpr std::string_view kKeyPrefix = "player_";

}  // namespace

std::string RoomRoster::KeyOf(uint32_t transport_id) {
    return engine::Format("{}{}", kKeyPrefix, transport_id);
}

std::vector<std::shared_ptr<LobbyPlayer>> RoomRoster::Read(const services::Properties& properties) {
    std::vector<std::shared_ptr<LobbyPlayer>> players;
    for (const auto& [key, json] : properties) {
        // A room's other properties share the same list, and are told apart by keys without this
        // prefix.
        if (!key.starts_with(kKeyPrefix)) continue;
        if (const auto player = engine::FromJson<LobbyPlayer>(json)) {
            players.push_back(std::make_shared<LobbyPlayer>(*player));
        }
    }
    return players;
}

}  // namespace Tarnwire
