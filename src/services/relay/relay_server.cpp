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
/// A peer that lets this much wait for it is dropped, so that it cannot fill the relay's memory.
constexpr size_t kMaxBacklogBytes = 2 * engine::kMaxPacketSize;
/// What a queued packet costs beyond its bytes: its own records, and for each fragment that it is
/// sent in one of ENet's commands, with what the allocator keeps beside it.
constexpr size_t kPacketOverhead = 256;
constexpr size_t kFragmentOverhead = sizeof(ENetOutgoingCommand) + 16;
constexpr size_t kFragmentSize = ENET_HOST_DEFAULT_MTU - 64;  // a little less than ENet's

constexpr size_t CostOf(size_t bytes) {
    return bytes + kPacketOverhead + (bytes / kFragmentSize + 1) * kFragmentOverhead;
}

}  // namespace

class RelayServer::Pump final : Switchboard::Lines {
public:
    using Link = Switchboard::Link;

    Pump(RoomTable& table, const ENetAddress& local, size_t backlog_limit)
        : table(table),
          switchboard(table, *this),
          backlog_limit(backlog_limit),
          host(enet::OpenHost(&local, kMaxPeers)) {
        for (Line& line : lines) line.backlog.total = &backlog_total;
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
    size_t Backlog() const { return backlog_total; }
    size_t LargestBacklog() const { return largest_backlog; }

private:
    /// Bytes that wait to be sent to one peer, and to all of them together.
    struct Waiting {
        void Add(size_t bytes) {
            own += bytes;
            *total += bytes;
        }
        void Remove(size_t bytes) {
            own -= bytes;
            *total -= bytes;
        }

        size_t own = 0;
        std::atomic<size_t>* total = nullptr;
    };

    struct Line {
        Waiting backlog;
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
        int found = enet_host_service(host.get(), &event, kIdleWaitMs);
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
        lines[link] = {.backlog = lines[link].backlog};  // which falls as the packets are freed
    }

    void Send(Link to, std::span<const uint8_t> message, engine::DeliveryMode mode) override {
        Line& line = lines[to];
        line.overflowed = line.overflowed || line.backlog.own > kMaxBacklogBytes;
        const size_t cost = CostOf(message.size());
        if (!line.overflowed && backlog_total + cost > backlog_limit) MakeRoom(cost);
        line.overflowed = line.overflowed || backlog_total + cost > backlog_limit;
        if (line.overflowed) return;
        ENetPacket* packet = enet::Send(Peer(to), message, mode);
        if (!packet) return;
        line.backlog.Add(CostOf(packet->dataLength));
        largest_backlog = std::max<size_t>(largest_backlog, backlog_total);
        packet->userData = &line.backlog;
        packet->freeCallback = [](ENetPacket* gone) {
            static_cast<Waiting*>(gone->userData)->Remove(CostOf(gone->dataLength));
        };
    }

    /// Drops the peers that the most waits for, until `cost` more fits within the limit. The
    /// switchboard hears of it at the next sweep.
    void MakeRoom(size_t cost) {
        std::vector<Link> largest_first;
        for (Link link = 0; link < kMaxPeers; ++link) {
            if (lines[link].backlog.own > 0) largest_first.push_back(link);
        }
        std::ranges::sort(largest_first, std::greater{},
                          [this](Link link) { return lines[link].backlog.own; });
        for (const Link link : largest_first) {
            if (backlog_total + cost <= backlog_limit) return;
            lines[link].overflowed = true;
            enet_peer_disconnect_now(&Peer(link), 0);  // which frees all that waits for it
        }
    }

    void HangUp(Link link) override {
        lines[link].hung_up = true;
        enet_peer_disconnect_later(&Peer(link), 0);
    }

    RoomTable& table;
    Switchboard switchboard;
    const size_t backlog_limit;
    std::atomic<size_t> backlog_total = 0;
    std::atomic<size_t> largest_backlog = 0;
    std::vector<Line> lines{kMaxPeers};  ///< Outlives the host, whose packets point into it.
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
