#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets/fields.h"
#include "engine/multiplayer/buffer.h"
#include "net/network_types.h"

namespace Tarnwire {

/// What a peer says about itself when it asks to join.
struct ConnectionData {
    static constexpr std::string_view kTypeName = "Tarnwire.ConnectionData";

    std::string username;
    std::string character;       ///< the id of the playable character chosen in the menu
    bool sending_world = false;  ///< it will upload its world to a server that has none

    void Describe(engine::Fields& fields) {
        fields("username", username);
        fields("character", character);
        fields("sending_world", sending_world);
    }
    void NetworkSerialize(engine::BufferSerializer& wire) {
        wire(username, character, sending_world);
    }
};

/// The server's record of one connected client.
struct ClientData {
    uint64_t client_id = 0;
    int player_id = 0;  ///< the key of the player's record in the world; -1 until it is given
    std::string username;
    std::string character;
    ClientState state = ClientState::Offline;  ///< the last one that the client reported
};

/// The extra spawn data of a player's object.
struct PlayerSpawnData {
    int32_t player_id = 0;
    std::string username;

    void NetworkSerialize(engine::BufferSerializer& wire) { wire(player_id, username); }
};

}  // namespace Tarnwire
