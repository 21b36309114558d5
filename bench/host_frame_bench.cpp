#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>

#include "support/player.h"
#include "support/wilds.h"
#include "world/creatures/character.h"

namespace Thistlewake {
namespace {

constexpr int kPlayers = 8;
constexpr int kLeastCreatures = 200;
/// The players start on a ring this wide, where none shares much of its surroundings with another.
constexpr float kRingRadius = 115;
constexpr int kLegs = 12;
constexpr double kLegSeconds = 5;

/// The host's frame, without drawing, while eight players roam the Wilds far from each other.
void HostFrame(benchmark::State& state) {
    test::Game game;
    test::Device& host = test::HostWilds(game, 1);
    std::deque<test::Player> players{{game, host}};
    while (players.size() < kPlayers) players.emplace_back(game, game.Join());
    for (int i = 0; i < kPlayers; ++i) {
        const auto spot = engine::Quat::Yaw(360.f * i / kPlayers) * engine::Vec3{0, 0, kRingRadius};
        players[i].PlaceAt(host([&] { return test::FindFreeSpot(spot); }));
    }
    const int creatures = host([] { return Character::GetAll().Count(); });
    if (creatures < kLeastCreatures) return state.SkipWithError("the world has too few creatures");

    // The host is stepped here, so that the clients' frames stay out of its time.
    std::vector<double> frames_ms;
    double moving = 0;
    host.frozen = true;
    game.onStep.Subscribe([&] {
        const auto start = std::chrono::steady_clock::now();
        host.GetRuntime().Frame(game.frame_time);
        const auto taken = std::chrono::steady_clock::now() - start;
        frames_ms.push_back(std::chrono::duration<double, std::milli>(taken).count());
        moving += host([] {
            return PlayerCharacter::GetAll().Count(std::mem_fn(&PlayerCharacter::IsMoving));
        });
    });

    constexpr engine::Key kWays[] = {engine::Key::W, engine::Key::D, engine::Key::S,
                                     engine::Key::A};
    for (auto _ : state) {
        for (int leg = 0; leg < kLegs; ++leg) {
            for (int i = 0; i < kPlayers; ++i) players[i].KeyDown(kWays[(leg + i) % 4]);
            game.Run(kLegSeconds);
            for (int i = 0; i < kPlayers; ++i) players[i].KeyUp(kWays[(leg + i) % 4]);
        }
    }

    std::ranges::sort(frames_ms);
    state.counters["host_frame_ms"] = frames_ms[frames_ms.size() / 2];
    state.counters["host_frame_p99_ms"] = frames_ms[frames_ms.size() * 99 / 100];
    state.counters["host_players_moving"] = moving / static_cast<double>(frames_ms.size());
    state.counters["host_creatures"] = creatures;
    state.counters["host_creatures_awake"] = host([] { return Character::GetAllActive().Count(); });
}
BENCHMARK(HostFrame)->Name("host_frame")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace Thistlewake
