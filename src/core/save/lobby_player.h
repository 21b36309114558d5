#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace Thistlewake {

/// The game's own record of a player in a lobby. The lobby itself uses Tarnwire::LobbyPlayer.
struct LobbyPlayer {
    uint64_t client_id = 0;
    std::string username;
    std::string game_id;
    uint64_t last_update = 0;

    LobbyPlayer() = default;
    explicit LobbyPlayer(std::string name) : username(std::move(name)) {}
};

}  // namespace Thistlewake
