#pragma once

#include "net/network_data.h"

namespace Tarnwire {

/// The network settings as the lobby program runs with them: with "-port=", "-type=", "-url=" and
/// "-game-ports=" of its command line laid over. Throws std::invalid_argument, worded for the user.
const NetworkData& LobbySettings();

}  // namespace Tarnwire
