/*
 * Registers the settings as an asset type, ties their fields to names for reading and writing, and
 * finds the settings in use through the network manager.
 */
#include "net/network_data.h"

#include "engine/assets/object_template.h"
#include "net/the_network.h"

namespace Tarnwire {

REGISTER_TYPE(NetworkData);

void NetworkData::Describe(engine::Fields& fields) {
    fields("game_port", game_port);
    fields("player_default", player_default);
    fields("players_max", players_max);
    fields("lobby_url", lobby_url);
    fields("lobby_port", lobby_port);
    fields("lobby_game_type", lobby_game_type);
    fields("lobby_max_rooms", lobby_max_rooms);
    fields("public_ip_url", public_ip_url);
    fields("game_port_min", game_port_min);
    fields("game_port_max", game_port_max);
    fields("game_path_windows", game_path_windows);
    fields("game_path_linux", game_path_linux);
}

// The result is null without a manager and also while the manager has no data set, so callers need
// one null check for both.
const NetworkData* NetworkData::Get() {
    const TheNetwork* network = TheNetwork::Get();
    return network ? network->data : nullptr;
}

}  // namespace Tarnwire
