#pragma once

#include <memory>

#include "engine/multiplayer/transport.h"

namespace engine {

/// UDP over IPv4. The socket is served on a thread of its own, so that neither the speed of a
/// large transfer nor the life of a connection hangs on the frame rate.
class UdpTransport final : public DirectTransport {
public:
    UdpTransport();
    ~UdpTransport() override;

    void StartServer() override;
    void StartClient() override;
    void Shutdown() override;
    void Send(ConnectionId to, std::span<const uint8_t> packet, DeliveryMode mode) override;
    void Disconnect(ConnectionId connection) override;
    void Refuse(ConnectionId connection, uint32_t reason) override;
    std::string SourceOf(ConnectionId connection) const override;
    void Flush() override;
    std::optional<TransportEvent> Poll() override;

private:
    class Pump;
    std::unique_ptr<Pump> pump;
};

}  // namespace engine
