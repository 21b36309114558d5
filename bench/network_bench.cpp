#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "engine/assets/object_template.h"
#include "engine/scene/scene.h"
#include "support/bare_game.h"

namespace Tarnwire {
namespace {

using Stopwatch = std::chrono::steady_clock;

double MillisecondsSince(Stopwatch::time_point start) {
    return std::chrono::duration<double, std::milli>(Stopwatch::now() - start).count();
}

/// From a client's request to its having read a 4 MB world, over loopback UDP at 60 frames a
/// second.
void NetTransfer(benchmark::State& state) {
    test::Devices devices;
    test::BareGame game(devices);
    test::Peer& host = game.Open();
    const test::Peer& client = game.Join("client");
    if (!devices.RunInRealTimeUntil([&] { return client->IsReady(); })) {
        return state.SkipWithError("the client did not join");
    }
    host.world.resize(4 * 1024 * 1024);
    for (char& byte : host.world) byte = static_cast<char>(engine::Rng().Next());

    double total = 0;
    for (auto _ : state) {
        bool arrived = false;
        const auto start = Stopwatch::now();
        client->RequestWorld([&] { arrived = true; });
        devices.RunInRealTimeUntil([&] { return arrived; });
        total += MillisecondsSince(start);
        if (!arrived || client.world != host.world)
            return state.SkipWithError("the world was lost");
    }
    state.counters["net_transfer_ms"] = {total, benchmark::Counter::kAvgIterations};
}
BENCHMARK(NetTransfer)->Name("net_transfer")->Iterations(10)->Unit(benchmark::kMillisecond);

/// A host's mean frame while its avatar runs through a world of culled objects, 25 m² to each.
void NetCulling(benchmark::State& state) {
    test::NetworkedDevices devices;
    test::BareGame game(devices);
    const test::Peer& host = game.Open();
    game.Settle();
    const float half_side = std::sqrt(25.f * static_cast<float>(state.range(0))) / 2;
    const auto& shrub = engine::Load<engine::ObjectTemplate>("net/shrub");
    for (int i = 0; i < state.range(0); ++i) {
        const float x = engine::Rng().Range(-half_side, half_side);
        const float z = engine::Rng().Range(-half_side, half_side);
        engine::Instantiate(shrub, {x, 0, z}).Require<SNetworkObject>().MarkAsSceneObject();
    }
    devices.Run(1);

    engine::SceneObject& avatar = host.AvatarOf(host)->Object();
    const auto start = Stopwatch::now();
    for (auto _ : state) {
        avatar.SetPosition(engine::Quat::Yaw(3 * static_cast<float>(devices.Now())) *
                           engine::Vec3{0, 0, 100});
        devices.Step();
    }
    state.counters["net_culling_frame_ms"] = {MillisecondsSince(start),
                                              benchmark::Counter::kAvgIterations};
}
BENCHMARK(NetCulling)->Name("net_culling")->Arg(10'000)->Arg(40'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Tarnwire
