#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/routine.h"
#include "services/rooms/room_records.h"

namespace Tarnwire {

/// For a menu that has begun to join a game: waits until the network has stopped. When all goes
/// well it never returns, since the game's scene replaces the menu and ends its routines.
engine::Routine UntilTurnedAway();

/// What went wrong on the way into a room, in one line that tells a player what to do about it.
namespace RoomTrouble {

/// For an answer of the room service whose code is not 0.
std::string OfService(uint32_t code, const std::string& error);
/// For a refusal of the lobby server, whose reason is `why`.
std::string OfLobby(std::string_view why);
/// For `user`, who got this answer about a room and has not ended up in its game.
std::string OfJoining(const services::Room& room, const std::string& user);

}  // namespace RoomTrouble
}  // namespace Tarnwire
