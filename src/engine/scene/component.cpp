/*
 * Keeps a component's running state in step with its own switch and its object, and wraps its
 * virtual calls so that a standard exception is logged instead of stopping the scene's walk.
 */
#include "engine/scene/component.h"

#include "engine/scene/scene.h"

namespace engine {
namespace {

Routine CallAfter(float seconds, std::function<void()> callback) {
    co_await Seconds(seconds);
    callback();
}

}  // namespace

void Component::SetEnabled(bool on) {
    is_enabled = on;
    Refresh();
}

void Component::SetFrameCalls(bool wanted) {
    if (!wanted) {
        // The list entry stays until Scene::Run next passes it and drops it.
        wanted_calls &= ~kFrameCall;
        return;
    }
    wanted_calls |= kFrameCall;
    if (is_running) Scene::Current().Schedule(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // The routine's frame is then destroyed with the parameter, before any of its code has run.
    if (!owning_object->IsActive()) return {};
    return Scene::Current().routines.Start(*this, std::move(routine));
}

RoutineHandle Component::After(float seconds, std::function<void()> callback) {
    return StartRoutine(CallAfter(seconds, std::move(callback)));
}

void Component::Refresh() {
    const bool should_run = is_created && is_enabled && owning_object->IsActive();
    // The new state is stored before the call below, so OnActivate or OnDeactivate may switch the
    // component again without the same change being handled twice.
    if (std::exchange(is_running, should_run) == should_run) return;
    if (should_run) {
        Scene::Current().Schedule(*this);
        Invoke("OnActivate", [this] { OnActivate(); });
    } else {
        Invoke("OnDeactivate", [this] { OnDeactivate(); });
    }
}

void Component::Invoke(std::string_view what, FunctionRef<void()> call) {
    try {
        call();
    } catch (const std::exception& error) {
        LogError("Exception in {} of {} on \"{}\": {}", what, ShortName(typeid(*this)),
                 owning_object->name, error.what());
    }
}

}  // namespace engine
