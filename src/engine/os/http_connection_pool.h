#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <thread>

#include "engine/os/descriptor.h"
#include "engine/os/http_connection.h"
#include "engine/os/http_server.h"

namespace engine::http_connection {

/// The connections that a server holds, each served on a thread of its own, and the bound on
/// them: for the server, and for each party (see `ShareOf`) that has a share. When either is
/// full, a newcomer takes the place of one that holds it without need (see `MakeRoomFor`).
class ConnectionPool {
public:
    static constexpr size_t kMaxConnections = 256;
    static constexpr size_t kConnectionsPerParty = 32;

    /// `serve` takes a connection through its request and answer, on the connection's own thread.
    ConnectionPool(const HttpServerOptions& options, std::function<void(Connection&)> serve)
        : options(options), serve(std::move(serve)) {}
    /// Stops receiving requests, and waits for the answers that are on their way.
    ~ConnectionPool();

    /// Serves a connection, unless the pool has no room for it: then it is closed unread. Called
    /// on one thread alone.
    void Admit(Descriptor accepted);

private:
    struct Client {
        Client(Descriptor accepted, double patience) : connection(std::move(accepted), patience) {}

        Connection connection;
        std::atomic<bool> done = false;
        std::jthread thread;
    };

    bool MakeRoomFor(const Client& newcomer);

    const HttpServerOptions& options;
    const std::function<void(Connection&)> serve;
    std::list<Client> clients;  ///< Oldest first.
};

}  // namespace engine::http_connection
