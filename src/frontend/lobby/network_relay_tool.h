#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/routine.h"
#include "services/rooms/room_client.h"

namespace Tarnwire {

/// How to reach one allocation of the relay.
struct RelayConnectData {
    std::string url;
    uint16_t port = 0;
    std::vector<uint8_t> alloc_id;
    std::vector<uint8_t> alloc_key;
    std::vector<uint8_t> connect_data;
    std::vector<uint8_t> host_connect_data;  ///< Only for one who joins.
    std::string join_code;                   ///< Only for the host.
};

/// The game's way to the room and allocation services.
namespace NetworkRelayTool {

/// Runs once, on the main thread. A failure is an answer whose `code` is not 0.
using RoomCallback = std::function<void(const services::Room&)>;

engine::Routine HostGame(services::CreateRoomRequest request, RoomCallback callback);
engine::Routine JoinGame(std::string join_code, RoomCallback callback);
engine::Routine JoinGameById(std::string room_id, RoomCallback callback);
engine::Routine ChangeRoomStatus(std::string room_id, services::RoomStatus status,
                                 RoomCallback callback);

const services::RelayEndpoint* GetEndpoint(std::span<const services::RelayEndpoint> endpoints,
                                           std::string_view connection_type);

/// These two sign in when they have to. A failure is logged, and gives none.
engine::Task<std::optional<RelayConnectData>> HostGame(int max_connections);
engine::Task<std::optional<RelayConnectData>> JoinGame(std::string join_code);

}  // namespace NetworkRelayTool
}  // namespace Tarnwire
