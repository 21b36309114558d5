#pragma once

#include <string>

#include "engine/scene/component.h"

namespace engine {
class Animator;
}

namespace Thistlewake {

class PlayerCharacter;

/// Drives the animator from the state of this copy of the avatar. A blank name is skipped.
class PlayerCharacterAnim : public engine::Component {
public:
    std::string move_anim = "Move";
    std::string move_side_x = "MoveX";
    std::string move_side_z = "MoveZ";
    std::string attack_anim = "Attack";
    std::string attack_speed = "AttackSpeed";
    std::string take_anim = "Take";
    std::string craft_anim = "Craft";
    std::string build_anim = "Build";
    std::string use_anim = "Use";
    std::string damaged_anim = "Damaged";
    std::string death_anim = "Death";
    std::string sleep_anim = "Sleep";
    std::string fish_anim = "Fish";
    std::string dig_anim = "Dig";
    std::string water_anim = "Water";
    std::string hoe_anim = "Hoe";
    std::string ride_anim = "Ride";
    std::string swim_anim = "Swim";
    std::string climb_anim = "Climb";

    // For equipped models, which mirror the parameters.
    engine::Event<const std::string&, bool> onSetAnimBool;
    engine::Event<const std::string&, float> onSetAnimFloat;
    engine::Event<const std::string&> onSetAnimTrigger;

    void Describe(engine::Fields& fields) override;

    void SetAnimBool(const std::string& id, bool value);
    void SetAnimFloat(const std::string& id, float value);
    void SetAnimTrigger(const std::string& id);
    void TriggerAnim(const std::string& id, float duration = 0);
    void ResetAnim();
    /// Drives another model's animator from now on, or the avatar's own again.
    void FindAnimator();

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnFrame() override;
    void OnAttack(bool ranged);

    engine::Ref<PlayerCharacter> character;
    engine::Ref<engine::Animator> animator;
};

}  // namespace Thistlewake
