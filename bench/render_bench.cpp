#include <benchmark/benchmark.h>

#include "engine/sdl/mesh_pass.h"
#include "engine/sdl/offscreen.h"
#include "support/hud.h"
#include "support/wilds.h"
#include "world/effects/transparent_behind_fx.h"

namespace Thistlewake {
namespace {

using engine::Key;
using engine::Vec3;

constexpr int kSeed = 7;
/// About what the camera sees.
constexpr float kViewRadius = 14;
constexpr int kFramesPerLeg = 45;

/// The tree with the most others around it.
Vec3 FindDensestForest() {
    const auto& trees = TransparentBehindFX::GetAll();
    Vec3 densest;
    int most = 0;
    for (const TransparentBehindFX& tree : trees) {
        const int count = trees.CountInRange(tree.Position(), kViewRadius);
        if (count <= most) continue;
        most = count;
        densest = tree.Position();
    }
    return densest;
}

/// Whole frames of the hosted game at 1280 by 720, with shadows and the HUD, while the player
/// runs round a square in the densest forest.
void RenderForest(benchmark::State& state) {
    test::Game game;
    test::HudUser user(game, test::HostWilds(game, kSeed));
    user.Carry({{"axe"}, {"wood", 12}, {"stick", 7}, {"flint", 3}, {"berries", 5}, {"torch"}});
    user.player.PlaceAt(test::FindFreeSpot(FindDensestForest() + Vec3{-2, 0, -4}));
    game.Run(2);
    engine::Offscreen screen;
    screen.Draw();  // compiles the shaders and paints the ground

    const Key legs[] = {Key::W, Key::D, Key::S, Key::A};
    double triangles = 0;
    int frame = 0;
    for (auto _ : state) {
        // Each of the three runs one frame.
        const Key key = legs[frame / kFramesPerLeg % std::size(legs)];
        switch (frame++ % kFramesPerLeg) {
            case 0: user.KeyDown(key); break;
            case kFramesPerLeg - 1: user.KeyUp(key); break;
            default: game.Step();
        }
        screen.Draw();
        triangles += screen.Counts().triangles;
    }
    state.counters["render_fps"] = {1, benchmark::Counter::kIsIterationInvariantRate};
    state.counters["triangles"] = {triangles, benchmark::Counter::kAvgIterations};
}
BENCHMARK(RenderForest)
    ->Name("render_forest")
    ->Iterations(8 * kFramesPerLeg)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Thistlewake
