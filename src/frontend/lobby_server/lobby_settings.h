#pragma once

#include <string>

#include "net/network_data.h"

namespace Tarnwire {

/// The network settings as the lobby program runs with them: with "-port=", "-type=", "-url=" and
/// "-game-ports=" of its command line laid over. Throws std::invalid_argument, worded for the user.
const NetworkData& LobbySettings();
/// The address of this machine that "-listen=" gives the lobby's HTTP; empty for all of them.
const std::string& LobbyListenAddress();

/// What strangers can make the lobby hold, from "-most-clients=", "-clients-per-address=",
/// "-seats-per-address=" and "-games-per-address=". An address is counted as
/// `engine::HttpRequest::Source` gives it.
struct LobbyBounds {
    /// Clients that the lobby knows at once. Past it a `connect` is refused until one is forgotten.
    int most_clients = 1000;
    /// Of those, the clients that connected from one address. This machine's own have no share.
    int clients_per_address = 32;
    /// The seats that the clients of one address may take in a game created from another, so
    /// that a host's game cannot be filled by one stranger.
    int seats_per_address = 4;
    /// Open games that were created from one address.
    int games_per_address = 2;
};
const LobbyBounds& GetLobbyBounds();

}  // namespace Tarnwire
