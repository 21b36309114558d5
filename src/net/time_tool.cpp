/*
 * Runs callbacks after a delay or once a condition holds, as coroutines on one shared component.
 * Every start and stop goes through TimeToolMono::Inst, which makes the component on demand.
 */
#include "net/time_tool.h"

#include "engine/scene/scene.h"

namespace Tarnwire {

TimeToolMono& TimeToolMono::Inst() {
    engine::Ref<TimeToolMono>& instance = engine::Instance<TimeToolMono>();
    // Also makes a new one whenever the reference has become empty.
    if (!instance) instance = engine::NewObject("TimeTool").Add<TimeToolMono>();
    return *instance;
}

namespace TimeTool {

void WaitFor(float seconds, std::function<void()> callback) {
    StartCoroutine(WaitForRun(seconds, std::move(callback)));
}

void WaitUntil(std::function<bool()> condition, std::function<void()> callback) {
    StartCoroutine(WaitUntilRun(std::move(condition), std::move(callback)));
}

engine::RoutineHandle StartCoroutine(engine::Routine routine) {
    return TimeToolMono::Inst().StartRoutine(std::move(routine));
}

void StopCoroutine(engine::RoutineHandle handle) {
    TimeToolMono::Inst().StopRoutine(std::move(handle));
}

// Parameters are taken by value, so they live in the coroutine after the caller has returned.
engine::Routine WaitForRun(float seconds, std::function<void()> callback) {
    co_await engine::Seconds(seconds);
    if (callback) callback();
}

engine::Routine WaitUntilRun(std::function<bool()> condition, std::function<void()> callback) {
    engine::Wait wait = engine::Until(std::move(condition));
    co_await wait;
    // An empty callback is allowed; calling it would throw.
    if (callback) callback();
}

}  // namespace TimeTool
}  // namespace Tarnwire
