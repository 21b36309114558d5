/*
 * Talks to two services: one keeps the rooms, the other allocates relay connections. The room
 * calls hand their answer to a callback, failed or not, while the two overloads that allocate
 * return a value and turn exceptions into an empty result. Those two sign in first, then allocate
 * or join, and reduce the allocation to the data needed to connect.
 */
#include "frontend/lobby/network_relay_tool.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/log.h"
#include "services/account.h"

namespace Tarnwire {
namespace {

using namespace services;

// An empty callback is allowed. Both parameters are taken by value, so they live in the coroutine
// for as long as it waits.
engine::Routine Deliver(engine::Future<Room> answer, NetworkRelayTool::RoomCallback callback) {
    const Room room = co_await answer;
    if (callback) callback(room);
}

// Returns at once for an account that is signed in already. An exception from signing in passes to
// the caller, whose try block handles it.
engine::Routine SignIn() {
    if (Account::Get().IsSignedIn()) co_return;
    const auto signing_in = Account::Get().SignInAnonymously();
    co_await signing_in;
}

RelayConnectData ConnectDataOf(const Allocation& allocation) {
    const RelayEndpoint* endpoint = NetworkRelayTool::GetEndpoint(allocation.endpoints, "udp");
    if (!endpoint) throw std::runtime_error("The relay has no udp endpoint");
    return {.url = endpoint->host,
            .port = static_cast<uint16_t>(endpoint->port),
            .alloc_id = allocation.allocation_id_bytes,
            .alloc_key = allocation.key,
            .connect_data = allocation.connection_data,
            .host_connect_data = allocation.host_connection_data};
}

}  // namespace

engine::Routine NetworkRelayTool::HostGame(CreateRoomRequest request, RoomCallback callback) {
    return Deliver(RoomClient::CreateRoom(std::move(request)), std::move(callback));
}

// Only looks the room up by its code; the overload without a callback is the one that joins an
// allocation.
engine::Routine NetworkRelayTool::JoinGame(std::string join_code, RoomCallback callback) {
    return Deliver(RoomClient::QueryRoomByCode(join_code), std::move(callback));
}

engine::Routine NetworkRelayTool::JoinGameById(std::string room_id, RoomCallback callback) {
    return Deliver(RoomClient::QueryRoom(room_id), std::move(callback));
}

engine::Routine NetworkRelayTool::ChangeRoomStatus(std::string room_id, RoomStatus status,
                                                   RoomCallback callback) {
    engine::LogInfo("[{0}][ChangeRoomStatus]: ChangeRoomStatus to {1}", room_id,
                    engine::EnumName(status));
    return Deliver(RoomClient::ChangeRoomStatus(room_id, status), std::move(callback));
}

// Gives the first match, or null. The pointer leads into the caller's own endpoints and is valid
// only as long as they are.
const RelayEndpoint* NetworkRelayTool::GetEndpoint(std::span<const RelayEndpoint> endpoints,
                                                   std::string_view connection_type) {
    const auto found =
        std::ranges::find(endpoints, connection_type, &RelayEndpoint::connection_type);
    return found == endpoints.end() ? nullptr : &*found;
}

engine::Task<std::optional<RelayConnectData>> NetworkRelayTool::HostGame(int max_connections) {
    try {
        co_await SignIn();
        const auto allocating = AllocationClient::CreateAllocation(max_connections);
        const Allocation allocation = co_await allocating;
        RelayConnectData data = ConnectDataOf(allocation);
        // The code is asked for by the allocation's id, so it has to come second. A missing udp
        // endpoint has already ended the attempt before this.
        const auto asking = AllocationClient::GetJoinCode(allocation.allocation_id);
        data.join_code = co_await asking;
        co_return data;
    } catch (const std::exception& error) {
        engine::LogWarning("Cannot host on the relay: {}", error.what());
        co_return std::nullopt;
    }
}

engine::Task<std::optional<RelayConnectData>> NetworkRelayTool::JoinGame(std::string join_code) {
    try {
        co_await SignIn();
        const auto joining = AllocationClient::JoinAllocation(join_code);
        const Allocation allocation = co_await joining;
        co_return ConnectDataOf(allocation);
    } catch (const std::exception& error) {
        engine::LogWarning("Cannot join on the relay: {}", error.what());
        co_return std::nullopt;
    }
}

}  // namespace Tarnwire
