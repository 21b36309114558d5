#include <benchmark/benchmark.h>

#include <string_view>

#include "relay_swarm.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]).starts_with(services::kSwarmArgument)) {
        return services::RunSwarmProcess(argv[1]);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
