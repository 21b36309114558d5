#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/multiplayer/enet_host.h"
#include "services/relay/relay_protocol.h"

namespace test {

/// One connection to the relay with no game behind it, so that it may flood, or fall silent and
/// leave all that is sent to it unacknowledged.
class RelayPeer {
public:
    /// Dials at once. Without a host key it comes as a guest.
    RelayPeer(uint16_t relay_port, services::relay::Hello hello);
    RelayPeer(const RelayPeer&) = delete;  // its packets point at it

    /// Takes what has arrived, and sends what waits. A peer that is not served is silent.
    void Serve();

    bool IsSeated() const { return seated && !IsGone(); }
    bool IsGone() const;
    /// What the relay said when it turned this peer away.
    const std::string& Refusal() const { return refusal; }
    /// Bytes of game packets that have arrived.
    size_t Received() const { return received; }
    /// Bytes of reliable packets that the relay has yet to acknowledge.
    size_t Unacknowledged() const { return unacknowledged; }

    void Send(services::TransportId to, std::span<const uint8_t> packet,
              engine::DeliveryMode mode = engine::DeliveryMode::Reliable);

private:
    services::relay::Hello hello;
    bool seated = false;
    bool disconnected = false;
    std::string refusal;
    size_t received = 0;
    size_t unacknowledged = 0;  ///< Before the socket, whose packets count it down as they go.
    engine::enet::HostPointer socket;
    ENetPeer* line;
};

}  // namespace test
