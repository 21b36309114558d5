/*
 * Serves an ENet host on a thread and passes what happens there to the game through a queue.
 * StartServer and StartClient open the host and hand it to a Pump, whose loop lets ENet send and
 * receive and queues the resulting events until the game calls Poll. Calls from the game go
 * straight to ENet, under the same mutex that the loop takes for each round. Both sides name a
 * connection by its id in the Pump's table of links, and a call with an id no longer there has no
 * effect.
 */
#include "engine/multiplayer/udp_transport.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "engine/multiplayer/enet_host.h"
#include "engine/os/address_share.h"

namespace engine {
namespace {

constexpr size_t kMaxPeers = 64;
/// Of kMaxPeers, what one address may hold in any state, half open included, so that one machine
/// alone cannot fill them. It leaves room for a household of players behind one router.
constexpr size_t kMaxPeersPerAddress = 16;
/// How long the thread sleeps when nothing stirs; resends and pings wait at most this long.
constexpr int kIdleWaitMs = 10;
/// The socket is left unread while this much waits for the game, so a flood cannot fill memory.
constexpr size_t kMaxBacklogBytes = 4 * kMaxPacketSize;

size_t Weight(const TransportEvent& event) {
    return sizeof event + event.packet.size();
}

}  // namespace

/// One open socket and the thread that serves it.
class UdpTransport::Pump {
public:
    Pump(enet::HostPointer open_host, const ENetAddress* server) : host(std::move(open_host)) {
        // Only a client passes a server address. Its link is made before the thread exists, so no
        // lock is needed, and an attempt that fails already has an id to report.
        if (server) Adopt(enet_host_connect(host.get(), server, enet::kChannelCount, 0));
        thread = std::jthread([this](const std::stop_token& stop) { Run(stop); });
    }

    ~Pump() {
        thread.request_stop();
        Wake();
        thread.join();
        // With the thread joined, ENet is used from here alone and needs no lock. The flush sends
        // what is still queued before the links are cut.
        enet_host_flush(host.get());
        for (const auto& [id, link] : links) enet_peer_disconnect_now(link.peer, 0);
        close(wake_signal);
    }

    void Send(ConnectionId to, std::span<const uint8_t> bytes, DeliveryMode mode) {
        const std::scoped_lock lock(mutex);
        const auto link = links.find(to);
        if (link != links.end()) enet::Send(*link->second.peer, bytes, mode);
    }

    void Disconnect(ConnectionId connection) {
        const std::scoped_lock lock(mutex);
        const auto link = links.find(connection);
        // ENet first delivers what is already queued. The link stays until the loop sees the end,
        // so this side gets a Disconnected event as well.
        if (link != links.end()) enet_peer_disconnect_later(link->second.peer, 0);
    }

    // The far end is told once, unacknowledged, so that its place is free at once.
    void Refuse(ConnectionId connection, uint32_t reason) {
        const std::scoped_lock lock(mutex);
        const auto link = links.find(connection);
        if (link == links.end()) return;
        enet_peer_disconnect_now(link->second.peer, reason);
        // ENet raises no event for such a cut, so the link must go here; otherwise its peer slot,
        // once reused, would be found under the old id.
        links.erase(link);
    }

    std::string SourceOf(ConnectionId connection) {
        const std::scoped_lock lock(mutex);
        const auto link = links.find(connection);
        if (link == links.end()) return {};
        char ip[64] = {};
        enet_address_get_host_ip(&link->second.peer->address, ip, sizeof ip);
        return ShareOf(ip);
    }

    std::optional<TransportEvent> Poll() {
        const std::scoped_lock lock(mutex);
        if (events.empty()) return std::nullopt;
        TransportEvent event = std::move(events.front());
        events.pop_front();
        // Weighed after the move, from the event that now holds the packet, so that exactly what
        // Push added is taken off.
        backlog -= Weight(event);
        return event;
    }

    // Ends the loop's wait, so that its next round sends what the game has queued.
    void Wake() const { eventfd_write(wake_signal, 1); }

private:
    struct Link {
        ENetPeer* peer;
        enet_uint32 opened_at;
    };

    void Run(const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            const Served served = Serve();
            // One event a round, with the mutex released in between, so that the game's calls can
            // get in while much is arriving.
            if (served == Served::Event) continue;
            pollfd waits[] = {{wake_signal, POLLIN, 0}, {host->socket, POLLIN, 0}};
            // A backlogged round leaves the socket out, since its unread data would end every wait
            // at once and make the loop spin.
            poll(waits, served == Served::Backlogged ? 1 : 2, kIdleWaitMs);
            eventfd_t ignored;
            eventfd_read(wake_signal, &ignored);
        }
    }

    enum class Served { Event, Idle, Backlogged };

    Served Serve() {
        const std::scoped_lock lock(mutex);
        // Tested before ENet is asked, so the total may pass the limit by one event. Silence is
        // not judged in this state either, because an unread socket would make every peer seem
        // silent.
        if (backlog > kMaxBacklogBytes) return Served::Backlogged;
        ENetEvent event;
        if (enet_host_service(host.get(), &event, 0) > 0) {
            Take(event);
            return Served::Event;
        }
        DropSilentPeers();
        return Served::Idle;
    }

    void Take(const ENetEvent& event) {
        ConnectionId id = IdOf(event.peer);
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            if (id == kWholeTransport) id = Adopt(event.peer);
            enet::OpenThrottle(*event.peer);
            Push({TransportEvent::Kind::Connected, id});
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            const uint8_t* bytes = event.packet->data;
            Push({TransportEvent::Kind::Received, id, {bytes, bytes + event.packet->dataLength}});
            enet_packet_destroy(event.packet);
        } else if (links.erase(id) > 0) {
            Push({.kind = TransportEvent::Kind::Disconnected,
                  .connection = id,
                  .reason = event.data});
        }
    }

    /// ENet's own time-out is looked at only between resends, whose gaps double: too late for us.
    void DropSilentPeers() {
        std::erase_if(links, [this](const auto& entry) {
            const auto& [id, link] = entry;
            // Zero until the peer has first answered; until then the time runs from the opening,
            // so an unanswered attempt ends after 7 seconds.
            const enet_uint32 heard = link.peer->lastReceiveTime;
            if (enet::SecondsSince(heard ? heard : link.opened_at) < kConnectionTimeout)
                return false;
            enet_peer_disconnect_now(link.peer, 0);
            Push({TransportEvent::Kind::Disconnected, id});
            return true;
        });
    }

    ConnectionId Adopt(ENetPeer* peer) {
        // Counts up from kWholeTransport, so the first id is 1 and none is given twice.
        links[++last_id] = {peer, enet_time_get()};
        return last_id;
    }

    ConnectionId IdOf(const ENetPeer* peer) const {
        for (const auto& [id, link] : links) {
            if (link.peer == peer) return id;
        }
        return kWholeTransport;
    }

    void Push(TransportEvent event) {
        backlog += Weight(event);
        events.push_back(std::move(event));
    }

    const int wake_signal = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    std::mutex mutex;  ///< guards ENet and everything below
    enet::HostPointer host;
    std::map<ConnectionId, Link> links;
    ConnectionId last_id = kWholeTransport;
    std::deque<TransportEvent> events;
    size_t backlog = 0;
    std::jthread thread;
};

UdpTransport::UdpTransport() = default;
UdpTransport::~UdpTransport() = default;

void UdpTransport::StartServer() {
    // Closes the old socket first, so that its port can be bound again, and leaves the transport
    // stopped should anything below throw.
    Shutdown();
    const ENetAddress local = enet::ParseAddress(listen_address, port);
    enet::HostPointer host = enet::OpenHost(&local, kMaxPeers);
    host->duplicatePeers = kMaxPeersPerAddress;
    port = host->address.port;
    pump = std::make_unique<Pump>(std::move(host), nullptr);
}

void UdpTransport::StartClient() {
    Shutdown();
    const ENetAddress server = enet::ParseAddress(address, port);
    pump = std::make_unique<Pump>(enet::OpenHost(nullptr, 1), &server);
}

void UdpTransport::Shutdown() {
    pump.reset();
}

void UdpTransport::Send(ConnectionId to, std::span<const uint8_t> packet, DeliveryMode mode) {
    if (pump) pump->Send(to, packet, mode);
}

void UdpTransport::Disconnect(ConnectionId connection) {
    if (pump) pump->Disconnect(connection);
}

void UdpTransport::Refuse(ConnectionId connection, uint32_t reason) {
    if (pump) pump->Refuse(connection, reason);
}

std::string UdpTransport::SourceOf(ConnectionId connection) const {
    return pump ? pump->SourceOf(connection) : std::string();
}

void UdpTransport::Flush() {
    if (pump) pump->Wake();
}

std::optional<TransportEvent> UdpTransport::Poll() {
    return pump ? pump->Poll() : std::nullopt;
}

}  // namespace engine
