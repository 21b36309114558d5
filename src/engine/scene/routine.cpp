/*
 * Drives coroutines from the frame loop. Start ties a routine to its owner and runs it to its
 * first wait; each wait then records in the shared RoutineState what it waits for and which
 * coroutine to resume. ResumeAll tests those records twice a frame, and Sweep later frees the
 * routines that have ended.
 */
#include "engine/scene/routine.h"

#include <algorithm>
#include <iterator>

#include "engine/scene/component.h"
#include "engine/scene/routine_scheduler.h"

namespace engine {

struct RoutineState {
    RoutineState(Component& owner, Routine routine)
        : routine(std::move(routine)), owner(owner), epoch(owner.routine_epoch) {}

    // StopAllRoutines only raises the owner's epoch: a routine started at epoch 3 has ended once
    // the owner stands at 4, without the routines being visited.
    bool IsRunning() const { return !ended && owner && owner->routine_epoch == epoch; }

    bool IsDue() const {
        switch (waiting_for) {
            // The frame test makes a wait of 0 s that began in frame 7 end in frame 8 at the
            // earliest. A condition has no such test and may be met in the frame in which it was
            // set.
            case Wait::Kind::Time: return FrameCount() > since_frame && Time() >= deadline;
            case Wait::Kind::RealTime: return FrameCount() > since_frame && RealTime() >= deadline;
            case Wait::Kind::Condition: return condition();
            case Wait::Kind::EndOfFrame: break;
        }
        return true;
    }

    Routine routine;
    Ref<Component> owner;
    std::uint32_t epoch;
    bool ended = false;

    std::coroutine_handle<> waiter;  ///< The innermost of the awaited coroutines.
    Wait::Kind waiting_for = Wait::Kind::Time;
    std::uint64_t since_frame = 0;
    double deadline = 0;
    std::function<bool()> condition;
};

void Wait::Begin(RoutineState& state, std::coroutine_handle<> waiter) {
    state.waiter = waiter;
    state.waiting_for = kind;
    state.since_frame = FrameCount();
    state.deadline = (kind == Kind::RealTime ? RealTime() : Time()) + seconds;
    state.condition = std::move(condition);
}

bool RoutineHandle::IsRunning() const {
    const auto routine = state.lock();
    return routine && routine->IsRunning();
}

void RoutineHandle::Stop() {
    // This only marks the routine; its frame is freed at the next Sweep. After that the weak
    // pointer is empty and Stop does nothing.
    if (const auto routine = state.lock()) routine->ended = true;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    const auto state = std::make_shared<RoutineState>(owner, std::move(routine));
    // Must be set before the first resume: Task::await_suspend passes this pointer down to nested
    // tasks, and Wait reads it from whichever of them is waiting.
    state->routine.frame.promise().state = state.get();
    state->waiter = state->routine.frame;
    routines.push_back(state);
    Resume(*state);
    return RoutineHandle(state);
}

void RoutineScheduler::Sweep() {
    // Freeing a routine runs destructors, which may start another: take the ended ones out first.
    const auto first_ended = std::stable_partition(
        routines.begin(), routines.end(), [](const auto& state) { return state->IsRunning(); });
    const std::vector<std::shared_ptr<RoutineState>> ended(first_ended, routines.end());
    routines.erase(first_ended, routines.end());
}

void RoutineScheduler::ResumeAll(bool end_of_frame) {
    // The count is taken once, so a routine started during the pass, which has already run to its
    // first wait, is not resumed again in it.
    for (std::size_t i = 0, count = routines.size(); i < count; ++i) {
        RoutineState& state = *routines[i];
        if (!state.IsRunning() || (state.waiting_for == Wait::Kind::EndOfFrame) != end_of_frame) {
            continue;
        }
        bool due = false;
        if (!Guarded("a routine's condition", [&] { due = state.IsDue(); })) state.ended = true;
        // IsRunning is asked again because the condition itself may have stopped the routine.
        if (due && state.IsRunning()) Resume(state);
    }
}

void RoutineScheduler::Resume(RoutineState& state) {
    state.waiter.resume();
    // The resumed coroutine may be a nested one; only the end of the outermost ends the routine.
    // Take then rethrows what escaped it, inside Guarded.
    if (!state.routine.frame.done()) return;
    state.ended = true;
    Guarded("a routine", [&] { state.routine.frame.promise().Take(); });
}

}  // namespace engine
