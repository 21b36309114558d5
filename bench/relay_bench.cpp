#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/assets/json_record.h"
#include "engine/multiplayer/enet_host.h"
#include "engine/os/http_client.h"
#include "relay_swarm.h"
#include "services/relay/relay_protocol.h"
#include "services/relay/relay_server.h"
#include "services/rooms/room_table.h"
#include "support/relay_peer.h"
#include "support/services.h"
#include "support/wire_peer.h"

namespace services {
namespace {

namespace enet = engine::enet;
using namespace std::chrono_literals;
using Stopwatch = std::chrono::steady_clock;

constexpr int kPeersInRoom = 8;
constexpr auto kStateInterval = 50ms;
constexpr int kStatesEach = 60;
constexpr size_t kStateSize = 80;
constexpr auto kMode = engine::DeliveryMode::Unreliable;

/// One peer, with a socket of its own on `source`, a loopback address. As in the game, a guest's
/// state goes to the host, which passes it on to the other guests: so most states cross the relay
/// twice.
class Peer {
public:
    Peer(const CreatedRoom& created, bool is_host, const std::string& source)
        : hello{created.room.room_id, is_host ? created.host_key : ""} {
        const ENetAddress local = enet::ParseAddress(source, 0);
        socket = enet::OpenHost(&local, 1);
        const ENetAddress relay =
            enet::ParseAddress("127.0.0.1", created.room.server_info.ports[0].port);
        line = enet_host_connect(socket.get(), &relay, enet::kChannelCount, 0);
    }

    bool IsSeated() const { return seated; }

    void SendState() {
        const Stopwatch::time_point now = Stopwatch::now();
        uint8_t state[kStateSize] = {};
        std::memcpy(state, &now, sizeof now);
        if (IsHost()) return SendToGuests(state, kHostTransportId);
        Send(relay::Data{kHostTransportId, kMode, state}, kMode);
    }

    void Serve(std::vector<double>& delays_ms) {
        for (ENetEvent event; enet_host_service(socket.get(), &event, 0) > 0;) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) Send(hello, engine::DeliveryMode::Reliable);
            if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
            Receive({event.packet->data, event.packet->dataLength}, delays_ms);
            enet_packet_destroy(event.packet);
        }
    }

private:
    bool IsHost() const { return !hello.host_key.empty(); }
    void Send(const auto& message, engine::DeliveryMode mode) {
        enet::Send(*line, relay::Encode(message).Data(), mode);
    }
    void SendToGuests(std::span<const uint8_t> state, TransportId but) {
        for (TransportId guest = 1; guest < kPeersInRoom; ++guest) {
            if (guest != but) Send(relay::Data{guest, kMode, state}, kMode);
        }
    }

    void Receive(std::span<const uint8_t> message, std::vector<double>& delays_ms) {
        engine::BufferReader reader(message);
        const auto kind = reader.Read<relay::Kind>();
        seated = seated || kind == relay::Kind::Welcome;
        if (kind != relay::Kind::Data) return;
        const auto data = engine::ReadRecord<relay::Data>(reader);
        Stopwatch::time_point sent;
        std::memcpy(&sent, data.packet.data(), sizeof sent);
        delays_ms.push_back(
            std::chrono::duration<double, std::milli>(Stopwatch::now() - sent).count());
        if (IsHost()) SendToGuests(data.packet, data.peer);
    }

    relay::Hello hello;
    enet::HostPointer socket{nullptr, enet_host_destroy};
    ENetPeer* line;
    bool seated = false;
};

struct Carried {
    bool IsGood() const { return loss < 0.01 && p99_ms < 20; }

    double loss = 1;
    double p99_ms = 0;
};

/// From a state's being sent to its arriving at each of the seven others.
Carried Carry(int room_count) {
    RoomTable table;
    const RelayServer relay(table, "127.0.0.1", 0);
    table.SetRelay("", relay.Port());

    std::vector<Peer> peers;
    std::vector<double> delays_ms;
    const auto serve_until = [&](Stopwatch::time_point limit, const auto& done) {
        while (!done() && Stopwatch::now() < limit) {
            for (Peer& peer : peers) peer.Serve(delays_ms);
        }
    };
    std::vector<CreatedRoom> rooms;
    for (int i = 0; i < room_count; ++i)
        rooms.push_back(table.Create({kPeersInRoom}, std::to_string(i)));
    for (int seat = 0; seat < kPeersInRoom; ++seat) {
        // Each room from an address of its own, as the relay gives one address a few places.
        for (int i = 0; i < room_count; ++i) {
            peers.emplace_back(rooms[i], seat == 0,
                               engine::Format("127.0.{}.{}", 2 + i / 250, 1 + i % 250));
        }
        serve_until(Stopwatch::now() + 10s,
                    [&] { return std::ranges::all_of(peers, &Peer::IsSeated); });
    }

    // The peers' turns are spread over the interval, as those of separate devices would be.
    const size_t state_count = peers.size() * kStatesEach;
    const size_t expected = state_count * (kPeersInRoom - 1);
    const auto turn = Stopwatch::duration(kStateInterval) / std::ssize(peers);
    const Stopwatch::time_point start = Stopwatch::now();
    size_t sent = 0;
    serve_until(start + kStateInterval * kStatesEach + 500ms, [&] {
        for (; sent < state_count && start + turn * sent <= Stopwatch::now(); ++sent) {
            peers[sent % peers.size()].SendState();
        }
        return delays_ms.size() == expected;
    });
    if (delays_ms.empty()) return {};
    std::ranges::sort(delays_ms);
    return {1 - static_cast<double>(delays_ms.size()) / expected,
            delays_ms[delays_ms.size() * 99 / 100]};
}

/// The most rooms tried that the relay carries with under 1% loss and under 20 ms for 99 in 100.
void RelayRooms(benchmark::State& state) {
    for (auto _ : state) {
        state.counters["relay_rooms"] = 0;
        for (const int rooms : {100, 75, 50, 25, 10}) {
            const Carried carried = Carry(rooms);
            state.counters["relay_loss_percent"] = carried.loss * 100;
            state.counters["relay_p99_ms"] = carried.p99_ms;
            if (!carried.IsGood()) continue;
            state.counters["relay_rooms"] = rooms;
            break;
        }
    }
}
BENCHMARK(RelayRooms)->Name("relay_rooms")->Iterations(1)->Unit(benchmark::kSecond);

/// A line of /proc/PID/status such as "VmRSS", in MiB.
double StatusMiB(int pid, std::string_view key) {
    std::ifstream status(engine::Format("/proc/{}/status", pid));
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(key)) return std::stod(line.substr(key.size() + 1)) / 1024;
    }
    return 0;
}

/// Guests flood hosts that have fallen silent, through thistlewake-services with the relay's
/// backlog limited to the argument in MiB, while one room plays on beside them. Gives the
/// services' resident memory before the flood and at its most, and the share of the playing
/// room's states that still got through. The largest limit is out of reach, and shows what the
/// limit of each peer alone would allow.
void RelayFlood(benchmark::State& state) {
    constexpr int kFloodedRooms = 15;  // with the playing one, as many as one address may open
    constexpr size_t kMiB = 1024 * 1024;
    constexpr auto kFloodTime = 4s;  // within the time that a silent host is kept
    const std::vector<uint8_t> flood(kMiB, 'f');
    const std::vector<uint8_t> game_state(kStateSize, 's');

    for (auto _ : state) {
        const test::TempFolder home;
        test::Program services(
            "thistlewake-services",
            {"-port=0", "-relay-port=0", "-listen=127.0.0.1", "-relay-listen=127.0.0.1",
             engine::Format("-relay-backlog={}", state.range(0))},
            home);
        const uint16_t relay_port = services.PortAfter("UDP port ");
        const std::string rooms_url =
            engine::Format("http://127.0.0.1:{}/v1/rooms/create", services.PortAfter("HTTP port "));

        std::deque<test::RelayPeer> hosts, guests;
        for (int i = 0; i <= kFloodedRooms; ++i) {
            const auto room = engine::FromJson<CreatedRoom>(
                engine::SendHttp({"POST", rooms_url, {}, "{}"}, 10).body);
            if (!room) return state.SkipWithError("the services made no room");
            hosts.emplace_back(relay_port, relay::Hello{room->room.room_id, room->host_key});
            guests.emplace_back(relay_port, relay::Hello{room->room.room_id});
        }
        test::RelayPeer& player = guests.back();
        test::RelayPeer& host = hosts.back();
        const auto serve_all = [](std::deque<test::RelayPeer>& peers) {
            for (test::RelayPeer& peer : peers) peer.Serve();
        };
        const Stopwatch::time_point seating_limit = Stopwatch::now() + 10s;
        while (Stopwatch::now() < seating_limit &&
               !std::ranges::all_of(hosts, &test::RelayPeer::IsSeated)) {
            serve_all(hosts);
        }
        while (Stopwatch::now() < seating_limit &&
               !std::ranges::all_of(guests, &test::RelayPeer::IsSeated)) {
            serve_all(hosts);
            serve_all(guests);
        }
        if (!std::ranges::all_of(guests, &test::RelayPeer::IsSeated)) {
            return state.SkipWithError("the peers found no seats");
        }

        const double before = StatusMiB(services.process.Id(), "VmRSS:");
        size_t flooded = 0, states_sent = 0;
        const Stopwatch::time_point start = Stopwatch::now();
        for (Stopwatch::time_point next_state = start; Stopwatch::now() < start + kFloodTime;) {
            for (int i = 0; i < kFloodedRooms; ++i) {  // their hosts are never served again
                test::RelayPeer& guest = guests[i];
                if (!guest.IsGone() && guest.Unacknowledged() < 4 * kMiB) {
                    guest.Send(kHostTransportId, flood);
                    flooded += flood.size();
                }
                guest.Serve();
            }
            if (Stopwatch::now() >= next_state) {
                player.Send(kHostTransportId, game_state, kMode);
                ++states_sent;
                next_state += kStateInterval;
            }
            host.Serve();
            player.Serve();
        }
        for (const Stopwatch::time_point end = Stopwatch::now() + 500ms; Stopwatch::now() < end;) {
            host.Serve();
            std::this_thread::sleep_for(1ms);
        }

        state.counters["flood_backlog_limit_mib"] = static_cast<double>(state.range(0));
        state.counters["flood_rss_before_mib"] = before;
        state.counters["flood_rss_peak_mib"] = StatusMiB(services.process.Id(), "VmHWM:");
        state.counters["flood_rss_after_mib"] = StatusMiB(services.process.Id(), "VmRSS:");
        state.counters["flood_sent_mib"] = static_cast<double>(flooded / kMiB);
        state.counters["flood_guests_turned_away"] = static_cast<double>(
            std::count_if(guests.begin(), guests.end() - 1, std::mem_fn(&test::RelayPeer::IsGone)));
        state.counters["flood_playing_states_percent"] =
            100.0 * static_cast<double>(host.Received() / kStateSize) /
            std::max<size_t>(states_sent, 1);
        state.counters["flood_playing_room_kept"] = player.IsSeated();
    }
}
BENCHMARK(RelayFlood)
    ->Name("relay_flood")
    ->Arg(64)
    ->Arg(256)
    ->Arg(64 * 1024)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

std::optional<CreatedRoom> CreateRoom(unsigned http_port) {
    const std::string url = engine::Format("http://127.0.0.1:{}/v1/rooms/create", http_port);
    return engine::FromJson<CreatedRoom>(engine::SendHttp({"POST", url, {}, "{}"}, 10).body);
}

constexpr int kSwarmProcesses = 3;
constexpr int kSwarmRoomsEach = 12;
constexpr auto kSwarmTime = 5s;  // within the time that a silent host is kept

/// Guests that flood hosts that have fallen silent, through thistlewake-services with the relay's
/// backlog limited to the first argument in MiB, from several processes at once, while one room
/// plays on beside them. Each process is this program again, and speaks ENet's datagrams itself:
/// each of its guests sends packets of the second argument in MiB (16 is about the largest),
/// keeps 4 MiB unacknowledged beyond the packet that it sends, and sends again what is not
/// acknowledged after 0.4 s. Gives the services' resident memory before and at its most, what the
/// peak lies above the start and the limit together, whether the playing room kept all of its
/// reliable states, and how far behind they fell at the most. The largest limit is out of reach.
void Swarm(benchmark::State& state) {
    const std::vector<uint8_t> game_state(kStateSize, 's');
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");

    for (auto _ : state) {
        const test::TempFolder home;
        test::Program services(
            "thistlewake-services",
            {"-port=0", "-relay-port=0", "-listen=127.0.0.1", "-relay-listen=127.0.0.1",
             "-rooms-per-address=64", engine::Format("-relay-backlog={}", state.range(0))},
            home);
        const uint16_t relay_port = services.PortAfter("UDP port ");
        const uint16_t http_port = services.PortAfter("HTTP port ");
        const auto room = CreateRoom(http_port);
        if (!room) return state.SkipWithError("the services made no room");
        test::RelayPeer host(relay_port, relay::Hello{room->room.room_id, room->host_key});
        const auto seating_limit = Stopwatch::now() + 10s;
        while (Stopwatch::now() < seating_limit && !host.IsSeated()) host.Serve();
        test::RelayPeer player(relay_port, relay::Hello{room->room.room_id});
        const auto serve = [&] {
            host.Serve();
            player.Serve();
        };
        while (Stopwatch::now() < seating_limit && !player.IsSeated()) serve();
        if (!player.IsSeated()) return state.SkipWithError("the playing room found no seats");

        const double before = StatusMiB(services.process.Id(), "VmRSS:");
        std::deque<engine::Process> swarm;
        for (int i = 0; i < kSwarmProcesses; ++i) {
            const std::string argument =
                engine::Format("{}{},{},{},{},{}", kSwarmArgument, http_port, relay_port,
                               kSwarmRoomsEach, state.range(1), i);
            swarm.emplace_back(
                self, engine::ProcessOptions{.arguments = {argument}, .capture_output = true});
        }
        size_t states_sent = 0, most_behind = 0;
        Stopwatch::time_point next_state = Stopwatch::now();
        while (!std::ranges::all_of(swarm, &engine::Process::HasExited)) {
            if (Stopwatch::now() >= next_state) {
                player.Send(kHostTransportId, game_state);
                ++states_sent;
                next_state += kStateInterval;
            }
            serve();
            most_behind = std::max(most_behind, states_sent - host.Received() / kStateSize);
            std::this_thread::sleep_for(1ms);
        }
        for (const auto end = Stopwatch::now() + 5s;
             Stopwatch::now() < end && host.Received() < states_sent * kStateSize;) {
            serve();
        }
        if (!std::ranges::all_of(
                swarm, [](engine::Process& flooder) { return flooder.ExitCode() == 0; })) {
            return state.SkipWithError("the swarm found no seats");
        }

        double sent_mib = 0, dropped = 0;
        for (engine::Process& flooder : swarm) {
            for (const std::string& line : flooder.ReadOutputLines()) {
                double mib = 0, gone = 0;
                if (std::sscanf(line.c_str(), "sent %lf dropped %lf", &mib, &gone) != 2) continue;
                sent_mib += mib;
                dropped += gone;
            }
        }
        const double peak = StatusMiB(services.process.Id(), "VmHWM:");
        state.counters["swarm_backlog_limit_mib"] = static_cast<double>(state.range(0));
        state.counters["swarm_packet_mib"] = static_cast<double>(state.range(1));
        state.counters["swarm_rss_before_mib"] = before;
        state.counters["swarm_rss_peak_mib"] = peak;
        state.counters["swarm_peak_over_start_and_limit_mib"] =
            peak - before - static_cast<double>(state.range(0));
        state.counters["swarm_sent_mib"] = sent_mib;
        state.counters["swarm_guests_dropped"] = dropped;
        state.counters["swarm_guests"] = kSwarmProcesses * kSwarmRoomsEach;
        state.counters["swarm_playing_states_percent"] =
            100.0 * static_cast<double>(host.Received() / kStateSize) /
            std::max<size_t>(states_sent, 1);
        state.counters["swarm_playing_most_behind_s"] =
            std::chrono::duration<double>(kStateInterval * most_behind).count();
        state.counters["swarm_playing_room_kept"] = player.IsSeated() && host.IsSeated();
    }
}
BENCHMARK(Swarm)
    ->Name("swarm")
    ->Args({64, 1})
    ->Args({256, 1})
    ->Args({64 * 1024, 1})
    ->Args({64, 16})
    ->Args({256, 16})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

/// One process of the swarm: `-relay-swarm=HTTP_PORT,RELAY_PORT,ROOMS,PACKET_MIB,NUMBER`. Opens its
/// rooms, seats a host and a guest in each from a loopback address of its own (within the relay's
/// places for one address), lets the hosts fall silent and floods them. Tells what it sent, and
/// how many of its guests were dropped, on standard output.
int RunSwarmProcess(std::string_view argument) {
    constexpr size_t kMiB = 1024 * 1024;
    unsigned http_port = 0, relay_port = 0;
    int rooms = 0, packet_mib = 0, number = 0;
    const std::string values(argument.substr(kSwarmArgument.size()));
    if (std::sscanf(values.c_str(), "%u,%u,%d,%d,%d", &http_port, &relay_port, &rooms, &packet_mib,
                    &number) != 5 ||
        packet_mib < 1 || packet_mib > 16 || number < 0 || number > 200) {
        return 2;
    }
    const std::string source = engine::Format("127.0.1.{}", number + 1);

    std::deque<test::WirePeer> hosts, guests;
    for (int i = 0; i < rooms; ++i) {
        const auto room = CreateRoom(http_port);
        if (!room) return 1;
        hosts.emplace_back(relay_port, relay::Hello{room->room.room_id, room->host_key}, source);
    }
    const auto seated = [](const std::deque<test::WirePeer>& peers) {
        return std::ranges::all_of(peers, &test::WirePeer::IsSeated);
    };
    const auto seating_limit = Stopwatch::now() + 10s;
    while (!seated(hosts) && Stopwatch::now() < seating_limit) {
        for (test::WirePeer& peer : hosts) peer.Serve();
    }
    for (const test::WirePeer& host : hosts) {
        guests.emplace_back(relay_port, relay::Hello{std::string(host.RoomId())}, source);
    }
    while (!seated(guests) && Stopwatch::now() < seating_limit) {
        for (test::WirePeer& peer : hosts) peer.Serve();
        for (test::WirePeer& peer : guests) peer.Serve();
    }
    if (!seated(guests)) return 1;

    const std::vector<uint8_t> flood(packet_mib * kMiB, 'f');
    size_t sent = 0;
    for (const auto end = Stopwatch::now() + kSwarmTime; Stopwatch::now() < end;) {
        for (test::WirePeer& guest : guests) {  // the hosts are never served again
            if (!guest.IsGone() && guest.Unacknowledged() < 4 * kMiB) {
                guest.Send(kHostTransportId, flood);
                sent += flood.size();
            }
            guest.Serve();
        }
    }
    std::printf("sent %zu dropped %zu\n", sent / kMiB,
                static_cast<size_t>(std::ranges::count_if(guests, &test::WirePeer::IsGone)));
    return 0;
}

}  // namespace services
