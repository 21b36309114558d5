/*
 * Runs several engine runtimes in one thread on a shared virtual clock, and collects what they
 * log. A group creates its devices, advances the time and gives every running, unfrozen device one
 * frame per step. At most one device is in use at a time: the group holds the scope that directs
 * plain engine calls to it, and that scope must end before its runtime does. A restart replaces
 * only the runtime, so the folder, the log and references to the device stay valid. The log may be
 * written from other threads and guards its lines with a mutex.
 */
#include "support/device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace test {
namespace {

namespace fs = std::filesystem;

constexpr double kFirstDate = 1'800'000'000;  // a morning in January 2027

fs::path ProgramFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

}  // namespace

// Climbs from the running program's folder to the nearest one that holds CMakePresets.json. The
// loop ends at the root, which has no relative part, and then throws.
std::string SourcePath(std::string_view relative) {
    for (fs::path up = ProgramFolder(); up.has_relative_path(); up = up.parent_path()) {
        if (fs::exists(up / "CMakePresets.json")) return up / relative;
    }
    throw std::runtime_error("the build folder must lie inside the checkout");
}

std::string ProgramPath(std::string_view name) {
    return ProgramFolder() / name;
}

TempFolder::TempFolder() : path(fs::temp_directory_path() / "thistlewake-XXXXXX") {
    // mkdtemp overwrites the six X's in place, so `path` holds the real name afterwards.
    if (!mkdtemp(path.data())) throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
    // The overload with an error code does not throw on a failed removal, which matters in a
    // destructor.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

void CapturedLog::Write(engine::LogLevel level, std::string_view line) {
    // Waits before taking `mutex`. A thread held with it locked would block the test's own calls
    // to Count or Contains.
    WaitIfHeld(line);
    const std::lock_guard lock(mutex);
    lines.push_back({std::string(line), level == engine::LogLevel::Error});
    if (std::getenv("THISTLEWAKE_TEST_LOG")) {
        std::fputs(engine::Format("[{}] {}\n", device_name, line).c_str(), stderr);
    }
}

// Counting has a side effect: matching lines are marked as expected, so an error that a test has
// looked for no longer fails it.
int CapturedLog::Count(std::string_view text) {
    const std::lock_guard lock(mutex);
    int count = 0;
    for (Line& line : lines) {
        if (line.text.find(text) == std::string::npos) continue;
        line.unexpected = false;
        ++count;
    }
    return count;
}

void CapturedLog::AllowErrors(std::string text) {
    const std::lock_guard lock(mutex);
    allowed.push_back(std::move(text));
}

std::vector<std::string> CapturedLog::UnexpectedErrors() const {
    const std::lock_guard lock(mutex);
    std::vector<std::string> errors;
    for (const Line& line : lines) {
        // Repeated errors are reported once per distinct text.
        if (IsUnexpected(line) && std::ranges::count(errors, line.text) == 0) {
            errors.push_back(line.text);
        }
    }
    return errors;
}

void CapturedLog::Clear() {
    const std::lock_guard lock(mutex);
    std::erase_if(lines, [this](const Line& line) { return !IsUnexpected(line); });
}

std::shared_ptr<void> CapturedLog::HoldOtherThreadsAt(std::string text) {
    {
        const std::lock_guard lock(hold_mutex);
        held_text = std::move(text);
        free_thread = std::this_thread::get_id();
    }
    // The pointer owns nothing; its deleter lifts the hold, so the log must outlive it. There is
    // one held text: a second call replaces the first, and whichever result goes first frees the
    // waiting threads.
    return {this, [](CapturedLog* log) {
                {
                    const std::lock_guard lock(log->hold_mutex);
                    log->held_text.reset();
                }
                log->hold_changed.notify_all();
            }};
}

bool CapturedLog::IsHoldingThread() {
    const std::lock_guard lock(hold_mutex);
    return held_threads > 0;
}

void CapturedLog::WaitIfHeld(std::string_view line) {
    std::unique_lock lock(hold_mutex);
    if (!held_text || std::this_thread::get_id() == free_thread ||
        line.find(*held_text) == std::string_view::npos) {
        return;
    }
    ++held_threads;
    // Waiting releases `hold_mutex`, so IsHoldingThread can see the raised count and the deleter
    // can clear the text.
    hold_changed.wait(lock, [this] { return !held_text; });
    --held_threads;
}

bool CapturedLog::IsUnexpected(const Line& line) const {
    return line.unexpected && std::ranges::none_of(allowed, [&](const std::string& text) {
               return line.text.find(text) != std::string::npos;
           });
}

Device::Device(Devices& group, std::string name, std::uint64_t seed,
               std::vector<std::string> arguments)
    : name(std::move(name)),
      log(std::make_shared<CapturedLog>(this->name)),
      group(group),
      seed(seed),
      arguments(std::move(arguments)) {
    fs::create_directory(DataFolder());
}

Device::~Device() {
    // Comes first so that errors logged while the runtime shuts down are still checked.
    SwitchOff();
    for (const std::string& error : log->UnexpectedErrors()) {
        ADD_FAILURE() << name << " logged an error: " << error;
    }
}

// The device must be on, since the scope is made from its runtime.
Device& Device::Use() {
    group.scope.reset();
    group.scope.emplace(*runtime);
    group.used = this;
    return *this;
}

void Device::WriteAsset(std::string_view path, std::string_view json) const {
    const fs::path file = folder / engine::Format("assets/{}.json", path);
    fs::create_directories(file.parent_path());
    std::ofstream(file) << json;
}

void Device::SwitchOff() {
    // The scope refers to this runtime and has to end before the runtime is destroyed.
    if (group.used == this) {
        group.scope.reset();
        group.used = nullptr;
    }
    runtime.reset();
}

void Device::Restart() {
    // Without this the old runtime would still be alive while the new one starts on the same data
    // folder.
    SwitchOff();
    // The seed goes up with each start, so a restarted runtime does not repeat its random numbers,
    // yet a rerun of the test gets the same series. The date continues from the group's clock: a
    // restart 90 seconds in starts at `kFirstDate` + 90.
    runtime = std::make_unique<engine::Runtime>(engine::RuntimeOptions{
        .data_folder = DataFolder(),
        .asset_folders = {folder / "assets", SourcePath("tests/assets"), SourcePath("assets")},
        .seed = seed++,
        .arguments = arguments,
        .log = log,
        .virtual_date = kFirstDate + group.now,
    });
    Use();
    group.onStart.Raise(*this);
}

// Members declared after `devices`, such as `scope`, would be gone before it in the implicit
// destruction, but every device still uses them when it switches off. The loop removes the devices
// while they exist, newest first.
Devices::~Devices() {
    while (!devices.empty()) devices.pop_back();
}

Device& Devices::Add(std::vector<std::string> arguments) {
    const std::size_t index = devices.size();
    Device& device = *devices.emplace_back(std::make_unique<Device>(
        *this, engine::Format("device {}", index),
        engine::StableHash(engine::Format("{}/{}", seed, index)), std::move(arguments)));
    device.Restart();
    return device;
}

// Time passes for devices that are off or frozen too; they just miss the frames. Frames and
// `onStep` handlers must not add devices, as growing the vector would invalidate the loop.
void Devices::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        now += frame_time;
        onStep.Raise();
        for (const auto& device : devices) {
            if (device->IsOn() && !device->frozen) device->GetRuntime().Frame(frame_time);
        }
    }
}

void Devices::Run(double seconds) {
    // Part of a frame counts as a whole one: 0.51 s is 30.6 frames and runs 31. The small
    // subtraction keeps a rounding error just above 30 from adding a frame.
    Step(static_cast<int>(std::ceil(seconds / frame_time - 1e-6)));
}

bool Devices::RunUntil(engine::FunctionRef<bool()> done, double seconds) {
    // `done` is asked before the first step and again at the deadline, so success on the last
    // frame counts, and zero seconds still gives one check.
    for (const double deadline = now + seconds; !done(); Step()) {
        if (now >= deadline) return false;
    }
    return true;
}

bool Devices::RunInRealTimeUntil(engine::FunctionRef<bool()> done, double seconds) {
    const auto done_or_wait = [&] {
        if (done()) return true;
        // Sleeps one frame's length after each failed check, just before the step that adds the
        // same amount of virtual time.
        std::this_thread::sleep_for(std::chrono::duration<double>(frame_time));
        return false;
    };
    return RunUntil(done_or_wait, seconds);
}

}  // namespace test
