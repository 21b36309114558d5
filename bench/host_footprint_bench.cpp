#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>

#include "core/scene/scene_nav.h"
#include "engine/assets/object_template.h"
#include "engine/multiplayer/udp_transport.h"
#include "engine/scene/scene.h"
#include "net/the_network.h"
#include "player/player_character.h"
#include "support/services.h"
#include "support/simulation/simulation.h"

namespace Thistlewake {
namespace {

constexpr double kKiB = 1024;
constexpr double kMiB = kKiB * kKiB;

uint16_t FindFreePort() {
    engine::UdpTransport probe;
    probe.port = 0;
    probe.StartServer();
    return probe.port;
}

double ReadStatusMib(int process, const std::string& key) {
    std::ifstream status(engine::Format("/proc/{}/status", process));
    for (std::string word; status >> word;) {
        if (double kib = 0; word == key && status >> kib) return kib / kKiB;
    }
    throw std::runtime_error("the server is gone");
}

/// The real dedicated server, with the Wilds and one player who has joined over UDP.
void ServerMemory(benchmark::State& state) {
    const test::TempFolder home;
    const uint16_t port = FindFreePort();
    test::Program server(
        "thistlewake-server",
        {engine::Format("-port={}", port), "-save=bench", "-wait=false", "-scene=Wilds"}, home);
    test::Devices devices;
    devices.Add();
    devices.RunInRealTimeUntil([&] { return server.HasLogged("Ready!"); });
    engine::Instantiate(engine::Load<engine::ObjectTemplate>("templates/managers/network"));
    Tarnwire::TheNetwork::Get()->JoinGame("ann", "127.0.0.1", port);
    if (!devices.RunInRealTimeUntil([] { return PlayerCharacter::GetSelf() != nullptr; })) {
        return state.SkipWithError("the player did not get in");
    }

    for (auto _ : state) devices.RunInRealTimeUntil([] { return false; }, 5);
    state.counters["host_rss_mib"] = ReadStatusMib(server.process.Id(), "VmRSS:");
    state.counters["host_rss_peak_mib"] = ReadStatusMib(server.process.Id(), "VmHWM:");
}
BENCHMARK(ServerMemory)->Name("host_rss")->Iterations(1)->Unit(benchmark::kSecond);

/// Eight devices share this process, so the host's share is what comes free when it goes.
double WeighAndEndHost(test::Simulation& simulation) {
    const auto in_use = [] {
        return static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd);
    };
    if (simulation.Host()(SceneNav::GetCurrentScene) != "Wilds") simulation.Travel();
    simulation.Play(20);
    const double before = in_use();
    simulation.Host().SwitchOff();
    return (before - in_use()) / kMiB;
}

/// The host's heap early in a simulation, and after half an hour of it.
void HeapOverTime(benchmark::State& state) {
    for (auto _ : state) {
        for (const int minutes : {2, 30}) {
            test::Simulation simulation(1);
            if (!simulation.Run(minutes).empty()) return state.SkipWithError("the peers disagree");
            state.counters[engine::Format("host_heap_mib_after_{}_min", minutes)] =
                WeighAndEndHost(simulation);
        }
    }
}
BENCHMARK(HeapOverTime)->Name("host_heap")->Iterations(1)->Unit(benchmark::kSecond);

/// What the host sends to each of seven busy guests. Every message counts as a datagram of its own.
void Downstream(benchmark::State& state) {
    constexpr int kGuests = 7;
    constexpr double kSeconds = 120;
    constexpr size_t kHeaderBytes = 20 + 8 + 12;  // IP, UDP and ENet

    test::Simulation simulation(1, kGuests);
    double bytes = 0;
    const engine::Runtime* host = &simulation.Host().GetRuntime();
    simulation.game.Network().tap = [&](std::span<const uint8_t> packet, engine::DeliveryMode) {
        if (&engine::Runtime::Current() == host) bytes += packet.size() + kHeaderBytes;
    };
    for (auto _ : state) simulation.Play(kSeconds);
    simulation.game.Network().tap = {};
    state.counters["host_down_kib_s"] = bytes / kKiB / kGuests / kSeconds;
}
BENCHMARK(Downstream)->Name("host_down")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace Thistlewake
