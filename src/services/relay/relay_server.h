#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace services {

class RoomTable;

/// The relay's UDP socket and the thread that serves it, from construction to destruction. That
/// thread also keeps the table's time.
class RelayServer {
public:
    /// What the relay may hold for all peers together, in bytes, before those for whom it holds the
    /// most are dropped: what has arrived from them and is not yet passed on, packets being put
    /// together from their fragments, and what waits to be sent to them. Each peer, and each
    /// address, has a smaller limit of its own for what it causes the relay to hold: a guest causes
    /// what passes between it and its host, both ways, so that no guest can have its host dropped.
    static constexpr size_t kUsualBacklogLimit = 256 * 1024 * 1024;
    /// Of its places for peers, what one address (engine::ShareOf) may hold in any state, half
    /// open included, so that one machine alone cannot fill them: a household's rooms, each full,
    /// with room to spare. Past it, a peer's dial goes unanswered.
    static constexpr size_t kPlacesPerAddress = 32;

    /// `address` is an IPv4 address of this machine, or empty for all; port 0 takes a free one.
    /// Throws engine::TransportError.
    RelayServer(RoomTable& table, const std::string& address, uint16_t port,
                size_t backlog_limit = kUsualBacklogLimit);
    ~RelayServer();

    uint16_t Port() const;
    /// What the relay holds for its peers now, and the most that it ever has, in bytes. Any thread
    /// may ask.
    size_t Backlog() const;
    size_t LargestBacklog() const;

private:
    class Pump;
    std::unique_ptr<Pump> pump;
};

}  // namespace services
