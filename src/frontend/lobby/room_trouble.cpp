/*
 * Finds the one line that tells a player why joining failed, and holds the wait that comes before
 * it. OfJoining goes from the surest source to the vaguest: the room service's answer, the reason
 * that the network holds, the relay's refusal, and last a guess from the player's name and the
 * room's roster.
 */
#include "frontend/lobby/room_trouble.h"

#include <algorithm>

#include "engine/base/text.h"
#include "engine/os/http.h"
#include "frontend/lobby/room_roster.h"
#include "frontend/network/the_network_thistlewake.h"
#include "net/the_network.h"
#include "services/relay/relay_transport.h"
#include "services/rooms/room_client.h"
#include "services/service_settings.h"

namespace Tarnwire {

using engine::Format;

engine::Routine UntilTurnedAway() {
    while (TheNetwork::Get()->IsActive()) co_await engine::NextFrame();
}

std::string RoomTrouble::OfService(uint32_t code, const std::string& error) {
    // Only an unreachable service gets advice on starting it. With any other code the service
    // itself has answered, so its own words are passed on.
    if (code != services::RoomClient::kUnreachable) return Format("The service says: {}.", error);
    const std::string& url = services::ServiceUrl();
    if (url.empty()) return "Start thistlewake-services, and the game with -services=URL.";
    return Format("Nobody answers at {}. Start thistlewake-services there.", url);
}

std::string RoomTrouble::OfLobby(std::string_view why) {
    why = engine::Trim(why);
    // A game's server gives its reason as a log line.
    if (why.empty() || why.ends_with('.') || why.ends_with('?') || why.ends_with('!')) {
        return std::string(why);
    }
    // "Room is full" gets its full stop here, while "Room is full." was returned above.
    return Format("{}.", why);
}

std::string RoomTrouble::OfJoining(const services::Room& room, const std::string& user) {
    // Tested before the general case, which would catch this code as well.
    if (room.code == engine::http_status::kNotFound) return "That room has closed.";
    if (room.code != 0) return OfService(room.code, room.error);

    TheNetwork& network = *TheNetwork::Get();
    if (const Refusal why = network.TurnedAwayFor(); why != Refusal::None) {
        return Thistlewake::TheNetworkThistlewake::WhyTurnedAway(why, user);
    }
    const services::RelayTransport* relay = network.ServicesRelay();
    if (relay && !relay->Refusal().empty()) return relay->Refusal() + ".";

    // A host of an earlier version hangs up without a word, so its likely reasons are worked out
    // here.
    if (user.empty()) return "Please give your name first.";
    // An exact comparison: "ann" and "Ann" are different names.
    const auto is_namesake = [&](const auto& player) { return player->username == user; };
    if (std::ranges::any_of(RoomRoster::Read(room.custom_properties), is_namesake)) {
        return Format("Someone called {} is in that room already. Please take another name.", user);
    }
    return "The connection was lost, or the host has no place for another player.";
}

}  // namespace Tarnwire
