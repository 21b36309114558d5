#pragma once

#include <enet/enet.h>

#include <memory>
#include <span>
#include <string>

#include "engine/multiplayer/transport.h"

// How we use ENet: both ends of a connection, the UDP transport and the relay, must agree on it.
namespace engine::enet {

inline constexpr size_t kChannelCount = 2;

using HostPointer = std::unique_ptr<ENetHost, decltype(&enet_host_destroy)>;

/// Both throw TransportError. A host without a `local` address only dials out.
ENetAddress ParseAddress(const std::string& ip, uint16_t port);
HostPointer OpenHost(const ENetAddress* local, size_t peers);

/// Gives the packet, which ENet owns, or none when the peer takes no more.
ENetPacket* Send(ENetPeer& to, std::span<const uint8_t> bytes, DeliveryMode mode);

/// For each new connection. Left alone, the throttle reads jitter as congestion and drops state
/// messages.
void OpenThrottle(ENetPeer& peer);

double SecondsSince(enet_uint32 time);

}  // namespace engine::enet
