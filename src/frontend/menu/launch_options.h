#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Thistlewake {

struct ServerAddress {
    std::string host;
    std::uint16_t port = 0;
};

/// What the game's command line asks of the main menu.
struct LaunchOptions {
    std::optional<std::string> name;    ///< -name=NAME, tidied
    std::optional<ServerAddress> join;  ///< -join=HOST:PORT
    std::optional<std::uint16_t> port;  ///< -port=N, on which to host

    /// Throws for an option that makes no sense, a name that breaks the rule for a player's
    /// name among them.
    static LaunchOptions OfThisProgram();
};

}  // namespace Thistlewake
