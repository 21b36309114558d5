/*
 * Adds each frame's length to game and real time, then deals the game time out in fixed physics
 * steps.
 */
#include "engine/scene/clock.h"

#include <algorithm>
#include <chrono>

namespace engine {

double Clock::Date() const {
    if (virtual_date != 0) return virtual_date + real_time;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

void Clock::Advance(double seconds) {
    // At time_scale 1 a stall of 1 s adds 0.25 s: 12 steps of 0.02 s, with about 0.01 s carried
    // over.
    const double scaled = std::min(seconds, kLongestFrame) * time_scale;
    ++frame_count;
    real_frame_time = static_cast<float>(seconds);
    real_time += seconds;
    frame_time = static_cast<float>(scaled);
    time += scaled;
    unsimulated += scaled;
}

bool Clock::NextPhysicsStep() {
    in_physics_step = unsimulated >= kPhysicsStep;
    if (in_physics_step) unsimulated -= kPhysicsStep;
    return in_physics_step;
}

}  // namespace engine
