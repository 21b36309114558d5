#pragma once

#include <cstdint>

namespace engine {

/// Whether a UDP port of every address of this machine can be bound now, by anyone: it tries. A
/// program that holds it, even one that is hung or is no longer ours, makes it false.
bool IsUdpPortFree(std::uint16_t port);

}  // namespace engine
