/*
 * Builds the rooms, store and relay first, then opens HTTP in front of them.
 */
#include "services/service_host.h"

namespace services {

ServiceHost::ServiceHost(const ServiceHostOptions& options)
    : rooms(options.rooms_per_address),
      cloud(options.database, options.cloud_limits),
      relay(rooms, options.relay_address, options.relay_port, options.relay_backlog_limit) {
    // The port is asked of the relay, because options.relay_port may be 0. This precedes the HTTP
    // server, so no request finds rooms without a relay.
    rooms.SetRelay(options.public_relay_host, relay.Port());
    http.emplace(
        engine::HttpServerOptions{
            .address = options.http_address,
            .port = options.http_port,
            .body_limit = [this](const engine::HttpRequest& head) { return api.BodyLimit(head); },
            .streams_body =
                [this](const engine::HttpRequest& head) { return api.StreamsBody(head); }},
        [this](const engine::HttpRequest& request) { return api.Answer(request); });
}

}  // namespace services
