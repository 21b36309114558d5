#include <benchmark/benchmark.h>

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
void ScatterObstacles(int count, float widest) {
    Random random(7);
    for (int i = 0; i < count; ++i) {
        SceneObject& object = NewObject("obstacle");
        object.is_static = true;
        const float width = random.Range(widest / 4, widest);
        object.SetLocalTransform({RandomSpot(random) + Vec3::Up(),
                                  Quat::Yaw(random.Range(0.f, 360.f)),
                                  {width, 2, width}});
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
    void OnPhysicsStep() override {
        auto& body = Require<RigidBody>();
        body.MoveRotation(Quat::Yaw(30 * kPhysicsStep) * Rotation());
        body.SetVelocity((Object().Forward() * 3).WithY(body.Velocity().y));
    }
};

Runtime& AddBusyScene(test::Devices& devices, int idle_objects) {
    Runtime& runtime = devices.Add().GetRuntime();
    test::AddFloor(kMapSide + 50);
    Random random(3);
    for (int i = 0; i < 1000; ++i) NewObject("spinner").Add<Spinner>();
    for (int i = 0; i < 200; ++i) {
        RigidBody& body = test::AddWalker(RandomSpot(random));
        body.interpolate = true;
        body.Object().Add<Wanderer>();
    }
    ScatterObstacles(idle_objects, 0.8f);
    return runtime;
}

double CpuSecondsOfFrames(Runtime& runtime, int frames) {
    const std::clock_t start = std::clock();
    for (int i = 0; i < frames; ++i) runtime.Frame(1.0 / 60);
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// The idle objects stand among the bodies, so the ratio includes bumping into them.
void SceneIdle(benchmark::State& state) {
    constexpr int kFrames = 60;
    test::Devices devices;
    Runtime& bare = AddBusyScene(devices, 0);
    Runtime& crowded = AddBusyScene(devices, 50'000);
    devices.Step(kFrames);

    double bare_seconds = 0;
    double crowded_seconds = 0;
    for (auto _ : state) {
        bare_seconds += CpuSecondsOfFrames(bare, kFrames);
        crowded_seconds += CpuSecondsOfFrames(crowded, kFrames);
    }
    state.counters["scene_idle_ratio"] = crowded_seconds / bare_seconds;
    state.counters["frame_ms"] = {crowded_seconds * 1000 / kFrames,
                                  benchmark::Counter::kAvgIterations};
}
BENCHMARK(SceneIdle)->Name("scene_idle")->Unit(benchmark::kMillisecond);

void NavBuild(benchmark::State& state) {
    test::Devices devices;
    devices.Add();
    test::AddFloor(kMapSide);
    ScatterObstacles(3000, 3);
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
