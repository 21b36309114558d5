#include "services/relay/relay_server.h"

#include <chrono>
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
/// What a queued packet costs beyond its bytes.
constexpr size_t kPacketOverhead = 256;

}  // namespace

class RelayServer::Pump final : Switchboard::Lines {
public:
    using Link = Switchboard::Link;

    Pump(RoomTable& table, const ENetAddress& local)
        : table(table), switchboard(table, *this), host(enet::OpenHost(&local, kMaxPeers)) {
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

private:
    struct Line {
        size_t backlog = 0;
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
        line.overflowed = line.overflowed || line.backlog > kMaxBacklogBytes;
        if (line.overflowed) return;
        ENetPacket* packet = enet::Send(Peer(to), message, mode);
        if (!packet) return;
        line.backlog += packet->dataLength + kPacketOverhead;
        packet->userData = &line;
        packet->freeCallback = [](ENetPacket* gone) {
            static_cast<Line*>(gone->userData)->backlog -= gone->dataLength + kPacketOverhead;
        };
    }

    void HangUp(Link link) override {
        lines[link].hung_up = true;
        enet_peer_disconnect_later(&Peer(link), 0);
    }

    RoomTable& table;
    Switchboard switchboard;
    std::vector<Line> lines{kMaxPeers};  ///< Outlives the host, whose packets point into it.
    enet::HostPointer host;
    SteadyClock::time_point last_sweep = SteadyClock::now();
    std::jthread thread;
};

RelayServer::RelayServer(RoomTable& table, const std::string& address, uint16_t port)
    : pump(std::make_unique<Pump>(
          table, enet::ParseAddress(address.empty() ? "0.0.0.0" : address, port))) {}

RelayServer::~RelayServer() = default;

uint16_t RelayServer::Port() const {
    return pump->Port();
}

}  // namespace services
