/*
 * Runs the frame as a fixed sequence of system phases and scene passes, with the runtime installed
 * as the thread's current one so that Local, Time and the like find it. It also owns one lazily
 * made object per type, kept in slots and destroyed in reverse order of creation.
 */
#include "engine/scene/runtime.h"

#include <atomic>
#include <stdexcept>
#include <utility>

#include "engine/scene/scene.h"

namespace engine {

void ThrowNullRef() {
    throw std::logic_error("followed a null or destroyed reference");
}

Runtime::Scope::Scope(Runtime& runtime)
    : previous(std::exchange(current, &runtime)), log(runtime.options.log) {}

Runtime::Runtime(RuntimeOptions given)
    : options(std::move(given)),
      clock(options.virtual_date),
      random(options.seed),
      scene(std::make_unique<Scene>()) {}

Runtime::~Runtime() {
    const Scope scope(*this);
    scene->Close();
    while (!owned_slots.empty()) {
        const OwnedSlot last = owned_slots.back();
        // Popped before the call because a destructor may ask for a type that has no slot yet;
        // that one is then last and is destroyed next.
        owned_slots.pop_back();
        last.destroy(slots[last.index]);
        slots[last.index] = nullptr;
    }
}

void Runtime::Frame(double seconds) {
    const Scope scope(*this);
    clock.Advance(seconds);
    RunSystems(&System::OnInput);
    RunSystems(&System::OnReceive);
    // A frame of 0.05 s from an empty remainder makes two steps. The final call, which returns
    // false, also sets FrameTime back to the frame's own length.
    while (clock.NextPhysicsStep()) {
        scene->RunPhysicsStep();
        RunSystems(&System::OnSimulate);
    }
    RunSystems(&System::OnPhysicsDone);
    scene->RunFrame();
    RunSystems(&System::OnAnimate);
    scene->FinishFrame();
    RunSystems(&System::OnSend);
}

void Runtime::Quit() {
    const Scope scope(*this);
    // The flag is set before the event, so a handler that calls Quit does not raise it again.
    if (!std::exchange(quitting, true)) Guarded("quitting", [this] { onQuit.Raise(); });
}

Runtime& Runtime::ThrowNoRuntime() {
    throw std::logic_error("this thread has no current runtime");
}

std::size_t Runtime::NewSlotIndex() {
    static std::atomic<std::size_t> slot_types = 0;
    return slot_types++;
}

void Runtime::Adopt(std::size_t index, void* value, void (*destroy)(void*)) {
    // Indices count types across the whole program, so a runtime whose first type has index 5 gets
    // five null entries before it.
    if (slots.size() <= index) slots.resize(index + 1);
    slots[index] = value;
    owned_slots.push_back({index, destroy});
}

void Runtime::RunSystems(void (System::*phase)()) {
    for (std::size_t i = 0; i < systems.size(); ++i) {  // a system may bring another into being
        Guarded("a system", [&] { (systems[i]->*phase)(); });
    }
}

}  // namespace engine
