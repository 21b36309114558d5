/*
 * Gives an object hit points and takes it from damage and healing to death, loot and removal from
 * the save. The TakeDamage() overloads share ApplyDamage() and call Kill() once the hit points run
 * out. Kill() only asks: on the server the request becomes a Death action, or a direct call for an
 * object that is not spawned, and DoDeath() carries it out. `dead` is set once and is tested
 * before further damage or another death. Regeneration and shaking are routines that start on
 * demand and end by themselves.
 */
#include "world/objects/destructible.h"

#include <algorithm>

#include "core/action_types.h"
#include "core/data/group_data.h"
#include "core/data/loot_data.h"
#include "core/save/save_data.h"
#include "core/scene/the_audio.h"
#include "core/the_game.h"
#include "engine/assets/object_template.h"
#include "engine/audio/audio_clip.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene.h"
#include "net/time_tool.h"
#include "player/player_character.h"
#include "player/survival/player_character_attribute.h"
#include "player/survival/player_character_combat.h"
#include "ui/hud/world_widgets.h"
#include "world/farming/plant.h"
#include "world/objects/item.h"
#include "world/objects/selectable.h"
#include "world/objects/spawnable.h"
#include "world/objects/uid_of.h"

namespace Thistlewake {
namespace {

using engine::Vec3;

constexpr float kEffectRange = 20;
constexpr float kXpRange = 20;
// At or below this rate, no regeneration routine is started.
constexpr float kLeastRegen = 0.01f;
constexpr float kLootNearest = 0.5f;
constexpr float kLootFarthest = 1;

constexpr float kSettleTime = 0.5f;
constexpr float kSettleSpeed = 4;

/// How fast a shaken object moves, with `time_left` seconds of shaking to go.
Vec3 ShakeVelocity(float time_left) {
    const float phase = time_left * engine::kPi;
    return {std::cos(phase * 16) * 1.2f, 0, std::sin(phase * 8) * 0.6f};
}

}  // namespace

REGISTER_TYPE(Destructible);

void Destructible::Describe(engine::Fields& fields) {
    fields("spawn_data", spawn_data);
    fields("hp", hp);
    fields("armor", armor);
    fields("hp_regen", hp_regen);
    fields("is_respawn", is_respawn);
    fields("respawn_interval", respawn_interval);
    fields("target_team", target_team);
    fields("target_group", target_group);
    fields("required_item", required_item);
    fields("attack_melee_only", attack_melee_only);
    fields("hit_range", hit_range);
    fields("xp", xp);
    fields("xp_type", xp_type);
    fields("loots", loots);
    fields("shake_on_hit", shake_on_hit);
    fields("destroy_delay", destroy_delay);
    fields("attack_center", attack_center);
    fields("hp_bar", hp_bar);
    fields("hit_fx", hit_fx);
    fields("death_fx", death_fx);
    fields("hit_sound", hit_sound);
    fields("death_sound", death_sound);
}

void Destructible::OnCreate() {
    AttackTarget::OnCreate();
    unique_id = Find<UniqueID>();
    // Taken before OnReady() loads the saved hit points. Later, an object saved at 40 of 100 would
    // get 40 as its maximum and count as unhurt.
    max_hp = hp;
}

void Destructible::OnSpawn() {
    actions.RegisterInt(ActionType::Death, &Destructible::DoDeath);
    // Joined on spawn and left on despawn, so the searches below find spawned objects only.
    engine::Live<Destructible>().Add(*this);
    TendWounds();
}

void Destructible::OnDespawn() {
    actions.Clear();
    engine::Live<Destructible>().Remove(*this);
}

void Destructible::OnReady() {
    if (!HasUID()) return;
    const SaveData& world = *SaveData::Get();
    if (world.IsObjectRemoved(GetUID())) return NetObject()->Destroy();
    // With no saved entry, the described hit points stand.
    if (const int* saved_hp = world.unique_ids.Find(GetHpUID())) {
        hp = *saved_hp;
        TendWounds();
    }
}

// Damage

void Destructible::TakeDamage(Character* attacker, int damage) {
    if (dead) return;
    ApplyDamage(damage);
    // Listeners hear of the hit after the hit points have dropped but before the death is
    // requested.
    onDamagedByCharacter.Raise(attacker);
    if (hp <= 0) Kill();
}

void Destructible::TakeDamage(PlayerCharacter* attacker, int damage) {
    if (dead) return;
    ApplyDamage(damage);
    onDamagedByPlayer.Raise(attacker);
    if (hp <= 0) Kill();
}

void Destructible::TakeDamage(int damage) {
    if (dead) return;
    ApplyDamage(damage);
    if (hp <= 0) Kill();
}

void Destructible::ApplyDamage(int damage) {
    // Armor never absorbs a hit completely. With armor 4, damage 10 takes 6 and damage 3 still
    // takes 1.
    SetHP(hp - std::max(damage - armor, 1));
    if (shake_on_hit) ShakeFX();
    PlayEffects(hit_fx, hit_sound);
    onDamaged.Raise();
}

void Destructible::Heal(int value, bool forceHeal) {
    if (!dead || forceHeal) SetHP(std::min(hp + value, max_hp));
}

void Destructible::SetHP(int value) {
    // Not clamped at zero: a hit of 6 on 4 hit points stores -2, which is why callers test for `<=
    // 0`.
    hp = value;
    SaveData::Get()->SetCustomInt(GetHpUID(), hp);
    TendWounds();
}

// Only the wounded need a bar and a routine, so a forest at rest costs nothing.
void Destructible::TendWounds() {
    if (dead || hp >= max_hp) return;
    // The killing blow makes no bar, and `hbar` keeps later hits from adding a second one.
    if (hp > 0 && hp_bar && !hbar) {
        hbar = engine::Instantiate(*hp_bar, &Object()).Require<HPBar>();
        hbar->target = this;
    }
    // A second routine beside the first would add to the same counter and speed up the healing.
    if (hp_regen > kLeastRegen && !regeneration.IsRunning()) {
        regeneration = StartRoutine(Regenerate());
    }
}

engine::Routine Destructible::Regenerate() {
    while (!dead && hp < max_hp) {
        if (hp_regen_val >= 1) {
            hp_regen_val -= 1;
            ++hp;
        }
        co_await engine::NextFrame();
        // While disabled it gains nothing, but the routine stays alive and goes on once the object
        // is enabled again.
        if (!IsEnabled()) continue;
        hp_regen_val += TheGame::Get()->GetGameTimeSpeedPerSec() * engine::FrameTime();
    }
}

void Destructible::ShakeFX(float intensity, float duration) {
    shake_intensity = intensity;
    shake_timer = duration;
    // A hit during a shake only resets strength and time, and the running routine picks them up.
    if (!shaking.IsRunning()) shaking = StartRoutine(Shake());
}

engine::Routine Destructible::Shake() {
    // By offsets, so that the object ends exactly where it would have been without the shake.
    const auto displace = [this](Vec3 offset) {
        Object().SetPosition(Position() - shake_offset + offset);
        shake_offset = offset;
    };
    // The timer runs on below zero: above it the object shakes, and for the last half second the
    // offset eases back.
    while (shake_timer > -kSettleTime) {
        co_await engine::NextFrame();
        const float seconds = engine::FrameTime();
        shake_timer -= seconds;
        displace(shake_timer > 0
                     ? shake_offset + ShakeVelocity(shake_timer) * (shake_intensity * seconds)
                     : Lerp(shake_offset, {}, kSettleSpeed * seconds));
    }
    // Easing alone never quite arrives. At 60 frames a second each step takes off 1/15, which
    // leaves about an eighth after half a second; this removes the rest.
    displace({});
}

void Destructible::PlayEffects(const engine::ObjectTemplate* effect,
                               const engine::AudioClip* sound) const {
    const Selectable* selectable = GetSelectable();
    // Without a Selectable that is active and near the camera, there is neither effect nor sound.
    if (!selectable || !selectable->IsActive() || !selectable->IsNearCamera(kEffectRange)) return;
    engine::InstantiateIfSet(effect, Position(), engine::Quat{});
    TheAudio::SFX3D("destruct", sound, Position());
}

// Death

void Destructible::Kill() {
    RequestDeath(true);
}

void Destructible::KillNoLoot() {
    RequestDeath(false);
}

void Destructible::KillIn(float delay) {
    // Goes through Kill(), so the request is dropped if the object has died in the meantime.
    After(delay, [this] { Kill(); });
}

void Destructible::RequestDeath(bool with_loot) {
    // On a client this does nothing, so hit points there can be at zero while `dead` is still
    // false, until the Death action arrives.
    if (dead || !IsServer()) return;
    const int loot = with_loot ? 1 : 0;
    // No action reaches an object that is culled, yet it may burn out or rot while nobody is near.
    IsSpawned() ? actions.Trigger(ActionType::Death, loot) : DoDeath(loot);
}

void Destructible::DoDeath(int loot) {
    loot > 0 ? DoKill() : DoKillNoLoot();
}

void Destructible::DoKill() {
    if (dead) return;
    // Everything that a death yields must come before DoKillNoLoot(), which sets `dead`, clears
    // the save entries and may release the object at once.
    SpawnLoots();
    GiveXP();
    DropStorage();
    PlayEffects(death_fx, death_sound);
    DoKillNoLoot();
}

void Destructible::DoKillNoLoot() {
    if (dead) return;
    // Set before the event, so that a listener that kills it again changes nothing.
    dead = true;
    hp = 0;
    onDeath.Raise();
    // At once, or a save made while the body still lies there would hold both it and its loot.
    LeaveSave();

    const bool respawns = is_respawn && spawn_data;
    // The shake offset is taken off, or the new object would stand where the last shake had pushed
    // this one. The interval counts from the end of the body's delay: a delay of 2 and an interval
    // of 8 give 10.
    if (respawns) {
        TheGame::Get()->SpawnDelayed(GetUID(), spawn_data, Position() - shake_offset, Rotation(),
                                     destroy_delay + respawn_interval);
    }
    if (destroy_delay == 0) {
        Hide();
        return Release();
    }
    // The wait can outlast the object, so it holds a reference and checks it before use.
    Tarnwire::TimeTool::WaitFor(destroy_delay, [self = engine::Ref(*this), respawns] {
        if (!self) return;
        self->Hide();
        if (!respawns) self->Release();
    });
    if (respawns) Release();
}

void Destructible::Hide() {
    Object().SetActive(false);
    NetObject()->Despawn(false);
}

void Destructible::LeaveSave() {
    if (!HasUID()) return;
    SaveData& world = *SaveData::Get();
    // OnReady() asks for this mark and destroys the object if it is set.
    world.RemoveObject(GetUID());
    world.RemoveSpawnedObject(GetUID());
    world.RemoveCustomInt(GetHpUID());
}

void Destructible::Release() {
    // The colliders go off now, although the destruction below may still wait for `destroy_delay`.
    for (auto* collider : Object().FindAllInChildren<engine::Collider>(engine::Search::All)) {
        collider->SetEnabled(false);
    }
    if (unique_id) unique_id->RemoveAllSubUIDs();
    Selectable* selectable = GetSelectable();
    selectable ? selectable->Destroy(destroy_delay) : NetObject()->Destroy(destroy_delay);
}

void Destructible::SpawnLoots() {
    for (const SData* loot : loots) SpawnLoot(loot);
}

void Destructible::SpawnLoot(const SData* loot, int quantity) {
    if (!loot || quantity <= 0 || !IsServer()) return;
    if (const auto* chance = dynamic_cast<const LootData*>(loot)) {
        if (engine::Rng().Value() <= chance->probability) SpawnLoot(chance->item, chance->quantity);
    } else if (const auto* item = dynamic_cast<const ItemData*>(loot)) {
        Item::Create(item, DrawLootPosition(), quantity);
    } else if (const auto* plant = dynamic_cast<const PlantData*>(loot)) {
        Plant::Create(plant, DrawLootPosition(), 0);
    } else {
        SObject::Create(loot, DrawLootPosition());
    }
}

Vec3 Destructible::DrawLootPosition() const {
    // Drawn anew for each drop, so that loot scatters around the body and does not pile up in one
    // spot.
    return Position() + engine::Rng().InCircle(kLootNearest, kLootFarthest);
}

void Destructible::GiveXP() const {
    // Each player within range gets the full amount, whoever struck the blow; it is not shared
    // out.
    for (const PlayerCharacter& player : PlayerCharacter::GetAll()) {
        if (Distance(player.Position(), Position()) < kXpRange) {
            player.Attributes().GainXP(xp_type, xp);
        }
    }
}

void Destructible::DropStorage() const {
    // The storage is looked up by this object's uid. Each stack keeps its durability and its own
    // uid, so it drops as the same item and not as a fresh one.
    const auto storage = SaveData::Get()->GetInventory(GetUID());
    if (!storage || !IsServer()) return;
    for (const auto& [slot, stack] : storage->items) {
        if (stack->quantity <= 0) continue;
        Item::Create(stack->GetItem(), DrawLootPosition(), stack->quantity, stack->durability,
                     stack->uid);
    }
}

// Queries

bool Destructible::CanBeAttacked() const {
    return target_team != AttackTeam::CantAttack && !dead;
}

bool Destructible::CanBeAttacked(const PlayerCharacter& player) const {
    if (!CanBeAttacked()) return false;
    const auto equipment = player.EquipData();
    const ItemData* weapon = equipment->GetEquippedWeaponData();
    // The weapon may limit its targets: this object must then be in the group that the weapon
    // names.
    if (weapon && weapon->required_item &&
        !(GetSelectable() && GetSelectable()->HasGroup(weapon->required_item))) {
        return false;
    }
    // A required item takes the place of the team test, so even an ally can be attacked by a
    // player whose equipment has an item of that group.
    return required_item ? equipment->HasItemInGroup(required_item)
                         : target_team != AttackTeam::Ally;
}

bool Destructible::CanBeAutoAttacked(const PlayerCharacter& player) const {
    return CanBeAttacked(player);
}

Vec3 Destructible::GetCenter() const {
    return attack_center ? attack_center->Position() : Position() + Vec3::Up() * 0.1f;
}

const std::string& Destructible::GetUID() const {
    return UidOf(unique_id);
}

std::string Destructible::GetHpUID() const {
    // The uid "tree1" gives "tree1_hp".
    return HasUID() ? GetUID() + "_hp" : "";
}

Destructible* Destructible::GetNearestAutoAttack(PlayerCharacter& character, Vec3 pos,
                                                 float range) {
    return GetAllActive().Nearest(pos, range, [&](const Destructible& target) {
        return character.Combat().CanAutoAttack(&target);
    });
}

Destructible* Destructible::GetNearest(Vec3 pos, float range) {
    return GetAllActive().Nearest(pos, range);
}

const engine::LiveList<Destructible>& Destructible::GetAllActive() {
    return engine::Live<Destructible>();
}

}  // namespace Thistlewake
