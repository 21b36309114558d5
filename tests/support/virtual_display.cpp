/*
 * Runs a private X server for the real game, drives its pointer and keyboard through xdotool, and
 * reads the screen back from the file in which the server keeps its picture. The constructor has
 * to learn the display number first, since the game and each xdotool call get it through their
 * environment. One polling helper serves both the wait for the server and the wait for a certain
 * picture.
 */
#include "support/virtual_display.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/os/files.h"

namespace test {

using namespace engine;

namespace {

constexpr double kPatienceSeconds = 60;
constexpr const char* kRunFromPath = "/usr/bin/env";

// Asks `done` before it looks at the clock, so `done` runs at least once even when `seconds` is
// zero.
bool PollUntil(FunctionRef<bool()> done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

/// The server picks a free display, says which, and keeps its picture in a file.
ProcessOptions ServerOptions(const std::string& folder) {
    const std::string screen = Format("{}x{}x24", VirtualDisplay::kWidth, VirtualDisplay::kHeight);
    // `-displayfd 1` writes the chosen number to standard output, which is why the output is
    // captured. Without `-noreset` the server would start afresh whenever its last client left,
    // and each xdotool call is such a brief client.
    return {.arguments = {"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-noreset", "-nocursor",
                          "-screen", "0", screen, "-fbdir", folder},
            .environment = {},
            .capture_output = true};
}

}  // namespace

bool LookAlike(const Bitmap& a, const Bitmap& b, Rect area) {
    constexpr int kTolerance = 24;
    for (int y = FloorToInt(area.min.y); y < area.max.y; ++y) {
        for (int x = FloorToInt(area.min.x); x < area.max.x; ++x) {
            // The area counts from the bottom and the rows from the top: in a picture 720 high, y
            // = 0 reads row 719.
            const Rgba8 p = a.At(x, a.height - 1 - y), q = b.At(x, b.height - 1 - y);
            // The three differences are added up: 8 in each channel gives 24 and passes, 9 in each
            // gives 27 and fails.
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > kTolerance) {
                return false;
            }
        }
    }
    return true;
}

// `folder` is declared ahead of `server`, so it exists when its path is needed here and outlives
// the process.
VirtualDisplay::VirtualDisplay() : server(kRunFromPath, ServerOptions(folder.Path())) {
    const auto has_answered = [&] {
        for (const std::string& number : server.ReadOutputLines()) {
            display_variable = "DISPLAY=:" + number;
        }
        // An exit ends the wait too, so a server that cannot start fails at once and not after a
        // minute.
        return !display_variable.empty() || server.HasExited();
    };
    PollUntil(has_answered, kPatienceSeconds);
    if (display_variable.empty()) throw std::runtime_error("Xvfb did not start");
}

std::unique_ptr<Process> VirtualDisplay::StartGame(std::vector<std::string> arguments) const {
    return std::make_unique<Process>(
        ProgramPath("thistlewake"),
        ProcessOptions{.arguments = std::move(arguments),
                       .environment = {display_variable, "SDL_VIDEODRIVER=x11",
                                       "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + DataHome()},
                       .capture_output = true});
}

void VirtualDisplay::Click(Vec2 at) const {
    // X counts from the top: a point at y = 700 is clicked at 20.
    Run({"mousemove", std::to_string(FloorToInt(at.x)), std::to_string(FloorToInt(kHeight - at.y)),
         "click", "1"});
}

void VirtualDisplay::Type(std::string_view text) const {
    // The `--` ends the options, so a text that begins with a dash is still typed.
    Run({"type", "--", std::string(text)});
}

void VirtualDisplay::Press(std::string_view key) const {
    Run({"key", std::string(key)});
}

void VirtualDisplay::Run(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "xdotool");
    Process tool(kRunFromPath, {.arguments = arguments, .environment = {display_variable}});
    if (!tool.Wait(kPatienceSeconds) || tool.ExitCode() != 0) {
        throw std::runtime_error(Format("xdotool {} failed", arguments.at(1)));
    }
}

Bitmap VirtualDisplay::Capture() const {
    // The file ends in the pixels, top row first, each as blue, green, red and a spare byte.
    const auto file = ReadFile(folder / "Xvfb_screen0").value();
    Bitmap picture(kWidth, kHeight);
    // Counting back from the end skips the file's header, however long it is. The pixels take 1280
    // * 720 * 4 = 3686400 bytes.
    size_t at = file.size() - picture.pixels.size() * 4;
    const auto byte = [&](size_t index) { return static_cast<std::uint8_t>(file.at(index)); };
    for (Rgba8& pixel : picture.pixels) {
        pixel = {byte(at + 2), byte(at + 1), byte(at), 255};
        at += 4;
    }
    return picture;
}

bool VirtualDisplay::WatchUntil(FunctionRef<bool(const Bitmap&)> done, double seconds) const {
    // Each round reads the file anew, so `done` gets a fresh picture.
    return PollUntil([&] { return done(Capture()); }, seconds);
}

}  // namespace test
