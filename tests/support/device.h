#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/base/function_ref.h"
#include "engine/scene/runtime.h"

namespace test {

/// A file or folder of the checkout: `SourcePath("tests/assets")`.
std::string SourcePath(std::string_view relative);
/// A program of this build: `ProgramPath("thistlewake-server")`.
std::string ProgramPath(std::string_view name);

/// A new folder that goes with this object.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    ~TempFolder();

    const std::string& Path() const { return path; }
    std::string operator/(std::string_view name) const { return path + '/' + std::string(name); }

private:
    std::string path;
};

/// What a device logged. Set THISTLEWAKE_TEST_LOG to see it as well.
class CapturedLog final : public engine::LogSink {
public:
    explicit CapturedLog(std::string device_name) : device_name(std::move(device_name)) {}

    void Write(engine::LogLevel level, std::string_view line) override;

    /// How many lines contain `text`. Errors among them no longer count as unexpected.
    int Count(std::string_view text);
    bool Contains(std::string_view text) { return Count(text) > 0; }
    /// Errors that contain `text`, past or to come, do not fail the test.
    void AllowErrors(std::string text = "");
    std::vector<std::string> UnexpectedErrors() const;
    /// Forgets the lines so far, but for unexpected errors.
    void Clear();

    /// Until the result is gone, any thread but this one that logs a line containing `text`
    /// waits before the line is written. So a test can catch a worker in the middle of its job.
    [[nodiscard]] std::shared_ptr<void> HoldOtherThreadsAt(std::string text);
    /// Whether a thread waits in such a line now.
    bool IsHoldingThread();

private:
    struct Line {
        std::string text;
        bool unexpected = false;
    };

    bool IsUnexpected(const Line& line) const;

    void WaitIfHeld(std::string_view line);

    const std::string device_name;
    mutable std::mutex mutex;
    std::vector<Line> lines;
    std::vector<std::string> allowed;

    std::mutex hold_mutex;
    std::condition_variable hold_changed;
    std::optional<std::string> held_text;
    std::thread::id free_thread;
    int held_threads = 0;
};

class Devices;

/// A whole device: a runtime on a virtual clock, with its own data folder and log. It sees the
/// assets that the test writes, then tests/assets, then the shipped ones. An error in its log
/// that the test did not ask about fails the test.
class Device {
public:
    Device(Devices& group, std::string name, std::uint64_t seed,
           std::vector<std::string> arguments);
    ~Device();

    /// Makes this the device that the test's own calls reach, until another is used.
    Device& Use();
    /// Runs `call` on this device and gives its result: `client([] { return Foo::Get()->bar; })`.
    template <class Call>
    decltype(auto) operator()(Call&& call) {
        const engine::Runtime::Scope scope(*runtime);
        return call();
    }

    engine::Runtime& GetRuntime() { return *runtime; }
    std::string DataFolder() const { return folder / "data"; }
    /// Gives this device one more asset: `WriteAsset("templates/box", R"({...})")`.
    void WriteAsset(std::string_view path, std::string_view json) const;

    /// Ends the runtime without warning, like a power cut. The data folder stays.
    void SwitchOff();
    /// Starts a fresh runtime on the same data folder, and uses it.
    void Restart();
    bool IsOn() const { return runtime != nullptr; }

    const std::string name;
    const std::shared_ptr<CapturedLog> log;
    /// A frozen device gets no frames.
    bool frozen = false;

private:
    Devices& group;
    TempFolder folder;
    std::uint64_t seed;
    std::vector<std::string> arguments;
    std::unique_ptr<engine::Runtime> runtime;
};

/// Devices that take their frames in turn, in one thread, on one virtual clock.
class Devices {
public:
    explicit Devices(std::uint64_t seed = 1) : seed(seed) {}
    Devices(const Devices&) = delete;
    ~Devices();

    /// A new device, already in use.
    Device& Add(std::vector<std::string> arguments = {});
    const std::vector<std::unique_ptr<Device>>& All() const { return devices; }

    void Step(int frames = 1);
    void Run(double seconds);
    /// Runs until `done` holds; false when `seconds` of virtual time were not enough.
    bool RunUntil(engine::FunctionRef<bool()> done, double seconds = 30);
    /// The same for waits on other threads or processes: virtual time keeps pace with real time.
    bool RunInRealTimeUntil(engine::FunctionRef<bool()> done, double seconds = 60);
    double Now() const { return now; }

    double frame_time = 1.0 / 60;
    /// Raised with each new runtime current, also after a restart: the place to plug things in.
    engine::Event<Device&> onStart;
    /// Raised before each round of frames.
    engine::Event<> onStep;

private:
    friend class Device;

    std::uint64_t seed;
    double now = 0;
    std::vector<std::unique_ptr<Device>> devices;
    Device* used = nullptr;
    std::optional<engine::Runtime::Scope> scope;
};

}  // namespace test
