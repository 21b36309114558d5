/*
 * Links transports within one process: sending puts an event straight into the far end's arrivals
 * under the time it is due, and Poll hands it out once the network's clock has reached that time.
 * A connection is two links with the same id, one at each end. Loss and jitter are drawn at the
 * moment of sending from a generator that the whole network shares, so the order of calls affects
 * which packets are lost.
 */
#include "engine/multiplayer/memory_transport.h"

#include <algorithm>

namespace engine {
namespace {

using Kind = TransportEvent::Kind;

constexpr std::string_view kLoopback = "127.0.0.1";
constexpr uint16_t kFirstFreePort = 49152;
/// What a sender waits, beyond the round trip, before it resends.
constexpr double kResendMargin = 0.02;
// After this many losses a reliable packet arrives all the same, so resending ends even at a loss
// of 1.
constexpr int kMaxResends = 16;

}  // namespace

MemoryTransport::MemoryTransport(std::shared_ptr<MemoryNetwork> network, std::string device_address)
    : network(std::move(network)), device_address(std::move(device_address)) {}

MemoryTransport::~MemoryTransport() {
    Shutdown();
}

void MemoryTransport::StartServer() {
    Shutdown();
    if (port == 0) {
        port = kFirstFreePort;
        while (FindServer(device_address)) ++port;
    }
    if (FindServer(device_address))
        throw TransportError("port " + std::to_string(port) + " is taken");
    network->servers.push_back(this);
}

void MemoryTransport::StartClient() {
    Shutdown();
    const ConnectionId id = ++network->last_connection;
    MemoryTransport* server = FindServer(address);
    Link& link = links[id] = {.far_end = server, .last_heard = network->now};
    // Without a server the link has no far end, and DropSilentLinks reports it as disconnected
    // once kConnectionTimeout has passed.
    if (!server) return;
    Link& back = server->links[id] = {.far_end = this, .last_heard = network->now};
    Transmit(link, {Kind::Connected, id}, DeliveryMode::Reliable);
    // Keeps the client from hearing of the connection before word could have come back from the
    // server. With a delay of 0.05 and no jitter or loss, the server's event is due after 0.05
    // seconds and the client's after 0.10.
    back.last_reliable_arrival = link.last_reliable_arrival + network->conditions.delay;
    server->Transmit(back, {Kind::Connected, id}, DeliveryMode::Reliable);
}

void MemoryTransport::Shutdown() {
    while (!links.empty()) Disconnect(links.begin()->first);
    arrivals.clear();
    std::erase(network->servers, this);
}

void MemoryTransport::Send(ConnectionId to, std::span<const uint8_t> packet, DeliveryMode mode) {
    const auto link = links.find(to);
    if (link == links.end()) return;
    if (network->tap) network->tap(packet, mode);
    Transmit(link->second, {Kind::Received, to, {packet.begin(), packet.end()}}, mode);
}

void MemoryTransport::Disconnect(ConnectionId connection) {
    Close(connection, 0);
}

void MemoryTransport::Refuse(ConnectionId connection, uint32_t reason) {
    Close(connection, reason);
}

std::string MemoryTransport::SourceOf(ConnectionId connection) const {
    const auto link = links.find(connection);
    const bool known = link != links.end() && link->second.far_end;
    return known ? link->second.far_end->device_address : std::string();
}

void MemoryTransport::Close(ConnectionId connection, uint32_t reason) {
    auto entry = links.extract(connection);
    if (!entry || !entry.mapped().far_end) return;
    Transmit(entry.mapped(),
             {.kind = Kind::Disconnected, .connection = connection, .reason = reason},
             DeliveryMode::Reliable);
    // The far end still holds its link, since closing first would have cleared this end's far_end.
    // It keeps that link until its Poll sees the hang-up or, if a pulled plug lost the event,
    // until the silence runs out.
    entry.mapped().far_end->links.at(connection).far_end = nullptr;
}

std::optional<TransportEvent> MemoryTransport::Poll() {
    DropSilentLinks();
    while (!arrivals.empty() && arrivals.begin()->first <= network->now) {
        TransportEvent event = std::move(arrivals.extract(arrivals.begin()).mapped());
        if (!links.contains(event.connection)) continue;
        if (event.kind == Kind::Disconnected) Disconnect(event.connection);
        return event;
    }
    return std::nullopt;
}

MemoryTransport* MemoryTransport::FindServer(const std::string& at) const {
    for (MemoryTransport* server : network->servers) {
        if (server->port == port && (at == kLoopback || at == server->device_address))
            return server;
    }
    return nullptr;
}

bool MemoryTransport::IsUnplugged() const {
    return network->unplugged.contains(device_address);
}

bool MemoryTransport::IsUp(const Link& link) const {
    return link.far_end && !IsUnplugged() && !link.far_end->IsUnplugged();
}

double MemoryTransport::DrawTransitTime() {
    return network->conditions.delay + network->conditions.jitter * network->random.Value();
}

void MemoryTransport::Transmit(Link& link, TransportEvent event, DeliveryMode mode) {
    if (!IsUp(link)) return;
    const auto is_lost = [this] { return network->random.Value() < network->conditions.loss; };
    double arrival = network->now + DrawTransitTime();
    if (IsReliable(mode)) {
        // Each loss costs a round trip and the margin: with a delay of 0.05 and no jitter, a
        // packet lost once is due after 0.05 + 2 * 0.05 + 0.02 = 0.17 seconds.
        for (int resends = 0; resends < kMaxResends && is_lost(); ++resends) {
            arrival += 2 * DrawTransitTime() + kResendMargin;
        }
        // A resent packet holds back the reliable ones sent after it, so they arrive in order.
        arrival = link.last_reliable_arrival = std::max(arrival, link.last_reliable_arrival);
    } else if (is_lost()) {
        return;
    } else if (mode == DeliveryMode::UnreliableSequenced) {
        // Of two packets that cross, a receiver keeps one; which one makes no odds to a test.
        if (arrival < link.last_sequenced_arrival) return;
        link.last_sequenced_arrival = arrival;
    }
    link.far_end->arrivals.emplace(arrival, std::move(event));
}

void MemoryTransport::DropSilentLinks() {
    for (auto& [id, link] : links) {
        if (IsUp(link)) link.last_heard = network->now;
        if (network->now - link.last_heard < kConnectionTimeout) continue;
        // Starts the count again, or each Poll would queue another hang-up while earlier arrivals
        // are still being handed out.
        link.last_heard = network->now;
        arrivals.emplace(network->now, TransportEvent{Kind::Disconnected, id});
    }
}

}  // namespace engine
