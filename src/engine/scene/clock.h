#pragma once

#include <cstdint>

namespace engine {

inline constexpr float kPhysicsStep = 0.02f;

/// A runtime's time. It moves only when the runtime is told how long a frame took.
class Clock {
public:
    /// After a stall the game skips ahead by no more than this; real time takes the whole gap.
    static constexpr double kLongestFrame = 0.25;

    explicit Clock(double virtual_date) : virtual_date(virtual_date) {}

    float FrameTime() const { return in_physics_step ? kPhysicsStep : frame_time; }
    float RealFrameTime() const { return real_frame_time; }
    double Time() const { return time; }
    double RealTime() const { return real_time; }
    double Date() const;
    std::uint64_t FrameCount() const { return frame_count; }
    /// How far the frame lies between the last physics step and the next, in 0..1.
    float StepFraction() const { return static_cast<float>(unsimulated / kPhysicsStep); }

    float time_scale = 1;

private:
    friend class Runtime;

    void Advance(double seconds);
    /// Enters the next physics step that is due; false when there is none.
    bool NextPhysicsStep();

    double virtual_date;
    double time = 0;
    double real_time = 0;
    double unsimulated = 0;
    float frame_time = 0;
    float real_frame_time = 0;
    std::uint64_t frame_count = 0;
    bool in_physics_step = false;
};

}  // namespace engine
