#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/multiplayer/transport.h"

namespace engine {

class MemoryTransport;

struct LinkConditions {
    float loss = 0;     ///< the share of packets lost; a reliable one is resent a round trip later
    double delay = 0;   ///< seconds, one way
    double jitter = 0;  ///< up to this many seconds more for each packet, which reorders them
};

/// A network inside one process, on a clock of its own. The same seed loses the same packets.
class MemoryNetwork {
public:
    explicit MemoryNetwork(uint64_t seed = 1) : random(seed) {}

    void Advance(double seconds) { now += seconds; }
    /// Cuts a device off without a word, as a crash or a dead battery would.
    void Unplug(const std::string& device_address) { unplugged.insert(device_address); }
    void PlugIn(const std::string& device_address) { unplugged.erase(device_address); }

    LinkConditions conditions;
    /// Sees every packet as it is sent, lost or not.
    std::function<void(std::span<const uint8_t> packet, DeliveryMode mode)> tap;

private:
    friend class MemoryTransport;

    double now = 0;
    Random random;
    ConnectionId last_connection = Transport::kWholeTransport;
    std::vector<MemoryTransport*> servers;
    std::set<std::string> unplugged;
};

/// One device's plug into a MemoryNetwork. The address 127.0.0.1 reaches whichever device first
/// listened on the port.
class MemoryTransport final : public DirectTransport {
public:
    MemoryTransport(std::shared_ptr<MemoryNetwork> network, std::string device_address);
    ~MemoryTransport() override;

    void StartServer() override;
    void StartClient() override;
    void Shutdown() override;
    void Send(ConnectionId to, std::span<const uint8_t> packet, DeliveryMode mode) override;
    void Disconnect(ConnectionId connection) override;
    void Refuse(ConnectionId connection, uint32_t reason) override;
    /// The device address of the far end.
    std::string SourceOf(ConnectionId connection) const override;
    std::optional<TransportEvent> Poll() override;

private:
    struct Link {
        MemoryTransport* far_end = nullptr;  ///< none once either end has closed
        double last_reliable_arrival = 0;
        double last_sequenced_arrival = 0;
        double last_heard = 0;
    };

    MemoryTransport* FindServer(const std::string& at) const;
    bool IsUnplugged() const;
    bool IsUp(const Link& link) const;
    void Close(ConnectionId connection, uint32_t reason);
    double DrawTransitTime();
    void Transmit(Link& link, TransportEvent event, DeliveryMode mode);
    void DropSilentLinks();

    std::shared_ptr<MemoryNetwork> network;
    std::string device_address;
    std::map<ConnectionId, Link> links;
    std::multimap<double, TransportEvent> arrivals;  ///< by time; equal times keep their order
};

}  // namespace engine
