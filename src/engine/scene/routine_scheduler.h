#pragma once

#include <memory>
#include <vector>

#include "engine/scene/routine.h"

namespace engine {

class Component;

/// Keeps a scene's routines and resumes them in the order in which they were started.
class RoutineScheduler {
public:
    RoutineHandle Start(Component& owner, Routine routine);
    void ResumeDue() { ResumeAll(false); }
    void ResumeAtEndOfFrame() { ResumeAll(true); }
    /// Frees the routines that have ended. Their owners must still be in memory.
    void Sweep();

private:
    void ResumeAll(bool end_of_frame);
    static void Resume(RoutineState& state);

    std::vector<std::shared_ptr<RoutineState>> routines;
};

}  // namespace engine
