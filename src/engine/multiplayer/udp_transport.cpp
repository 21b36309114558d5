#include "engine/multiplayer/udp_transport.h"

#include <enet/enet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace engine {
namespace {

constexpr size_t kMaxPeers = 64;
constexpr enet_uint8 kReliableChannel = 0;
constexpr enet_uint8 kUnreliableChannel = 1;
constexpr size_t kChannelCount = 2;
/// How long the thread sleeps when nothing stirs; resends and pings wait at most this long.
constexpr int kIdleWaitMs = 10;
/// The socket is left unread while this much waits for the game, so a flood cannot fill memory.
constexpr size_t kMaxBacklogBytes = 4 * kMaxPacketSize;

using HostPointer = std::unique_ptr<ENetHost, decltype(&enet_host_destroy)>;

ENetAddress ParseAddress(const std::string& ip, uint16_t port) {
    ENetAddress parsed{.host = 0, .port = port};
    if (enet_address_set_host_ip(&parsed, ip.c_str()) != 0) {
        throw TransportError("\"" + ip + "\" is not an IPv4 address");
    }
    return parsed;
}

HostPointer OpenHost(const ENetAddress* local, size_t peers) {
    HostPointer host(enet_host_create(local, peers, kChannelCount, 0, 0), enet_host_destroy);
    if (!host) {
        const std::string why = std::strerror(errno);
        const std::string what = local ? "port " + std::to_string(local->port) : "a socket";
        throw TransportError("cannot open " + what + ": " + why);
    }
    host->maximumPacketSize = kMaxPacketSize;
    return host;
}

enet_uint32 PacketFlags(DeliveryMode mode) {
    if (IsReliable(mode)) return ENET_PACKET_FLAG_RELIABLE;
    // Without the fragment flag, ENet turns a large unreliable packet into a reliable one.
    const enet_uint32 flags = ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
    return mode == DeliveryMode::Unreliable ? flags | ENET_PACKET_FLAG_UNSEQUENCED : flags;
}

size_t Weight(const TransportEvent& event) {
    return sizeof event + event.packet.size();
}

}  // namespace

/// One open socket and the thread that serves it.
class UdpTransport::Pump {
public:
    Pump(HostPointer open_host, const ENetAddress* server) : host(std::move(open_host)) {
        if (server) Adopt(enet_host_connect(host.get(), server, kChannelCount, 0));
        thread = std::jthread([this](const std::stop_token& stop) { Run(stop); });
    }

    ~Pump() {
        thread.request_stop();
        Wake();
        thread.join();
        enet_host_flush(host.get());
        for (const auto& [id, link] : links) enet_peer_disconnect_now(link.peer, 0);
        close(wake_signal);
    }

    void Send(ConnectionId to, std::span<const uint8_t> bytes, DeliveryMode mode) {
        const std::scoped_lock lock(mutex);
        const auto link = links.find(to);
        if (link == links.end()) return;
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), PacketFlags(mode));
        const enet_uint8 channel = IsReliable(mode) ? kReliableChannel : kUnreliableChannel;
        if (enet_peer_send(link->second.peer, channel, packet) != 0) enet_packet_destroy(packet);
    }

    void Disconnect(ConnectionId connection) {
        const std::scoped_lock lock(mutex);
        const auto link = links.find(connection);
        if (link != links.end()) enet_peer_disconnect_later(link->second.peer, 0);
    }

    std::optional<TransportEvent> Poll() {
        const std::scoped_lock lock(mutex);
        if (events.empty()) return std::nullopt;
        TransportEvent event = std::move(events.front());
        events.pop_front();
        backlog -= Weight(event);
        return event;
    }

    void Wake() const { eventfd_write(wake_signal, 1); }

private:
    struct Link {
        ENetPeer* peer;
        enet_uint32 opened_at;
    };

    void Run(const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            const Served served = Serve();
            if (served == Served::Event) continue;
            pollfd waits[] = {{wake_signal, POLLIN, 0}, {host->socket, POLLIN, 0}};
            poll(waits, served == Served::Backlogged ? 1 : 2, kIdleWaitMs);
            eventfd_t ignored;
            eventfd_read(wake_signal, &ignored);
        }
    }

    enum class Served { Event, Idle, Backlogged };

    Served Serve() {
        const std::scoped_lock lock(mutex);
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
            // Left alone, the throttle reads jitter as congestion and drops state messages.
            enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                         ENET_PEER_PACKET_THROTTLE_SCALE, 0);
            Push({TransportEvent::Kind::Connected, id});
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            const uint8_t* bytes = event.packet->data;
            Push({TransportEvent::Kind::Received, id, {bytes, bytes + event.packet->dataLength}});
            enet_packet_destroy(event.packet);
        } else if (links.erase(id) > 0) {
            Push({TransportEvent::Kind::Disconnected, id});
        }
    }

    /// ENet's own time-out is looked at only between resends, whose gaps double: too late for us.
    void DropSilentPeers() {
        std::erase_if(links, [this](const auto& entry) {
            const auto& [id, link] = entry;
            const enet_uint32 heard = link.peer->lastReceiveTime;
            const auto silence =
                static_cast<int32_t>(enet_time_get() - (heard ? heard : link.opened_at));
            if (silence < kConnectionTimeout * 1000) return false;
            enet_peer_disconnect_now(link.peer, 0);
            Push({TransportEvent::Kind::Disconnected, id});
            return true;
        });
    }

    ConnectionId Adopt(ENetPeer* peer) {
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
    HostPointer host;
    std::map<ConnectionId, Link> links;
    ConnectionId last_id = kWholeTransport;
    std::deque<TransportEvent> events;
    size_t backlog = 0;
    std::jthread thread;
};

UdpTransport::UdpTransport() {
    enet_initialize();
}

UdpTransport::~UdpTransport() = default;

void UdpTransport::StartServer() {
    Shutdown();
    const ENetAddress local = ParseAddress(listen_address, port);
    HostPointer host = OpenHost(&local, kMaxPeers);
    port = host->address.port;
    pump = std::make_unique<Pump>(std::move(host), nullptr);
}

void UdpTransport::StartClient() {
    Shutdown();
    const ENetAddress server = ParseAddress(address, port);
    pump = std::make_unique<Pump>(OpenHost(nullptr, 1), &server);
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

void UdpTransport::Flush() {
    if (pump) pump->Wake();
}

std::optional<TransportEvent> UdpTransport::Poll() {
    return pump ? pump->Poll() : std::nullopt;
}

}  // namespace engine
