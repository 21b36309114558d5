#pragma once

#include <cstdint>
#include <string>

#include "engine/os/http_server.h"
#include "services/relay/relay_server.h"
#include "services/service_api.h"

namespace services {

struct ServiceHostOptions {
    /// The SQLite file of the cloud saves.
    std::string database;
    /// IP addresses of this machine; empty for all of them.
    std::string http_address;
    std::string relay_address;
    /// 0 takes a free one.
    uint16_t http_port = 7900;
    uint16_t relay_port = 7901;
    /// Where players reach the relay; empty for the host in the services' own URL.
    std::string public_relay_host;
    /// How many rooms may be open at once that were asked for from one address.
    size_t rooms_per_address = RoomTable::kUsualRoomsPerSource;
    /// What may wait in the relay for all its peers together, in bytes.
    size_t relay_backlog_limit = RelayServer::kUsualBacklogLimit;
    /// New devices for each address, and the room of all cloud saves together.
    CloudStoreLimits cloud_limits;
};

/// Rooms, relay and cloud save, served on threads of their own for as long as this lives.
class ServiceHost {
public:
    /// Throws when a port or the database cannot be opened.
    explicit ServiceHost(const ServiceHostOptions& options);

    uint16_t HttpPort() const { return http->Port(); }
    uint16_t RelayPort() const { return relay.Port(); }
    RoomTable& Rooms() { return rooms; }

private:
    RoomTable rooms;
    CloudStore cloud;
    ServiceApi api{rooms, cloud};
    RelayServer relay;
    std::optional<engine::HttpServer> http;
};

}  // namespace services
