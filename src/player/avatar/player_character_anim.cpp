/*
 * Feeds the animator along two paths. Lasting states such as moving, sleeping or riding are polled
 * in OnFrame, while single acts such as taking an item or being hit arrive as events subscribed to
 * in OnBegin. Both end in the three SetAnim functions, which write to the animator and then raise
 * an event so that a listener can repeat the same change.
 */
#include "player/avatar/player_character_anim.h"

#include "core/the_game.h"
#include "engine/animation/animator.h"
#include "player/items/player_character_craft.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "player/survival/player_character_combat.h"
#include "world/equipment/equip_item.h"

namespace Thistlewake {

REGISTER_TYPE(PlayerCharacterAnim);

void PlayerCharacterAnim::Describe(engine::Fields& fields) {
    fields("move_anim", move_anim);
    fields("move_side_x", move_side_x);
    fields("move_side_z", move_side_z);
    fields("attack_anim", attack_anim);
    fields("attack_speed", attack_speed);
    fields("take_anim", take_anim);
    fields("craft_anim", craft_anim);
    fields("build_anim", build_anim);
    fields("use_anim", use_anim);
    fields("damaged_anim", damaged_anim);
    fields("death_anim", death_anim);
    fields("sleep_anim", sleep_anim);
    fields("fish_anim", fish_anim);
    fields("dig_anim", dig_anim);
    fields("water_anim", water_anim);
    fields("hoe_anim", hoe_anim);
    fields("ride_anim", ride_anim);
    fields("swim_anim", swim_anim);
    fields("climb_anim", climb_anim);
}

void PlayerCharacterAnim::OnCreate() {
    character = Require<PlayerCharacter>();
    FindAnimator();
    if (!animator) SetEnabled(false);
}

void PlayerCharacterAnim::FindAnimator() {
    // A search that finds nothing leaves the earlier animator in place instead of clearing it.
    if (auto* found = Object().FindInChildren<engine::Animator>()) animator = found;
}

void PlayerCharacterAnim::OnBegin() {
    character->Inventory().onTakeItem.Subscribe(*this,
                                                [this](Item&) { SetAnimTrigger(take_anim); });
    character->Crafting().onBuild.Subscribe(*this,
                                            [this](Buildable&) { SetAnimTrigger(build_anim); });
    PlayerCharacterCombat& combat = character->Combat();
    combat.onAttack.Subscribe(*this, [this](AttackTarget*, bool ranged) { OnAttack(ranged); });
    combat.onDamaged.Subscribe(*this, [this] { SetAnimTrigger(damaged_anim); });
    combat.onDeath.Subscribe(*this, [this] { SetAnimTrigger(death_anim); });
}

void PlayerCharacterAnim::OnFrame() {
    if (!animator || !TheGame::IsValid()) return;
    const TheGame& game = *TheGame::Get();
    // A pause by the player freezes the pose by switching the animator off, and no parameter is
    // written until it ends. A pause by script leaves the animator running and only forces the
    // move and craft flags to false.
    animator->SetEnabled(!game.IsPausedByPlayer());
    if (game.IsPausedByPlayer()) return;

    SetAnimBool(move_anim, !game.IsPausedByScript() && character->IsMoving());
    SetAnimBool(craft_anim, !game.IsPausedByScript() && character->Crafting().IsCrafting());
    SetAnimBool(sleep_anim, character->IsSleeping());
    SetAnimBool(fish_anim, character->IsFishing());
    SetAnimBool(ride_anim, character->IsRiding());
    SetAnimBool(swim_anim, character->IsSwimming());
    SetAnimBool(climb_anim, character->IsClimbing());

    const engine::Vec3 move = character->GetMoveNormalized();
    // Splits the movement into a sideways and a forward share relative to the facing. A full move
    // of length 1 at 90 degrees gives 1 and 0, and one straight backwards gives 0 and -1. Standing
    // still gives 0 for both whatever the angle, because both are scaled by the length.
    const float angle = SignedAngle(character->GetFacing(), move, engine::Vec3::Up());
    SetAnimFloat(move_side_x, move.Length() * std::sin(angle * engine::kDegToRad));
    SetAnimFloat(move_side_z, move.Length() * std::cos(angle * engine::kDegToRad));
}

void PlayerCharacterAnim::OnAttack(bool ranged) {
    std::string trigger;
    // The weapon's own trigger wins. With no weapon mesh, or a weapon whose name for this kind of
    // attack is blank, the trigger stays empty and attack_anim is used below.
    if (const EquipItem* weapon = character->Inventory().GetEquippedWeaponMesh()) {
        trigger = ranged ? weapon->attack_ranged_anim : weapon->attack_melee_anim;
    }
    // The speed goes in before the trigger, so that the attack starts at its own pace and not at
    // that of the last one.
    SetAnimFloat(attack_speed, character->Combat().GetAttackAnimSpeed());
    SetAnimTrigger(trigger.empty() ? attack_anim : trigger);
}

void PlayerCharacterAnim::SetAnimBool(const std::string& id, bool value) {
    if (id.empty() || !animator) return;
    animator->SetBool(id, value);
    // Raised after each write, even if the value is the same as in the last frame. Without an
    // animator listeners hear nothing.
    onSetAnimBool.Raise(id, value);
}

void PlayerCharacterAnim::SetAnimFloat(const std::string& id, float value) {
    if (id.empty() || !animator) return;
    animator->SetFloat(id, value);
    onSetAnimFloat.Raise(id, value);
}

void PlayerCharacterAnim::SetAnimTrigger(const std::string& id) {
    if (id.empty() || !animator) return;
    animator->SetTrigger(id);
    onSetAnimTrigger.Raise(id);
}

void PlayerCharacterAnim::TriggerAnim(const std::string& id, float duration) {
    SetAnimTrigger(id);
    // The character's event goes out even when the name is blank or there is no animator, as
    // SetAnimTrigger returns without telling.
    character->onTriggerAnim.Raise(id, duration);
}

void PlayerCharacterAnim::ResetAnim() {
    if (animator) animator->Rebind();
}

}  // namespace Thistlewake
