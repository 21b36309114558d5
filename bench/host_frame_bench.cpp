#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <numeric>

#include "engine/os/files.h"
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
constexpr int kWorldsCompared = 3;

struct Roaming {
    std::vector<double> frames_ms;  ///< Sorted.
    double players_moving = 0;
    int creatures = 0;
    int creatures_awake = 0;
};

/// Times the host's frames, without drawing, while eight players roam far from each other.
Roaming Roam(test::Game& game, int seed) {
    test::Device& host = test::HostWilds(game, seed);
    std::deque<test::Player> players{{game, host}};
    while (players.size() < kPlayers) players.emplace_back(game, game.Join());
    for (int i = 0; i < kPlayers; ++i) {
        const auto spot = engine::Quat::Yaw(360.f * i / kPlayers) * engine::Vec3{0, 0, kRingRadius};
        players[i].PlaceAt(host([&] { return test::FindFreeSpot(spot); }));
    }
    const int creatures = host([] { return Character::GetAll().Count(); });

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
    for (int leg = 0; leg < kLegs; ++leg) {
        for (int i = 0; i < kPlayers; ++i) players[i].KeyDown(kWays[(leg + i) % 4]);
        game.Run(kLegSeconds);
        for (int i = 0; i < kPlayers; ++i) players[i].KeyUp(kWays[(leg + i) % 4]);
    }

    std::ranges::sort(frames_ms);
    return {frames_ms, moving / static_cast<double>(frames_ms.size()), creatures,
            host([] { return Character::GetAllActive().Count(); })};
}

void HostFrame(benchmark::State& state) {
    test::Game game;
    Roaming run;
    for (auto _ : state) run = Roam(game, 1);
    if (run.creatures < kLeastCreatures) return state.SkipWithError("too few creatures");

    state.counters["host_frame_ms"] = run.frames_ms[run.frames_ms.size() / 2];
    state.counters["host_frame_p99_ms"] = run.frames_ms[run.frames_ms.size() * 99 / 100];
    state.counters["host_players_moving"] = run.players_moving;
    state.counters["host_creatures"] = run.creatures;
    state.counters["host_creatures_awake"] = run.creatures_awake;
}
BENCHMARK(HostFrame)->Name("host_frame")->Iterations(1)->Unit(benchmark::kSecond);

/// The shipped Wilds with twice the side and four times the zones.
std::string FourfoldWilds() {
    const auto bytes = engine::ReadFile(test::SourcePath("assets/scenes/Wilds.json")).value();
    std::string scene(bytes.begin(), bytes.end());
    for (const auto& [key, factor] : {std::pair{"\"map_size\": ", 2}, {"\"nb_zones\": ", 4}}) {
        const size_t at = scene.find(key) + std::strlen(key);
        size_t digits = 0;
        const int value = std::stoi(scene.substr(at), &digits);
        scene.replace(at, digits, std::to_string(value * factor));
    }
    return scene;
}

/// By the mean, since what walks the whole world does so only every so many frames. Over several
/// worlds, since the players meet other creatures in each.
void HostGrowth(benchmark::State& state) {
    double total_ms[2] = {}, creatures[2] = {};
    int seed = 0;
    for (auto _ : state) {
        ++seed;
        for (const bool fourfold : {false, true}) {
            test::Game game;
            if (fourfold) game.WriteAsset("scenes/Wilds", FourfoldWilds());
            const Roaming run = Roam(game, seed);
            total_ms[fourfold] += std::reduce(run.frames_ms.begin(), run.frames_ms.end());
            creatures[fourfold] += run.creatures;
        }
    }
    state.counters["host_growth_ratio"] = total_ms[1] / total_ms[0];
    state.counters["host_growth_of_creatures"] = creatures[1] / creatures[0];
}
BENCHMARK(HostGrowth)->Name("host_growth")->Iterations(kWorldsCompared)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace Thistlewake
