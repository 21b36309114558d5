#include <benchmark/benchmark.h>

#include "engine/graphics/camera.h"
#include "engine/graphics/model_renderer.h"
#include "engine/scene/scene.h"
#include "engine/sdl/mesh_pass.h"
#include "engine/sdl/offscreen.h"
#include "support/device.h"

namespace engine {
namespace {

constexpr int kObjects = 10'000;
constexpr float kSide = 400;
constexpr Vec3 kFollowOffset{0, 10, -10};
constexpr float kRunSpeed = 6;

/// Half trees, half undergrowth, on a meadow under a sun.
void PlantForest(test::Device& device) {
    device.WriteAsset("scenes/Forest", R"({"children": {
        "Sun": {"rotation": [52, 55, 0], "components": {"Light": {"type": "Directional"}}},
        "Camera": {"rotation": [45, 0, 0], "components": {"Camera": {}}},
        "Ground": {"components": {"ModelRenderer": {"material": "materials/meadow",
            "model": {"parts": [{"box": [400, 1, 400], "anchor": "top"}]}}}}}})");
    Scene::Current().LoadNow("Forest");

    const std::vector<std::string> kinds{"pine", "pine", "oak",  "birch", "apple_tree",
                                         "rock", "bush", "fern", "stump", "berry_bush"};
    Random random(1);
    for (int i = 0; i < kObjects; ++i) {
        const Model& model = Load<Model>("models/nature/" + random.Pick(kinds));
        SceneObject& object = NewObject("Scenery");
        object.SetPosition(Vec3{random.Value() - 0.5f, 0, random.Value() - 0.5f} * kSide);
        object.SetRotation(Quat::Yaw(random.Range(0.f, 360.f)));
        object.Add<ModelRenderer>([&](ModelRenderer& renderer) { renderer.model = &model; });
    }
}

/// Whole frames at 1280 by 720 with shadows, while the camera follows a run through the forest.
void RenderForest(benchmark::State& state) {
    test::Devices devices;
    PlantForest(devices.Add());
    SceneObject& camera = Camera::Main()->Object();
    Offscreen screen;
    const auto frame = [&] {
        const auto run = static_cast<float>(devices.Now()) * kRunSpeed;
        camera.SetPosition(Quat::Yaw(run) * Vec3{60, 0, 0} + kFollowOffset);
        devices.Step();
        screen.Draw();
    };
    frame();  // compiles the shaders and paints the ground

    double triangles = 0;
    for (auto _ : state) {
        frame();
        triangles += screen.Counts().triangles;
    }
    state.counters["render_fps"] = {1, benchmark::Counter::kIsIterationInvariantRate};
    state.counters["triangles"] = {triangles, benchmark::Counter::kAvgIterations};
}
BENCHMARK(RenderForest)
    ->Name("render_forest")
    ->Iterations(300)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine
