#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/animation/animation_track.h"
#include "engine/scene/component.h"

namespace engine {

class AnimatorController;

/// Plays a controller on its object's descendants. While it is not running it keeps its state,
/// its parameters and its pose.
///
/// A name that the controller lacks, or has with another type, is ignored and reads as zero.
class Animator final : public Component {
public:
    /// Set it before creation.
    const AnimatorController* controller = nullptr;

    void Describe(Fields& fields) override;

    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    /// Lasts for the animator's next update, whether a transition takes it or not.
    void SetTrigger(std::string_view name);

    bool GetBool(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    std::vector<std::string_view> ParameterNames() const;

    /// Back to the first state and the starting parameters, with no blend.
    void Rebind();
    /// Empty without a controller.
    std::string_view StateName() const;

private:
    friend class AnimationSystem;

    struct BoundPart {
        Ref<SceneObject> object;
        Transform rest;
        PartPose shown;
        PartPose blend_start;
    };

    void OnAttach() override;
    void OnActivate() override;
    void Advance(float seconds);
    void TakeTransition();
    void Enter(std::size_t state, float blend_seconds);
    void RaiseEvents(float from, float to);
    void BindParts();
    void PoseParts();

    std::vector<float> values;     ///< One for each parameter.
    std::vector<BoundPart> parts;  ///< Stays empty until the first pose.
    std::uint64_t order = 0;       ///< Its place among the runtime's animators.
    bool listed = false;           ///< Its system walks it.
    std::size_t current = 0;
    float phase = 0;  ///< How much of the state has played, in 0..1.
    float blend_length = 0;
    float blend_left = 0;
    bool entered = false;  ///< The current state's behaviours have run.
    bool settled = false;  ///< The parts show the last pose of a state that has played out.
};

/// Runs every running animator once a frame, in the order in which they were made. One that is
/// switched off, or whose object is, drops out of the walk and costs nothing until it runs again.
class AnimationSystem final : public System {
public:
    /// Whatever draws switches this on. Without it states and events go on, but no part moves.
    bool poses_parts = false;

private:
    friend class Animator;

    struct Entry {
        std::uint64_t order;
        Ref<Animator> animator;
    };

    void OnAnimate() override;
    void Join(Animator& animator);

    std::vector<Entry> running;   ///< By order; may hold some that have stopped since.
    std::vector<Entry> arrivals;  ///< Merged into `running` as the walk goes.
    std::uint64_t next_order = 0;
};

}  // namespace engine
