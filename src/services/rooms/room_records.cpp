/*
 * Lists, for each record that client and service exchange, the fields that travel and the names
 * they travel under. The strings are part of the protocol, so changing one means changing both
 * ends together.
 */
#include "services/rooms/room_records.h"

namespace services {

void ServerPort::Describe(engine::Fields& fields) {
    fields("port", port);
    fields("protocol", protocol);
    fields("name", name);
}

void ServerInfo::Describe(engine::Fields& fields) {
    fields("allocation_id", allocation_id);
    fields("ip", ip);
    fields("ports", ports);
}

// `code`, `error`, `relay_address` and `relay_port` are left out because they do not travel: the
// client fills them in through StartReporting and LocateRelay.
void Room::Describe(engine::Fields& fields) {
    fields("room_id", room_id);
    fields("room_code", room_code);
    fields("join_code", join_code);
    fields("owner_id", owner_id);
    fields("name", name);
    fields("status", status);
    fields("visibility", visibility);
    fields("max_players", max_players);
    fields("player_count", player_count);
    fields("server_info", server_info);
    fields("custom_properties", custom_properties);
}

void CreateRoomRequest::Describe(engine::Fields& fields) {
    fields("max_players", max_players);
    fields("owner_id", owner_id);
    fields("name", name);
    fields("custom_properties", custom_properties);
    fields("visibility", visibility);
}

void ListRoomsRequest::Describe(engine::Fields& fields) {
    fields("start", start);
    fields("count", count);
    fields("visibility", visibility);
    fields("statuses", statuses);
    fields("owner_id", owner_id);
    fields("name", name);
}

void RoomRequest::Describe(engine::Fields& fields) {
    fields("room_id", room_id);
    fields("room_code", room_code);
    fields("host_key", host_key);
    fields("status", status);
}

// The key sits beside the room and not inside it, so the rooms that Query and List answer with
// cannot carry it.
void CreatedRoom::Describe(engine::Fields& fields) {
    fields("room", room);
    fields("host_key", host_key);
}

}  // namespace services
