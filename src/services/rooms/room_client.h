#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/future.h"
#include "services/rooms/room_records.h"

namespace services {

/// The room service. Its futures never fail: an answer's `code` is 0, or the HTTP status of the
/// refusal (404 for a room that is not there), or `kUnreachable`.
namespace RoomClient {

inline constexpr uint32_t kUnreachable = 1;

/// This device keeps the room's host key, which the other calls and the relay transport present.
engine::Future<Room> CreateRoom(CreateRoomRequest request);
engine::Future<RoomList> ListRooms(ListRoomsRequest request);
engine::Future<Room> QueryRoom(const std::string& room_id);
/// Forgives letter case, blanks and dashes.
engine::Future<Room> QueryRoomByCode(const std::string& room_code);
/// To Ready, Running or Closed, and only from the device that created the room.
engine::Future<Room> ChangeRoomStatus(const std::string& room_id, RoomStatus status);

/// Empty unless this device created the room.
std::string HostKey(const std::string& room_id);

}  // namespace RoomClient

struct RelayEndpoint {
    std::string connection_type;  ///< "udp"
    std::string host;
    int port = 0;
};

/// A place on the relay that is in no list.
struct Allocation {
    std::string allocation_id;
    std::vector<RelayEndpoint> endpoints;
    std::vector<uint8_t> allocation_id_bytes;
    std::vector<uint8_t> key;  ///< Only the host has one.
    std::vector<uint8_t> connection_data;
    std::vector<uint8_t> host_connection_data;  ///< Only one who joins has this.
};

/// The allocation service, for a device whose `Account` is signed in. Its futures fail with a
/// ClientError, a ServerError or an engine::HttpError.
namespace AllocationClient {

/// For a host and `max_connections` others.
engine::Future<Allocation> CreateAllocation(int max_connections);
engine::Future<std::string> GetJoinCode(const std::string& allocation_id);
/// Finds an allocation once its host has connected.
engine::Future<Allocation> JoinAllocation(const std::string& join_code);

}  // namespace AllocationClient
}  // namespace services
