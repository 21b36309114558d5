#pragma once

#include <chrono>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/os/command_line.h"
#include "engine/scene/runtime.h"

// The frame that every program's main() stands in.
namespace engine {

struct ProgramInfo {
    struct Option {
        std::string_view syntax;  ///< "-port=N"
        std::string_view meaning;
    };

    /// Names the data folder.
    std::string_view application;
    std::string_view name;
    std::string_view summary;
    std::vector<Option> options;
};

/// Answers "-help", catches the stop signals, and runs `body` with a current runtime that has the
/// user's data folder, the installed assets and a fresh seed. Gives the exit code: that of `body`,
/// or 1 after one clear line when an exception leaves it.
int RunProgram(const ProgramInfo& info, int argc, char** argv,
               const std::function<int(Runtime&, const CommandLine&)>& body);

/// How many frames a second the current runtime's `FrameLoop` aims for: 60 unless set, and as
/// many as it can for 0.
void SetTargetFrameRate(int frames_per_second);

/// Runs a runtime on the wall clock until it quits or a stop signal arrives. A program with more
/// to do in a frame writes the loop of `Run` itself.
class FrameLoop {
public:
    explicit FrameLoop(Runtime& runtime) : runtime(runtime) {}

    void Run() {
        while (WaitForFrame()) RunFrame();
    }

    /// Sleeps until the next frame is due. False, with `onQuit` raised, when it is time to stop.
    bool WaitForFrame();
    void RunFrame();

private:
    using WallClock = std::chrono::steady_clock;

    Runtime& runtime;
    WallClock::time_point last_frame = WallClock::now();
    WallClock::time_point next_frame = last_frame;
};

}  // namespace engine
