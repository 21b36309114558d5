#pragma once

#include <string_view>

namespace services {

/// What makes this program one process of the relay's swarm, rather than the benchmarks.
inline constexpr std::string_view kSwarmArgument = "-relay-swarm=";

/// Runs one process of the swarm, with the argument that begins with `kSwarmArgument`.
int RunSwarmProcess(std::string_view argument);

}  // namespace services
