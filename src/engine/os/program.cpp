/*
 * Wraps a program's body in its setup and error report, and paces its frames. `RunProgram` builds
 * the runtime, makes it current and calls the body, which can drive it with a `FrameLoop`. The
 * loop alternates between waiting, where stop signals turn into a quit, and running a frame with
 * the time that really passed.
 */
#include "engine/os/program.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "engine/os/files.h"
#include "engine/os/folders.h"
#include "engine/os/secrets.h"
#include "engine/os/stop_signals.h"

namespace engine {
namespace {

struct FramePacing {
    int frames_per_second = 60;
};

void PrintHelp(const ProgramInfo& info) {
    std::vector<ProgramInfo::Option> options = info.options;
    options.push_back({"-help", "show this text"});
    size_t width = 0;
    for (const auto& option : options) width = std::max(width, option.syntax.size());

    fmt::print("Usage: {} [options]\n{}\n\n", info.name, info.summary);
    for (const auto& option : options) {
        // The inner braces take `width`, so the meanings line up in one column.
        fmt::print("  {:{}}  {}\n", option.syntax, width, option.meaning);
    }
    fmt::print("\nData is kept in {}\n", UserDataFolder(info.application));
}

RuntimeOptions OptionsFor(const ProgramInfo& info, const CommandLine& command_line) {
    RuntimeOptions options;
    options.data_folder = UserDataFolder(info.application);
    options.asset_folders = {FindAssetFolder()};
    options.seed = SecretNumber();
    options.arguments = command_line.Arguments();
    CreateFolder(options.data_folder);
    return options;
}

}  // namespace

int RunProgram(const ProgramInfo& info, int argc, char** argv,
               const std::function<int(Runtime&, const CommandLine&)>& body) {
    try {
        // The minimum skips the program's name, yet stays within bounds when `argc` is 0.
        const CommandLine command_line({argv + std::min(argc, 1), argv + argc});
        if (command_line.HasFlag("help") || command_line.HasFlag("h")) {
            PrintHelp(info);
            return EXIT_SUCCESS;
        }
        // Comes before the runtime is built, so a signal during startup is remembered until the
        // first `WaitForFrame`.
        CatchStopSignals();
        Runtime runtime(OptionsFor(info, command_line));
        const Runtime::Scope scope(runtime);
        return body(runtime, command_line);
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}: {}\n", info.name, error.what());
        return EXIT_FAILURE;
    }
}

void SetTargetFrameRate(int frames_per_second) {
    Local<FramePacing>().frames_per_second = frames_per_second;
}

bool FrameLoop::WaitForFrame() {
    std::this_thread::sleep_until(next_frame);
    // At 0 or less `next_frame` stays in the past and the sleep returns at once.
    if (const int rate = runtime.Slot<FramePacing>().frames_per_second; rate > 0) {
        // Keeps the beat, but does not hurry to make up for a long frame.
        const auto period = WallClock::duration(std::chrono::seconds(1)) / rate;
        // At 50 frames a second, a frame due at 100 ms makes the next due at 120 ms. If it is
        // already 150 ms, that becomes 150 and the missed beats are dropped.
        next_frame = std::max(next_frame + period, WallClock::now());
    }
    if (StopSignalReceived()) runtime.Quit();
    return !runtime.IsQuitting();
}

void FrameLoop::RunFrame() {
    const WallClock::time_point now = WallClock::now();
    // Measured from start to start, so it includes the sleep.
    const std::chrono::duration<double> elapsed = now - last_frame;
    last_frame = now;
    runtime.Frame(elapsed.count());
}

}  // namespace engine
