#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace services {

class RoomTable;

/// The relay's UDP socket and the thread that serves it, from construction to destruction. That
/// thread also keeps the table's time.
class RelayServer {
public:
    /// `address` is an IPv4 address of this machine, or empty for all; port 0 takes a free one.
    /// Throws engine::TransportError.
    RelayServer(RoomTable& table, const std::string& address, uint16_t port);
    ~RelayServer();

    uint16_t Port() const;

private:
    class Pump;
    std::unique_ptr<Pump> pump;
};

}  // namespace services
