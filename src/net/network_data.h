#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/asset.h"
#include "net/network_types.h"

namespace engine {
class ObjectTemplate;
}

namespace Tarnwire {

/// The settings of the networking layer.
class NetworkData : public engine::Asset {
public:
    uint16_t game_port = 7700;
    /// The player's template when the game chooses none.
    const engine::ObjectTemplate* player_default = nullptr;
    int players_max = 8;

    std::string lobby_url = "0.0.0.0";
    uint16_t lobby_port = 7800;
    ServerType lobby_game_type = ServerType::RelayServer;
    int lobby_max_rooms = 10;
    /// A web service that answers with the caller's public address as plain text; empty for none.
    std::string public_ip_url;

    // The dedicated servers that the lobby launches.
    uint16_t game_port_min = 7700;
    uint16_t game_port_max = 7799;
    std::string game_path_windows = "../ServerGame/Thistlewake Online.exe";
    std::string game_path_linux = "/server/game/ServerGame.x86_64";

    void Describe(engine::Fields& fields) override;

    /// The network manager's settings; none without a manager.
    static const NetworkData* Get();
};

}  // namespace Tarnwire
