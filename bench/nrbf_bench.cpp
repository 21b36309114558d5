#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/nrbf/nrbf.h"
#include "support/saves.h"

namespace Thistlewake {
namespace {

constexpr int kRecords = 50'000;

/// Reports the mean wall time of `work` as `counter`, with the freeing of what it returns.
void Measure(benchmark::State& state, const char* counter, auto work) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(work());
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    state.counters[counter] = {spent.count(), benchmark::Counter::kAvgIterations};
}

void nrbf_encode(benchmark::State& state) {
    const auto world = MakeLargeWorld(kRecords);
    state.counters["nrbf_megabytes"] = engine::nrbf::Encode(*world).size() / 1e6;
    Measure(state, "nrbf_encode_ms", [&] { return engine::nrbf::Encode(*world); });
}
BENCHMARK(nrbf_encode)->Unit(benchmark::kMillisecond);

void nrbf_decode(benchmark::State& state) {
    const auto bytes = engine::nrbf::Encode(*MakeLargeWorld(kRecords));
    if (!engine::nrbf::Decode<SaveData>(bytes).record) return state.SkipWithError("not decoded");
    Measure(state, "nrbf_decode_ms", [&] { return engine::nrbf::Decode<SaveData>(bytes).record; });
}
BENCHMARK(nrbf_decode)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Thistlewake
