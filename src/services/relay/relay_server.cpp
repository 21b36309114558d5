#include "services/relay/relay_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/multiplayer/enet_host.h"
#include "engine/os/address_share.h"
#include "services/relay/switchboard.h"

namespace services {
namespace {

namespace enet = engine::enet;
using SteadyClock = std::chrono::steady_clock;

constexpr size_t kMaxPeers = 1024;
static_assert(RelayServer::kPlacesPerAddress < kMaxPeers);
/// What a burst may pile up in the kernel while the thread is busy; the system may grant less.
constexpr int kSocketBufferSize = 4 * 1024 * 1024;
constexpr enet_uint32 kIdleWaitMs = 10;
constexpr std::chrono::milliseconds kSweepInterval{250};
/// A peer that has caused ENet to hold this much, arrived from it or not yet delivered between it
/// and others, is dropped, so that it cannot fill the relay's memory; and so is one of an address
/// whose peers together have caused kMaxOwedBytesPerAddress. What an address's dropped peers sent
/// counts against it until it has been delivered, so that dialling again gains nothing.
constexpr size_t kMaxOwedBytes = 2 * engine::kMaxPacketSize;
constexpr size_t kMaxOwedBytesPerAddress = 2 * kMaxOwedBytes;
/// What may have arrived from one peer and not yet been passed on, before ENet takes nothing more
/// from it: the largest packet being put together from its fragments, and a little beside it.
constexpr size_t kMaxArrivingBytes = engine::kMaxPacketSize + 1024 * 1024;

std::string AddressOf(const ENetPeer& peer) {
    char ip[64] = {};
    enet_address_get_host_ip(&peer.address, ip, sizeof ip);
    return ip;
}

}  // namespace

class RelayServer::Pump final : Switchboard::Lines, engine::enet::Payers {
public:
    using Link = Switchboard::Link;

    Pump(RoomTable& table, const ENetAddress& local, size_t backlog_limit)
        : table(table),
          switchboard(table, *this),
          backlog_limit(backlog_limit),
          host(enet::OpenHost(&local, kMaxPeers)) {
        for (Line& line : lines) line.holds.whole = &everyone;
        host->maximumWaitingData = kMaxArrivingBytes;
        host->duplicatePeers = kPlacesPerAddress;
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
    /// The peers of one address share: what they have caused ENet to hold, together.
    struct Source {
        enet::Account owes;
        size_t debts = 0;  ///< That count towards `owes`.
    };
    /// What one connection has caused ENet to hold. It outlives the connection until all of that
    /// has been delivered or let go.
    struct Debt {
        explicit Debt(Source& source) : source(source) {
            owes.whole = &source.owes;
            ++source.debts;
        }
        ~Debt() { --source.debts; }
        Debt(const Debt&) = delete;
        Debt& operator=(const Debt&) = delete;

        enet::Account owes;
        Source& source;
    };
    struct Line {
        /// What ENet holds for the peer: arrived from it, or waiting to be sent to it.
        enet::Account holds;
        /// None between connections.
        std::unique_ptr<Debt> debt;
        std::string source;  ///< engine::ShareOf its address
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
        if (event.type != ENET_EVENT_TYPE_CONNECT) return;
        enet::OpenThrottle(*event.peer);
        Line& line = lines[link];
        line.source = engine::ShareOf(AddressOf(*event.peer));
        line.debt = std::make_unique<Debt>(sources.try_emplace(line.source).first->second);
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
        std::erase_if(settling, [](const auto& debt) { return debt->owes.Held() == 0; });
        std::erase_if(sources, [](const auto& entry) { return entry.second.debts == 0; });
        table.Advance(seconds);
        switchboard.EmptyClosedRooms();
    }

    void Forget(Link link) {
        switchboard.Drop(link);
        Line& line = lines[link];  // whose holdings fall as ENet lets go of them
        if (line.debt && line.debt->owes.Held() > 0) settling.push_back(std::move(line.debt));
        line.debt.reset();
        line.source.clear();
        line.overflowed = line.hung_up = false;
        line.seconds_unseated = 0;
    }

    std::string SourceOf(Link link) const override { return lines[link].source; }

    void Send(Link to, std::span<const uint8_t> message, engine::DeliveryMode mode,
              Link payer) override {
        Line& paying = lines[payer];
        if (!paying.overflowed && OwesTooMuch(paying)) Overflow(payer);
        if (!paying.overflowed) MakeRoom(message.size());
        if (!paying.overflowed && !Fits(message.size())) Overflow(payer);
        if (paying.overflowed) return;
        const enet::Charge charge({&lines[to].holds, Owes(paying)});
        enet::Send(Peer(to), message, mode);
        largest_backlog = std::max(largest_backlog.load(), everyone.Held());
    }

    /// Before each datagram: what it makes ENet hold is its sender's. One datagram may take the
    /// relay past its limit by what it starts, and the next one brings it back.
    enet::Bill Before(ENetPeer* from) override {
        largest_backlog = std::max(largest_backlog.load(), everyone.Held());
        MakeRoom(0);
        if (!from) return {&strangers, nullptr};
        const Link link = from->incomingPeerID;
        Line& line = lines[link];
        if (OwesTooMuch(line)) Overflow(link);  // and ENet passes it over
        return {&line.holds, Owes(line)};
    }

    static enet::Account* Owes(Line& line) { return line.debt ? &line.debt->owes : nullptr; }

    static bool OwesTooMuch(const Line& line) {
        return line.debt && (line.debt->owes.Held() > kMaxOwedBytes ||
                             line.debt->source.owes.Held() > kMaxOwedBytesPerAddress);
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
            if (lines[link].holds.Held() > 0) largest_first.push_back(link);
        }
        std::ranges::sort(largest_first, std::greater{},
                          [this](Link link) { return lines[link].holds.Held(); });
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
    // These outlive the host, whose blocks are charged to them.
    std::map<std::string, Source> sources;
    /// Of connections that are gone, until what they sent has been delivered.
    std::vector<std::unique_ptr<Debt>> settling;
    std::vector<Line> lines{kMaxPeers};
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
