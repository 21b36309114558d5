/*
 * Measures how long world generation takes and how that time grows with the size of the world. One
 * hosted game serves the whole run, and each iteration builds the same seed twice, first at the
 * generator's initial size and then enlarged. The counters come from clocks around generation
 * alone.
 */
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/graphics/model_renderer.h"
#include "engine/scene/scene.h"
#include "support/wilds.h"

namespace Thistlewake::WorldGen {
namespace {

// Both the fixed iteration count and the divisor of the averages, which must agree.
constexpr int kWorlds = 5;

/// Zones, floors, objects, uids and the navigation mesh, in an emptied scene.
double MillisecondsToBuild(test::Game& game, int seed, float map_size, float nb_zones) {
    WorldGenerator& generator = *WorldGenerator::Get();
    generator.ClearWorld();
    // Lets a frame pass after the clearing, before the clock starts, so its cost is not counted.
    game.Step();
    generator.map_size = map_size;
    generator.nb_zones = nb_zones;

    const auto start = std::chrono::steady_clock::now();
    generator.GenerateRandomWorld(seed);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

/// The shipped world, and one of four times its area and zones, for a few seeds each.
void BuildWorlds(benchmark::State& state) {
    test::Game game;
    test::HostWilds(game, 1);
    // Read before the first build, because each build overwrites these fields on the shared
    // generator.
    const float map_size = WorldGenerator::Get()->map_size;
    const float nb_zones = WorldGenerator::Get()->nb_zones;

    double shipped_ms = 0, fourfold_ms = 0, objects = 0;
    int seed = 0;
    for (auto _ : state) {
        shipped_ms += MillisecondsToBuild(game, ++seed, map_size, nb_zones);
        const engine::SceneObject& world = *engine::Scene::Current().FindObject("World");
        // Counts model renderers, and must come before the larger build, which clears this world.
        objects += world.FindAllInChildren<engine::ModelRenderer>().size();
        // Doubling the side gives four times the area, so four times the zones keeps their
        // density.
        fourfold_ms += MillisecondsToBuild(game, seed, 2 * map_size, 4 * nb_zones);
    }
    state.counters["worldgen_build_ms"] = shipped_ms / kWorlds;
    // A ratio of totals: 4 means time grows in step with area, and more means it grows faster.
    state.counters["worldgen_growth_ratio"] = fourfold_ms / shipped_ms;
    state.counters["worldgen_objects"] = objects / kWorlds;
}
BENCHMARK(BuildWorlds)
    ->Name("worldgen_build")
    ->Iterations(kWorlds)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Thistlewake::WorldGen
