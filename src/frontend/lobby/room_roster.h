#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/lobby_records.h"
#include "services/properties.h"

/// Who is in a relay room. Its host writes them into the room's custom properties, one
/// `LobbyPlayer` in JSON for each, where anyone who lists the room can read them.
namespace Tarnwire::RoomRoster {

/// "player_0" for the host.
std::string KeyOf(uint32_t transport_id);
/// In order of arrival. What cannot be read is left out.
std::vector<std::shared_ptr<LobbyPlayer>> Read(const services::Properties& properties);

}  // namespace Tarnwire::RoomRoster
