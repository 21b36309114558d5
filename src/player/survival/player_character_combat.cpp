/*
 * Runs a player's attacks, the damage they take, and their death and revival. Requests such as
 * Attack, Kill and Revive check who may ask and then trigger a network action; the Do handlers
 * registered in OnSpawn change the state. An attack goes from StartAttack into the AttackRun
 * routine, which waits, strikes through StrikeNext and finishes in EndAttack. The busy flag on the
 * character spans that whole time and keeps a second attack from starting. Health itself belongs
 * to PlayerCharacterAttribute, which also decides when a wound has been fatal.
 */
#include "player/survival/player_character_combat.h"

#include <algorithm>
#include <cmath>

#include "core/action_types.h"
#include "core/data/attribute_data.h"
#include "core/data/item_data.h"
#include "core/save/player_character_data.h"
#include "core/scene/the_audio.h"
#include "engine/assets/object_template.h"
#include "engine/audio/audio_clip.h"
#include "engine/scene/scene.h"
#include "player/avatar/player_character_anim.h"
#include "player/controls/the_camera.h"
#include "player/items/player_character_craft.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "player/survival/player_character_attribute.h"
#include "world/equipment/projectile.h"
#include "world/objects/destructible.h"

namespace Thistlewake {

using engine::RoundToInt;
using engine::Vec3;

namespace {

/// How far an attack without a target looks for one, and where a free shot meets the camera's aim.
constexpr float kUnaimedRange = 10;

}  // namespace

REGISTER_TYPE(PlayerCharacterCombat);

void PlayerCharacterCombat::Describe(engine::Fields& fields) {
    fields("attack_type", attack_type);
    fields("hand_damage", hand_damage);
    fields("base_armor", base_armor);
    fields("attack_cooldown", attack_cooldown);
    fields("attack_windup", attack_windup);
    fields("attack_windout", attack_windout);
    fields("hit_fx", hit_fx);
    fields("death_fx", death_fx);
    fields("hit_sound", hit_sound);
    fields("death_sound", death_sound);
}

void PlayerCharacterCombat::OnCreate() {
    AttackTarget::OnCreate();
    character = Require<PlayerCharacter>();
}

void PlayerCharacterCombat::OnSpawn() {
    actions.RegisterBehaviour(ActionType::AttackTarget, &PlayerCharacterCombat::DoAttack);
    actions.Register(ActionType::Attack, &PlayerCharacterCombat::DoAttackNoTarget);
    actions.Register(ActionType::Death, &PlayerCharacterCombat::DoDeath);
    actions.RegisterFloat(ActionType::Revive, &PlayerCharacterCombat::DoRevive);
    actions.RegisterInt(ActionType::ActEnded, &PlayerCharacterCombat::DoAttackEnded);
}

void PlayerCharacterCombat::OnDespawn() {
    actions.Clear();
}

// The cooldown timer stands still while the character is busy and EndAttack resets it, so the
// cooldown runs from the end of one attack to the start of the next.
void PlayerCharacterCombat::OnFrame() {
    if (!character->IsPlaying() || is_dead) return;

    if (!character->IsBusy()) {
        attack_timer += engine::FrameTime();
        AttackTarget* target = character->GetAutoAttackTarget();
        if (IsAttackTargetInRange(target)) {
            character->FaceTorward(target->Position());
            character->PauseAutoMove();
            if (attack_timer > GetAttackCooldown()) Attack(target);
        }
    }
    // Set after the range check, so mounting or dismounting changes the reach from the next frame
    // on.
    attack_range = character->IsRiding() ? kReachMounted : kReachOnFoot;
}

void PlayerCharacterCombat::Attack(AttackTarget* target) {
    if (IsOwner() && !character->IsBusy()) actions.Trigger(ActionType::AttackTarget, target);
}

void PlayerCharacterCombat::Attack() {
    if (IsOwner() && !character->IsBusy()) actions.Trigger(ActionType::Attack);
}

// A null target is dropped here rather than turned into a free attack, which has an action of its
// own.
void PlayerCharacterCombat::DoAttack(AttackTarget* target) {
    if (target) StartAttack(target);
}

void PlayerCharacterCombat::DoAttackNoTarget() {
    StartAttack(nullptr);
}

// Checks busy and dead again, because the check in Attack was made when the action was requested,
// not when it is carried out.
void PlayerCharacterCombat::StartAttack(AttackTarget* target) {
    if (character->IsBusy() || is_dead) return;
    character->SetBusy(true);
    is_attacking = true;
    attack_target = target;
    // Remembered apart from attack_target, so that a target that is gone by the time of a strike
    // isn't mistaken for an attack that had none.
    attack_is_aimed = target != nullptr;
    strikes_done = 0;
    strikes_due = GetAttackStrikes(target);

    onAttack.Raise(target, target ? CanWeaponAttackRanged(target) : HasRangedWeapon());
    if (target) {
        character->FaceTorward(target->Position());
    } else if (character->GetSyncState().cam_freelook) {
        character->FaceFront();
    }
    attack_routine = StartRoutine(AttackRun());
}

// The interval is read once, before the windup, and follows each strike, the last included. Three
// strikes at 0.2 seconds take the windup, then 0.6 seconds, then the windout.
engine::Routine PlayerCharacterCombat::AttackRun() {
    const float interval = GetAttackStikesInterval(attack_target);
    co_await engine::Seconds(GetAttackWindup());
    while (StrikeNext()) co_await engine::Seconds(interval);
    co_await engine::Seconds(GetAttackWindout());
    EndAttack(true);
}

// Returns false once all strikes are done. The count rises even when the target is gone, so the
// attack still ends, and equipment wears once per attack, not once per strike.
bool PlayerCharacterCombat::StrikeNext() {
    if (strikes_done >= strikes_due) return false;
    if (strikes_done++ == 0) character->Inventory().UpdateAllEquippedItemsDurability(true, -1);

    if (!attack_is_aimed) {
        DoAttackStrikeNoTarget();
    } else if (attack_target) {
        DoAttackStrike(*attack_target);
    }
    return true;
}

void PlayerCharacterCombat::DoAttackStrike(AttackTarget& target) {
    if (CanWeaponAttackRanged(&target)) {
        Shoot(target.GetCenter() - GetProjectileSpawnPos());
    } else {
        Hit(target);
    }
}

// Without a ranged weapon the nearest destructible within 10 units is picked, but Hit still checks
// the attack range, so one that is found can be too far away to be hurt.
void PlayerCharacterCombat::DoAttackStrikeNoTarget() {
    if (!HasRangedWeapon()) {
        const Vec3 center = character->GetInteractCenter();
        Destructible* nearest =
            Destructible::GetNearestAutoAttack(*character, center, kUnaimedRange);
        if (nearest) Hit(*nearest);
        return;
    }

    const PlayerCharacterState& state = character->GetSyncState();
    Projectile* shot = Shoot(state.cam_freelook ? state.cam_dir : Object().Forward());
    // The projectile leaves from the hand, not the camera, so under free look its early flight is
    // given a direction towards the point 10 units along the camera's aim.
    if (shot && state.cam_freelook) {
        shot->SetInitialCurve(GetAimDir(state.cam_pos, state.cam_dir, kUnaimedRange),
                              kUnaimedRange);
    }
}

// Range is tested at the moment of the strike, so a target that moved away during the windup takes
// no damage and raises no onAttackHit.
void PlayerCharacterCombat::Hit(AttackTarget& target) {
    if (!IsAttackTargetInRange(&target)) return;
    target.TakeDamage(character.Get(), GetAttackDamage(&target));
    onAttackHit.Raise(target);
}

// Returns nullptr when there is no ranged weapon, no projectile or no object to spawn. The
// ammunition is looked up before UseItem, since its data names the prefab. It is used up even if
// nothing is spawned.
Projectile* PlayerCharacterCombat::Shoot(Vec3 direction) {
    if (!HasRangedProjectile()) return nullptr;
    const ItemData& weapon = *GetWeapon();
    const ItemData& ammunition =
        *character->Inventory().GetFirstItemInGroup(weapon.projectile_group)->GetItem();
    character->Inventory().UseItem(&ammunition);

    engine::SceneObject* object =
        engine::InstantiateIfSet(ammunition.projectile_prefab, GetProjectileSpawnPos(),
                                 engine::Quat::LookRotation(direction));
    if (!object) return nullptr;
    Projectile& shot = object->Require<Projectile>();
    shot.shooter = character;
    shot.dir = direction.Normalized();
    shot.damage = weapon.damage;
    return &shot;
}

// Passes false to EndAttack, so the other copies drop the strikes still due instead of catching
// up. Does nothing when no attack is running, which lets DoDeath call it freely.
void PlayerCharacterCombat::CancelAttack() {
    if (!is_attacking) return;
    EndAttack(false);
    character->StopAutoMove();
}

// The owner alone announces the end. DoAttackEnded ignores the message on the owner and calls back
// here on the others, where nothing is sent, so the two don't trigger each other endlessly.
void PlayerCharacterCombat::EndAttack(bool completed) {
    if (IsOwner()) actions.Trigger(ActionType::ActEnded, completed ? 1 : 0);
    attack_routine.Stop();
    attack_timer = 0;
    is_attacking = false;
    character->SetBusy(false);
    if (attack_is_aimed && attack_type == PlayerAttackBehavior::ClickToHit)
        character->StopAutoMove();
}

// A copy that is behind the owner catches up, so that it loses no blow and is free for the next.
void PlayerCharacterCombat::DoAttackEnded(int completed) {
    // A copy whose own routine has already finished has nothing left to do.
    if (IsOwner() || !is_attacking) return;
    while (completed && StrikeNext()) {
    }
    EndAttack(completed);
}

// Armor can't bring a hit below 1, so damage 3 against armor 10 still wounds by 1. Invulnerability
// above 0.5 blocks everything; below that it takes off its share: damage 20, armor 5 and 0.2 give
// 15 - 3 = 12. Death isn't handled here: the server's next attribute tick finds the health used
// up.
void PlayerCharacterCombat::TakeDamage(int damage) {
    const float invulnerable =
        character->Attributes().GetBonusEffectTotalSingle(BonusType::Invulnerable);
    if (is_dead || invulnerable > 0.5f) return;
    int wound = std::max(damage - GetArmor(), 1);
    wound -= RoundToInt(invulnerable * static_cast<float>(wound));
    if (wound < 1) return;

    character->Attributes().ReduceAttribute(AttributeType::Health, static_cast<float>(wound));
    character->Inventory().UpdateAllEquippedItemsDurability(false, -1);
    character->StopSleep();
    if (character->IsSelf() && TheCamera::Get()) TheCamera::Get()->Shake();
    PlayEffects(hit_sound, hit_fx);
    onDamaged.Raise();
}

// The boost applies to the base and the equipment together: base 2 with items of 3 and 5 makes 10,
// and a boost of 0.2 raises it to 12.
int PlayerCharacterCombat::GetArmor() const {
    int armor = base_armor;
    const InventoryPtr equipment = character->EquipData();
    for (const auto& [slot, stack] : equipment->items) {
        if (const ItemData* item = stack->GetItem()) armor += item->armor;
    }
    const float boost = character->Attributes().GetBonusEffectTotalSingle(BonusType::ArmorBoost);
    return armor + RoundToInt(boost * static_cast<float>(armor));
}

void PlayerCharacterCombat::Kill() {
    if (IsServer() || IsOwner()) actions.Trigger(ActionType::Death);
}

void PlayerCharacterCombat::Revive(float percent) {
    if (IsServer() || IsOwner()) actions.Trigger(ActionType::Revive, percent);
}

// Both the server and the owner may trigger a death, so a repeated one must do nothing. Setting
// all attributes to zero includes health, even if the death had another cause.
void PlayerCharacterCombat::DoDeath() {
    if (is_dead) return;
    is_dead = true;
    CancelAttack();
    character->Crafting().CancelCrafting();
    character->StopSleep();
    character->StopMove();
    character->Attributes().KillAttributes();
    PlayEffects(death_sound, death_fx);
    onDeath.Raise();
}

// percent is a fraction of each maximum, bonuses included: 0.5 of 120 gives 60. A NaN or infinity
// is turned away before anything changes, as it would otherwise reach every attribute.
void PlayerCharacterCombat::DoRevive(float percent) {
    if (!is_dead || !std::isfinite(percent)) return;
    is_dead = false;
    character->StopMove();
    if (PlayerCharacterAnim* animation = character->Animation()) animation->ResetAnim();

    PlayerCharacterAttribute& attributes = character->Attributes();
    for (const AttributeData* attribute : attributes.attributes) {
        attributes.SetAttribute(attribute->type,
                                attributes.GetAttributeMax(attribute->type) * percent);
    }
    onRevive.Raise();
}

void PlayerCharacterCombat::PlayEffects(const engine::AudioClip* sound,
                                        const engine::ObjectTemplate* fx) const {
    TheAudio::SFX3D("player", sound, Position());
    engine::InstantiateIfSet(fx, Position());
}

Vec3 PlayerCharacterCombat::GetCenter() const {
    return character->GetColliderCenter();
}

// Kills are looked up in the player's record by the craftable's id. Null gives 0, and the matching
// reset ignores it.
int PlayerCharacterCombat::CountTotalKilled(const CraftData* craftable) const {
    return craftable ? character->GetSData()->GetKillCount(craftable->id) : 0;
}

void PlayerCharacterCombat::ResetKillCount(const CraftData* craftable) {
    if (craftable) character->GetSData()->ResetKillCount(craftable->id);
}

void PlayerCharacterCombat::ResetKillCount() {
    character->GetSData()->ResetKillCount();
}

PlayerCharacter& PlayerCharacterCombat::GetCharacter() const {
    return *character;
}

}  // namespace Thistlewake
