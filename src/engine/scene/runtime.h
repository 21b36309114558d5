#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/clock.h"
#include "engine/scene/ref.h"

namespace engine {

class Scene;

/// A service of the engine that takes part in the frame. `Local<T>()` makes it on first use and
/// enrols it; within a phase, systems run in the order in which their constructors finished.
class System {
public:
    virtual ~System() = default;

    virtual void OnInput() {}
    virtual void OnReceive() {}
    /// Once for each physics step, after the components' `OnPhysicsStep`.
    virtual void OnSimulate() {}
    /// Once in each frame, after its physics steps if it had any.
    virtual void OnPhysicsDone() {}
    /// After the routines, before `OnLateFrame`.
    virtual void OnAnimate() {}
    /// Last, after destruction and scene change.
    virtual void OnSend() {}
};

struct RuntimeOptions {
    /// Where saves, settings and preferences live.
    std::string data_folder;
    /// Searched in order: an earlier folder's file hides a later one's.
    std::vector<std::string> asset_folders;
    std::uint64_t seed = 0;
    /// The command line, without the program's name.
    std::vector<std::string> arguments;
    /// None logs to standard error.
    std::shared_ptr<LogSink> log;
    /// Seconds since 1970 at the start of a virtual clock; 0 follows the system's clock.
    double virtual_date = 0;
};

/// One device: its scene, clock, generator and every "static" of the code that runs in it.
/// A program has one, a test as many as it likes.
class Runtime {
public:
    /// Makes a runtime the current one of this thread for as long as it lives.
    class Scope {
    public:
        explicit Scope(Runtime& runtime);
        ~Scope() { current = previous; }

    private:
        Runtime* previous;
        LogScope log;
    };

    explicit Runtime(RuntimeOptions options);
    Runtime(const Runtime&) = delete;
    ~Runtime();

    /// Throws on a thread that has none, such as a worker.
    static Runtime& Current() { return current ? *current : ThrowNoRuntime(); }
    static bool HasCurrent() { return current != nullptr; }

    /// Runs one frame, `seconds` after the last. Makes itself current meanwhile.
    void Frame(double seconds);

    /// Asks the program's loop to end. The first call raises `onQuit`, with the scene still whole.
    void Quit();
    bool IsQuitting() const { return quitting; }

    Scene& GetScene() { return *scene; }

    template <class T>
    T& Slot() {
        static const std::size_t index = NewSlotIndex();
        if (index < slots.size() && slots[index]) return *static_cast<T*>(slots[index]);
        T* value = new T();
        if constexpr (std::is_base_of_v<System, T>) systems.push_back(value);
        Adopt(index, value, [](void* owned) { delete static_cast<T*>(owned); });
        return *value;
    }

    const RuntimeOptions options;
    Clock clock;
    Random random;
    Event<> onQuit;

private:
    struct OwnedSlot {
        std::size_t index;
        void (*destroy)(void*);
    };

    [[noreturn]] static Runtime& ThrowNoRuntime();
    static std::size_t NewSlotIndex();
    void Adopt(std::size_t index, void* value, void (*destroy)(void*));
    void RunSystems(void (System::*phase)());

    static inline constinit thread_local Runtime* current = nullptr;

    std::unique_ptr<Scene> scene;
    std::vector<void*> slots;
    std::vector<OwnedSlot> owned_slots;  ///< In order of creation; destroyed in reverse.
    std::vector<System*> systems;
    bool quitting = false;
};

/// The current runtime's one `T`, made on first use: what a static variable would have been.
/// Give state a type of its own, such as a struct in the file's unnamed namespace.
template <class T>
T& Local() {
    return Runtime::Current().Slot<T>();
}

/// Where a component of which there is one keeps itself: `Instance<TheGame>() = this`.
template <class T>
Ref<T>& Instance() {
    return Local<Ref<T>>();
}

/// The generator that the whole game shares.
inline Random& Rng() {
    return Runtime::Current().random;
}

/// Scaled seconds since the last frame; within a physics step, the step.
inline float FrameTime() {
    return Runtime::Current().clock.FrameTime();
}
inline float RealFrameTime() {
    return Runtime::Current().clock.RealFrameTime();
}
/// Scaled seconds since the runtime began.
inline double Time() {
    return Runtime::Current().clock.Time();
}
inline double RealTime() {
    return Runtime::Current().clock.RealTime();
}
inline std::uint64_t FrameCount() {
    return Runtime::Current().clock.FrameCount();
}
/// Seconds since 1970, in UTC.
inline double Date() {
    return Runtime::Current().clock.Date();
}

}  // namespace engine
