#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/fields.h"
#include "engine/multiplayer/transport.h"
#include "services/properties.h"

// What travels between the room service and its clients.
namespace services {

namespace room_paths {
inline constexpr std::string_view kCreate = "/v1/rooms/create";
inline constexpr std::string_view kList = "/v1/rooms/list";
inline constexpr std::string_view kQuery = "/v1/rooms/query";
inline constexpr std::string_view kStatus = "/v1/rooms/status";
inline constexpr std::string_view kAllocate = "/v1/allocations/create";
inline constexpr std::string_view kJoinAllocation = "/v1/allocations/join";
}  // namespace room_paths

enum class RoomStatus {
    Unset = 0,
    Created = 1,
    ServerAllocated = 2,  ///< Waits for its host to connect, and is known to nobody else.
    Ready = 3,
    Running = 4,
    AllocationFailed = 5,
    Closed = 6,
};
ENGINE_ENUM(RoomStatus, Unset, Created, ServerAllocated, Ready, Running, AllocationFailed, Closed);

/// A private room is in no list: it is found by its code.
enum class RoomVisibility { Public = 1, Private = 2 };

struct ServerPort {
    void Describe(engine::Fields& fields);

    uint16_t port = 0;
    std::string protocol;
    std::string name;
};

/// Where a room's relay is.
struct ServerInfo {
    void Describe(engine::Fields& fields);

    std::string allocation_id;
    std::string ip;
    std::vector<ServerPort> ports;
};

/// A room as it was created, found or listed. Only `code` and `error` count unless `code` is 0.
/// Its `room_code` and `join_code` are the same six characters.
struct Room : engine::RelayRoom {
    void Describe(engine::Fields& fields);

    std::string error;
    std::string owner_id;
    std::string name;
    RoomStatus status = RoomStatus::Unset;
    RoomVisibility visibility = RoomVisibility::Public;
    int max_players = 0;  ///< With the host.
    uint32_t player_count = 0;
    ServerInfo server_info;
    Properties custom_properties;
};

struct CreateRoomRequest {
    void Describe(engine::Fields& fields);

    int max_players = 8;
    std::string owner_id;
    std::string name;
    Properties custom_properties;
    RoomVisibility visibility = RoomVisibility::Public;
};

struct ListRoomsRequest {
    void Describe(engine::Fields& fields);

    int start = 0;
    int count = 100;
    RoomVisibility visibility = RoomVisibility::Public;
    // Each of these filters only when it is not empty.
    std::vector<RoomStatus> statuses;
    std::string owner_id;
    std::string name;  ///< Part of the name.
};

struct RoomList {
    void Describe(engine::Fields& fields) { fields("rooms", rooms); }

    uint32_t code = 0;
    std::string error;
    std::vector<Room> rooms;  ///< Oldest first.
};

/// Names a room by its id or else by its code.
struct RoomRequest {
    void Describe(engine::Fields& fields);

    std::string room_id;
    std::string room_code;
    std::string host_key;
    RoomStatus status = RoomStatus::Unset;  ///< To change to.
};

/// The key goes to the room's creator alone, and is what makes a peer its host.
struct CreatedRoom {
    void Describe(engine::Fields& fields);

    Room room;
    std::string host_key;
};

}  // namespace services
