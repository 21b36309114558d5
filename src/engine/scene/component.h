#pragma once

#include <cstdint>
#include <string_view>

#include "engine/assets/fields.h"
#include "engine/assets/type_table.h"
#include "engine/base/event.h"
#include "engine/base/math.h"
#include "engine/scene/live_list.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"

namespace engine {

/// A piece of behaviour on a scene object.
///
/// The constructor only sets defaults: a template keeps an instance that never enters a scene.
class Component : public Tracked {
public:
    /// Lists the members that a designer sets, and the operations that a `Call` may name.
    virtual void Describe(Fields&) {}

    SceneObject& Object() const { return *owning_object; }
    Vec3 Position() const { return owning_object->Position(); }
    Quat Rotation() const { return owning_object->Rotation(); }

    bool IsEnabled() const { return is_enabled; }
    void SetEnabled(bool on);
    /// Enabled, on an object that is on.
    bool IsRunning() const { return is_running; }

    /// A sibling component.
    template <class T>
    T* Find() const {
        return owning_object->Find<T>();
    }
    template <class T>
    T& Require() const {
        return owning_object->Require<T>();
    }

    /// Runs the routine up to its first wait. It goes on while the component is disabled, and
    /// ends when the object is switched off or destroyed. On an object that is off, nothing runs.
    RoutineHandle StartRoutine(Routine routine);
    /// Starts a routine that waits for `seconds` and then calls `callback`.
    RoutineHandle After(float seconds, std::function<void()> callback);
    void StopAllRoutines() { ++routine_epoch; }

protected:
    /// Takes the component out of the walk of `OnFrame` calls, or puts it back. One that has
    /// nothing to do for a while sleeps, and costs the frames nothing until it is woken; it is
    /// awake at first. Being switched off and on again does not wake it. One woken before the
    /// frame's walk is called in it, in its place among the others.
    void SetFrameCalls(bool wanted);

private:
    friend class Scene;
    friend class SceneObject;
    friend struct RoutineState;

    // Override these; there is no need, and no way, to call them here. The scene finds out that a
    // per-frame call is not overridden by making it once, and then never visits it again.

    /// For the engine's own components: runs for a whole new tree before any `OnCreate`.
    virtual void OnAttach() {}
    /// Before the call that made the component returns, whether it is switched on or not.
    virtual void OnCreate() {}
    /// Whenever `IsRunning` turns true, the first time right after `OnCreate`.
    virtual void OnActivate() {}
    /// Once, before the component's first frame or physics step.
    virtual void OnBegin() {}
    virtual void OnPhysicsStep() { wanted_calls &= ~kPhysicsCall; }
    virtual void OnFrame() { wanted_calls &= ~kFrameCall; }
    virtual void OnLateFrame() { wanted_calls &= ~kLateCall; }
    /// Whenever `IsRunning` turns false, also before `OnEnd`.
    virtual void OnDeactivate() {}
    /// At destruction. Whatever is destroyed along with it can still be reached.
    virtual void OnEnd() {}

    /// After a physics step: this object's collider and `other`, one of them a trigger, have come
    /// to overlap or ceased to. No exit is told for a collider that was destroyed.
    virtual void OnOverlapEnter(Collider& /*other*/) {}
    virtual void OnOverlapExit(Collider& /*other*/) {}

    /// The object's place in the world changed. Not called again until someone has read the new
    /// place, so only make a note here.
    virtual void OnTransformChanged() {}
    virtual void OnLayerChanged() {}

    /// Brings `is_running` up to date and makes the call that goes with a change.
    void Refresh();
    /// Runs `call`, and logs an exception that leaves it.
    void Invoke(std::string_view what, FunctionRef<void()> call);

    enum : std::uint8_t { kBeginCall = 1, kPhysicsCall = 2, kFrameCall = 4, kLateCall = 8 };

    SceneObject* owning_object = nullptr;
    std::uint64_t creation_order = 0;
    std::uint32_t routine_epoch = 0;
    std::uint8_t wanted_calls = kBeginCall | kPhysicsCall | kFrameCall | kLateCall;
    std::uint8_t listed_calls = 0;
    bool is_enabled = true;
    bool is_running = false;
    bool is_created = false;
};

}  // namespace engine
