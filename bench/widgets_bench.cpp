#include <benchmark/benchmark.h>

#include "engine/assets/object_template.h"
#include "engine/scene/scene.h"
#include "engine/sdl/offscreen.h"
#include "engine/widgets/drawing/paint_widgets.h"
#include "support/device.h"

namespace engine {
namespace {

enum class Shown { Nothing, Hud, HudAndWindow };

/// The showcase; its row of slots stands in for an inventory bar when the window is closed.
void ShowInterface(Shown shown) {
    if (shown == Shown::Nothing) return;
    SceneObject& root = Instantiate(Load<ObjectTemplate>("templates/ui/showcase"));
    if (shown == Shown::HudAndWindow) return;
    root.FindChild("Slots")->SetParent(&root, false);
    root.FindChild("Window")->SetActive(false);
}

/// Frames without a camera: what exceeds the empty one is the cost of the interface.
void DrawWidgets(benchmark::State& state, Shown shown) {
    test::Devices devices;
    devices.Add();
    ShowInterface(shown);
    Offscreen screen;
    screen.Draw();  // compiles the shader and bakes the atlas
    for (auto _ : state) screen.Draw();
}

/// Layout and triangles alone, without the graphics driver.
void PaintShowcase(benchmark::State& state) {
    test::Devices devices;
    devices.Add();
    ShowInterface(Shown::HudAndWindow);
    Atlas atlas;
    WidgetMesh mesh;
    PaintWidgets(atlas, mesh);
    for (auto _ : state) PaintWidgets(atlas, mesh);
    state.counters["widgets_triangles"] = static_cast<double>(mesh.indices.size() / 3);
}

void OnAllThreads(benchmark::internal::Benchmark* bench) {
    bench->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(DrawWidgets, none, Shown::Nothing)->Name("widgets_none")->Apply(OnAllThreads);
BENCHMARK_CAPTURE(DrawWidgets, hud, Shown::Hud)->Name("widgets_hud")->Apply(OnAllThreads);
BENCHMARK_CAPTURE(DrawWidgets, window, Shown::HudAndWindow)
    ->Name("widgets_window")
    ->Apply(OnAllThreads);
BENCHMARK(PaintShowcase)->Name("widgets_paint")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine
