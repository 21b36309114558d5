#pragma once

#include <functional>

#include "engine/scene/component.h"

namespace Tarnwire {

/// The component on which TimeTool's routines run. It goes with its scene, and they with it.
class TimeToolMono : public engine::Component {
public:
    /// Made on demand.
    static TimeToolMono& Inst();

    void StopRoutine(engine::RoutineHandle handle) { handle.Stop(); }
};

/// Timed callbacks for code that has no component to run them on, or whose own may be gone by
/// then. A callback still pending at a scene change never runs.
namespace TimeTool {

/// Waits in scaled game time, and never calls back within this call.
void WaitFor(float seconds, std::function<void()> callback);
/// Tests the condition once a frame.
void WaitUntil(std::function<bool()> condition, std::function<void()> callback);

engine::RoutineHandle StartCoroutine(engine::Routine routine);
void StopCoroutine(engine::RoutineHandle handle);

/// The routines behind WaitFor and WaitUntil, not yet started.
engine::Routine WaitForRun(float seconds, std::function<void()> callback);
engine::Routine WaitUntilRun(std::function<bool()> condition, std::function<void()> callback);

}  // namespace TimeTool
}  // namespace Tarnwire
