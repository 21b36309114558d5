#pragma once

#include "world/creatures/creature_behaviour.h"

namespace Thistlewake {

enum class BirdState { Sit = 0, Fly = 2, FlyDown = 4, Alerted = 5, Hide = 7, Dead = 10 };

/// A small bird. It perches, flies off when it is startled or bored, stays out of sight for a
/// while, and comes down again near home.
class Bird : public CreatureBehaviour {
public:
    float wander_radius = 10;
    float fly_duration = 20;  ///< Seconds out of sight.
    float sit_duration = 20;
    float detect_range = 5;
    float detect_angle = 360;  ///< For players; it senses a predator from any side.
    float detect_360_range = 1;
    float reaction_time = 0.2f;
    engine::Ref<engine::Animator> sit_model;
    engine::Ref<engine::Animator> fly_model;

    void Describe(engine::Fields& fields) override;

    // Orders, for the server. Each does nothing in a state that it does not follow on.
    void ChangeState(BirdState new_state);
    void FlyAway() { ChangeState(BirdState::Fly); }
    void Hide() { ChangeState(BirdState::Hide); }
    void StopFly() { ChangeState(BirdState::FlyDown); }
    void Land() { ChangeState(BirdState::Sit); }
    void Alert() { ChangeState(BirdState::Alerted); }
    /// Looks out for threats, while it sits.
    void SlowUpdate();

    BirdState GetState() const { return state; }

private:
    void OnCreate() override;
    void OnSpawn() override;
    void OnAnnounce() override;
    void OnFrame() override;

    bool CanEnter(BirdState next) const;
    void DoChangeState(int value);
    void Show(BirdState shown);
    engine::Vec3 DrawPointAround(engine::Vec3 center) const;

    BirdState state = BirdState::Sit;
    std::vector<engine::Ref<engine::Collider>> colliders;
};

}  // namespace Thistlewake
