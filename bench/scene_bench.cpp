/*
 * Times how long it takes to create 10,000 copies of an object with a box collider and six
 * scripted components. Each iteration brings up fresh devices, stores and loads the template, then
 * runs its own clock over the copying and two steps. The counter reports that clock, while the
 * benchmark's own time also includes the setup.
 */
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/assets/object_template.h"
#include "engine/scene/scene.h"
#include "support/device.h"

namespace engine {
namespace {

/// As heavy as a typical component of the game: a few fields, a live list and a subscription.
class Fitting : public Component {
public:
    std::string label;
    float range = 1;
    std::vector<int> levels;
    Ref<Fitting> partner;
    Event<> onUse;

    void Describe(Fields& fields) override {
        fields("label", label);
        fields("range", range);
        fields("levels", levels);
        fields("partner", partner);
    }

private:
    void OnCreate() override {
        Live<Fitting>().Add(*this);
        // The partner is dereferenced here, so the reference must be resolved before OnCreate
        // runs.
        partner->onUse.Subscribe(*this, [this] { range += 1; });
    }
};
REGISTER_TYPE(Fitting);

void SceneInstantiate(benchmark::State& state) {
    constexpr int kCopies = 10'000;
    std::string components = R"("BoxCollider": {})";
    for (int i = 0; i < 6; ++i) {
        // The leading comma joins each entry to the one before it, and the number keeps the keys
        // distinct, from Fitting#0 to Fitting#5.
        components += Format(
            R"(, "Fitting#{}": {{"label": "oak", "range": 2, "levels": [1, 2], "partner": "."}})",
            i);
    }

    double seconds = 0;
    for (auto _ : state) {
        test::Devices devices;
        devices.Add().WriteAsset("thing", Format(R"({{"components": {{{}}}}})", components));
        const auto& thing = Load<ObjectTemplate>("thing");

        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCopies; ++i) Instantiate(thing, Rng().InCircle(200));
        devices.Step(2);  // includes whatever the copies put off to their first frame and step
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The sum covers the whole run and the flag divides it by the iterations: 0.6 seconds over 3
    // iterations reads as 200.
    state.counters["scene_instantiate_ms"] = {seconds * 1000, benchmark::Counter::kAvgIterations};
}
BENCHMARK(SceneInstantiate)->Name("scene_instantiate")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine
