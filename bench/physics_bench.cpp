#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "engine/navigation/nav_mesh_surface.h"
#include "engine/scene/scene.h"
#include "support/colliders.h"
#include "support/device.h"

namespace engine {
namespace {

constexpr float kMapSide = 400;

Vec3 RandomSpot(Random& random) {
    return {random.Range(-0.48f, 0.48f) * kMapSide, 0, random.Range(-0.48f, 0.48f) * kMapSide};
}

/// Boxes and capsules in turn, each at most `widest` metres across.
void ScatterObstacles(int count, float widest, FunctionRef<bool(Vec3)> is_free) {
    Random random(7);
    for (int i = 0; i < count; ++i) {
        Vec3 spot = RandomSpot(random);
        while (!is_free(spot)) spot = RandomSpot(random);
        SceneObject& object = NewObject("obstacle");
        object.is_static = true;
        const float width = random.Range(widest / 4, widest);
        object.SetLocalTransform(
            {spot + Vec3::Up(), Quat::Yaw(random.Range(0.f, 360.f)), {width, 2, width}});
        if (i % 2) {
            object.Add<BoxCollider>();
        } else {
            object.Add<CapsuleCollider>();
        }
    }
}

class Spinner : public Component {
    void OnFrame() override { Object().SetRotation(Quat::Yaw(90 * FrameTime()) * Rotation()); }
};

/// Walks in wide circles.
class Wanderer : public Component {
public:
    static constexpr float kSpeed = 3;
    static constexpr float kTurnRate = 30;
    static constexpr float kRadius = kSpeed / (kTurnRate * kDegToRad);

private:
    void OnPhysicsStep() override {
        auto& body = Require<RigidBody>();
        body.MoveRotation(Quat::Yaw(kTurnRate * kPhysicsStep) * Rotation());
        body.SetVelocity((Object().Forward() * kSpeed).WithY(body.Velocity().y));
    }
};

Runtime& AddBusyScene(test::Devices& devices, int idle_objects, float lane_width) {
    Runtime& runtime = devices.Add().GetRuntime();
    test::AddFloor(kMapSide + 50);
    Random random(3);
    for (int i = 0; i < 1000; ++i) NewObject("spinner").Add<Spinner>();
    std::vector<Vec3> hubs;
    for (int i = 0; i < 200; ++i) {
        RigidBody& body = test::AddWalker(RandomSpot(random));
        body.interpolate = true;
        body.Object().Add<Wanderer>();
        hubs.push_back(body.Position() + Vec3::Right() * Wanderer::kRadius);
    }
    ScatterObstacles(idle_objects, 0.8f, [&](Vec3 spot) {
        return std::ranges::none_of(hubs, [&](Vec3 hub) {
            return std::abs(Distance(spot, hub) - Wanderer::kRadius) < lane_width / 2;
        });
    });
    return runtime;
}

double FrameCpuMs(Runtime& runtime, int frames) {
    const std::clock_t start = std::clock();
    for (int i = 0; i < frames; ++i) runtime.Frame(1.0 / 60);
    return static_cast<double>(std::clock() - start) * 1000 / CLOCKS_PER_SEC / frames;
}

// The idle objects stand all around the bodies but leave them a lane, so that both scenes make the
// same moves. The thicket has no lanes: its bodies scrape along obstacles most of the time.
void SceneIdle(benchmark::State& state) {
    constexpr int kFrames = 60;
    test::Devices devices;
    Runtime& bare = AddBusyScene(devices, 0, 0);
    Runtime& idle = AddBusyScene(devices, 50'000, 2.2f);
    Runtime& thicket = AddBusyScene(devices, 50'000, 0);
    devices.Step(kFrames);

    double bare_ms = 0;
    double idle_ms = 0;
    double thicket_ms = 0;
    for (auto _ : state) {
        bare_ms += FrameCpuMs(bare, kFrames);
        idle_ms += FrameCpuMs(idle, kFrames);
        thicket_ms += FrameCpuMs(thicket, kFrames);
    }
    state.counters["scene_idle_ratio"] = idle_ms / bare_ms;
    state.counters["scene_bare_frame_ms"] = {bare_ms, benchmark::Counter::kAvgIterations};
    state.counters["scene_thicket_frame_ms"] = {thicket_ms, benchmark::Counter::kAvgIterations};
}
BENCHMARK(SceneIdle)->Name("scene_idle")->Unit(benchmark::kMillisecond);

void NavBuild(benchmark::State& state) {
    test::Devices devices;
    devices.Add();
    test::AddFloor(kMapSide);
    ScatterObstacles(3000, 3, [](Vec3) { return true; });
    auto& surface = NewObject("NavMesh").Add<NavMeshSurface>();

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) surface.Build();
    const std::chrono::duration<double, std::milli> taken =
        std::chrono::steady_clock::now() - start;
    state.counters["nav_build_ms"] = {taken.count(), benchmark::Counter::kAvgIterations};

    if (!FindPath({-195, 0, -195}, {195, 0, 195}).IsComplete()) {
        state.SkipWithError("the mesh has no way across the map");
    }
}
BENCHMARK(NavBuild)
    ->Name("nav_build")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace engine
