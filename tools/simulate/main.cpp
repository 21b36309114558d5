/*
 * Runs the bot simulation once per seed in a range, prints a result for each and a final tally,
 * and turns the outcome into an exit status: 0 for no failures, 1 for at least one failed seed, 2
 * for an exception.
 */
#include <cstdio>
#include <ctime>

#include "engine/os/command_line.h"
#include "support/simulation/simulation.h"

namespace {

constexpr const char* kHelp = R"(Usage: thistlewake-simulate [-seed=1] [-last=SEED] [-minutes=30]

A host and seven guests, all bots, play the shipped game over a weak link, once for each seed from
-seed to -last. A run fails when the peers disagree, an item is doubled or lost, an error is logged,
or the bots never get something done. The same seed and minutes replay the same run; set
THISTLEWAKE_TEST_LOG to see the devices' logs.
)";

// Fits in a 32-bit int, with room for the final ++seed and for the count last - first + 1.
constexpr long long kLargest = 1'000'000'000;
constexpr size_t kMostFaultsShown = 20;

bool Simulate(int seed, int minutes) {
    const std::clock_t start = std::clock();
    test::Simulation simulation(seed);
    test::Simulation::Faults faults = simulation.Run(minutes);
    // Idleness is looked for only when the run itself gave no faults, so it never hides or adds to
    // them.
    if (faults.empty()) faults = simulation.FindIdleness();

    fmt::print("seed {}: {} after {:.0f} s ({} s of CPU): {}\n", seed,
               faults.empty() ? "passed" : "FAILED", simulation.game.Now(),
               (std::clock() - start) / CLOCKS_PER_SEC, simulation.Summary());
    for (size_t i = 0; i < std::min(faults.size(), kMostFaultsShown); ++i) {
        fmt::print("    {}\n", faults[i]);
    }
    // Piped output is usually block-buffered; flushing shows each seed's result before the next,
    // possibly long, run starts.
    std::fflush(stdout);
    return faults.empty();
}

}  // namespace

int main(int argc, char** argv) try {
    const engine::CommandLine command_line({argv + 1, argv + argc});
    if (command_line.HasFlag("help")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    const int first = command_line.Number("seed", 1, kLargest).value_or(1);
    // Without -last, only one seed runs: -seed=5 gives 5 to 5.
    const int last = command_line.Number("last", first, kLargest).value_or(first);
    const int minutes = command_line.Number("minutes", 1, 24 * 60).value_or(30);

    int failures = 0;
    for (int seed = first; seed <= last; ++seed) failures += !Simulate(seed, minutes);
    fmt::print("{} of {} seeds failed\n", failures, last - first + 1);
    // Yields 1 however many seeds failed; a raw count of 256 would wrap to 0 where statuses keep
    // eight bits.
    return failures > 0;
} catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 2;
}
