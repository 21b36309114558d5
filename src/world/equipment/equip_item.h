#pragma once

#include <string>

#include "core/data/item_types.h"
#include "engine/scene/component.h"

namespace engine {
class Animator;
}

namespace Thistlewake {

class ItemData;
class PlayerCharacter;

/// A place on a character's model where equipment is worn.
class EquipAttach : public engine::Component {
public:
    EquipSlot slot = EquipSlot::None;
    EquipSide side = EquipSide::Default;
    float scale = 1;

    void Describe(engine::Fields& fields) override;

    /// None on a model that is no avatar's.
    PlayerCharacter* GetCharacter() const;
};

/// The model of an equipped item. It follows its attach point, and ends with it.
class EquipItem : public engine::Component {
public:
    const ItemData* data = nullptr;
    std::string attack_melee_anim = "Attack";
    std::string attack_ranged_anim = "Shoot";
    bool override_timing = false;  ///< The two below replace the player's own.
    float attack_windup = 0.7f;
    float attack_windout = 0.4f;
    /// The halves of something worn on both sides.
    engine::Ref<engine::SceneObject> child_left, child_right;

    /// Set by whoever makes the model.
    engine::Ref<EquipAttach> target, target_left, target_right;

    void Describe(engine::Fields& fields) override;

    PlayerCharacter* GetCharacter() const { return target ? target->GetCharacter() : nullptr; }

    // The avatar's animation parameters, passed on to the model's own animator.
    void OnSetAnimBool(const std::string& id, bool value);
    void OnSetAnimFloat(const std::string& id, float value);
    void OnSetAnimTrigger(const std::string& id);

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnLateFrame() override;

    engine::Ref<engine::Animator> animator;
    engine::Vec3 start_scale = engine::Vec3::One();
};

}  // namespace Thistlewake
