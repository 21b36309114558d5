#pragma once

#include <string>

#include "net/network_data.h"

namespace Tarnwire {

/// The network settings as the lobby program runs with them: with "-port=", "-type=", "-url=" and
/// "-game-ports=" of its command line laid over. Throws std::invalid_argument, worded for the user.
const NetworkData& LobbySettings();
/// The address of this machine that "-listen=" gives the lobby's HTTP; empty for all of them.
const std::string& LobbyListenAddress();

}  // namespace Tarnwire
