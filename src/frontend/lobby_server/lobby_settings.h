#pragma once

#include <string>

#include "net/network_data.h"

namespace Tarnwire {

/// The network settings as the lobby program runs with them: with "-port=", "-type=", "-url=" and
/// "-game-ports=" of its command line laid over. Throws std::invalid_argument, worded for the user.
const NetworkData& LobbySettings();
/// The address of this machine that "-listen=" gives the lobby's HTTP; empty for all of them.
const std::string& LobbyListenAddress();

/// What strangers can make the lobby hold, from "-most-clients=" and "-games-per-address=".
struct LobbyBounds {
    /// Clients that the lobby knows at once. Past it a `connect` is refused until one is forgotten.
    int most_clients = 1000;
    /// Open games that were created from one address (see `engine::HttpRequest::Source`).
    int games_per_address = 2;
};
const LobbyBounds& GetLobbyBounds();

}  // namespace Tarnwire
