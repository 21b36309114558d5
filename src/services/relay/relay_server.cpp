#include "services/relay/relay_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/multiplayer/enet_host.h"
#include "services/relay/switchboard.h"

namespace services {
namespace {

namespace enet = engine::enet;
using SteadyClock = std::chrono::steady_clock;

constexpr size_t kMaxPeers = 1024;
/// What a burst may pile up in the kernel while the thread is busy; the system may grant less.
constexpr int kSocketBufferSize = 4 * 1024 * 1024;
constexpr enet_uint32 kIdleWaitMs = 10;
constexpr std::chrono::milliseconds kSweepInterval{250};
/// A peer for whom ENet holds this much, arrived or waiting to be sent, is dropped, so that it
/// cannot fill the relay's memory.
constexpr size_t kMaxHeldBytes = 2 * engine::kMaxPacketSize;
/// What may have arrived from one peer and not yet been passed on, before ENet takes nothing more
/// from it: the largest packet being put together from its fragments, and a little beside it.
constexpr size_t kMaxArrivingBytes = engine::kMaxPacketSize + 1024 * 1024;

}  // namespace

class RelayServer::Pump final : Switchboard::Lines, engine::enet::Payers {
public:
    using Link = Switchboard::Link;

    Pump(RoomTable& table, const ENetAddress& local, size_t backlog_limit)
        : table(table),
          switchboard(table, *this),
          backlog_limit(backlog_limit),
          host(enet::OpenHost(&local, kMaxPeers)) {
        for (Line& line : lines) line.held.whole = &everyone;
        host->maximumWaitingData = kMaxArrivingBytes;
        enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferSize);
        enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferSize);
        thread = std::jthread([this, log = engine::LogScope::Current()](std::stop_token stop) {
            const engine::LogScope log_scope(log);
            while (!stop.stop_requested()) engine::Guarded("the relay", [this] { Serve(); });
        });
    }

    ~Pump() {
        thread.request_stop();
        thread.join();
        for (Link link = 0; link < kMaxPeers; ++link) enet_peer_disconnect_now(&Peer(link), 0);
    }

    uint16_t Port() const { return host->address.port; }
    size_t Backlog() const { return everyone.Held(); }
    size_t LargestBacklog() const { return largest_backlog; }

private:
    struct Line {
        /// What ENet holds for the peer: arrived from it, or waiting to be sent to it.
        enet::Account held;
        bool overflowed = false;
        bool hung_up = false;
        /// Connecting, yet to say hello, or on its way out: none of which may last.
        double seconds_unseated = 0;
    };

    ENetPeer& Peer(Link link) const { return host->peers[link]; }

    void Serve() {
        // Everything that has arrived is taken before anything is sent, so that packets for one
        // peer share datagrams when the relay is busy.
        ENetEvent event;
        int found = enet::Service(*host, event, kIdleWaitMs, *this);
        for (; found > 0; found = enet_host_check_events(host.get(), &event)) Take(event);

        const SteadyClock::time_point now = SteadyClock::now();
        if (now - last_sweep < kSweepInterval) return;
        Sweep(std::chrono::duration<double>(now - std::exchange(last_sweep, now)).count());
    }

    void Take(const ENetEvent& event) {
        const Link link = event.peer->incomingPeerID;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            const std::unique_ptr<ENetPacket, decltype(&enet_packet_destroy)> packet(
                event.packet, enet_packet_destroy);
            if (!lines[link].hung_up) switchboard.Receive(link, {packet->data, packet->dataLength});
            return;
        }
        Forget(link);
        if (event.type == ENET_EVENT_TYPE_CONNECT) enet::OpenThrottle(*event.peer);
    }

    void Sweep(double seconds) {
        for (Link link = 0; link < kMaxPeers; ++link) {
            Line& line = lines[link];
            ENetPeer& peer = Peer(link);
            if (peer.state == ENET_PEER_STATE_DISCONNECTED) {
                Forget(link);
                continue;
            }
            const bool seated = switchboard.IsSeated(link);
            line.seconds_unseated = seated ? 0 : line.seconds_unseated + seconds;
            const double idle =
                seated ? enet::SecondsSince(peer.lastReceiveTime) : line.seconds_unseated;
            if (idle < engine::kConnectionTimeout && !line.overflowed) continue;
            enet_peer_disconnect_now(&peer, 0);
            Forget(link);
        }
        table.Advance(seconds);
        switchboard.EmptyClosedRooms();
    }

    void Forget(Link link) {
        switchboard.Drop(link);
        Line& line = lines[link];  // whose account falls as ENet lets go of what it held
        line.overflowed = line.hung_up = false;
        line.seconds_unseated = 0;
    }

    void Send(Link to, std::span<const uint8_t> message, engine::DeliveryMode mode) override {
        Line& line = lines[to];
        line.overflowed = line.overflowed || line.held.Held() > kMaxHeldBytes;
        if (!line.overflowed) MakeRoom(message.size());
        line.overflowed = line.overflowed || !Fits(message.size());
        if (line.overflowed) return;
        const enet::Charge charge(&line.held);
        enet::Send(Peer(to), message, mode);
        largest_backlog = std::max(largest_backlog.load(), everyone.Held());
    }

    /// Before each datagram: what it makes ENet hold is its sender's. One datagram may take the
    /// relay past its limit by what it starts, and the next one brings it back.
    enet::Account* Before(ENetPeer* from) override {
        largest_backlog = std::max(largest_backlog.load(), everyone.Held());
        MakeRoom(0);
        if (!from) return &strangers;
        const Link link = from->incomingPeerID;
        if (lines[link].held.Held() > kMaxHeldBytes) Overflow(link);  // and ENet passes it over
        return &lines[link].held;
    }

    /// The switchboard hears of it at the next sweep.
    void Overflow(Link link) {
        lines[link].overflowed = true;
        enet_peer_disconnect_now(&Peer(link), 0);  // which frees all that ENet holds for it
    }

    bool Fits(size_t bytes) const { return everyone.Held() + bytes <= backlog_limit; }

    /// Drops the peers for whom ENet holds the most, until `bytes` more fit within the limit.
    void MakeRoom(size_t bytes) {
        if (Fits(bytes)) return;
        std::vector<Link> largest_first;
        for (Link link = 0; link < kMaxPeers; ++link) {
            if (lines[link].held.Held() > 0) largest_first.push_back(link);
        }
        std::ranges::sort(largest_first, std::greater{},
                          [this](Link link) { return lines[link].held.Held(); });
        for (const Link link : largest_first) {
            if (Fits(bytes)) return;
            Overflow(link);
        }
    }

    void HangUp(Link link) override {
        lines[link].hung_up = true;
        enet_peer_disconnect_later(&Peer(link), 0);
    }

    RoomTable& table;
    Switchboard switchboard;
    const size_t backlog_limit;
    enet::Account everyone;
    /// For connections being opened, and datagrams from nobody that ENet knows.
    enet::Account strangers{.whole = &everyone};
    std::atomic<size_t> largest_backlog = 0;
    std::vector<Line> lines{kMaxPeers};  ///< Outlives the host, whose blocks are charged to it.
    enet::HostPointer host;
    SteadyClock::time_point last_sweep = SteadyClock::now();
    std::jthread thread;
};

RelayServer::RelayServer(RoomTable& table, const std::string& address, uint16_t port,
                         size_t backlog_limit)
    : pump(std::make_unique<Pump>(
          table, enet::ParseAddress(address.empty() ? "0.0.0.0" : address, port), backlog_limit)) {}

RelayServer::~RelayServer() = default;

uint16_t RelayServer::Port() const {
    return pump->Port();
}

size_t RelayServer::Backlog() const {
    return pump->Backlog();
}

size_t RelayServer::LargestBacklog() const {
    return pump->LargestBacklog();
}

}  // namespace services
