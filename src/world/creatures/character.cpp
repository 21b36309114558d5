/*
 * Ties a creature's body to its saved record and runs its frame. Create writes a record first and
 * Spawn then builds the object from it, while a creature placed in the scene has no record until
 * Adopt gives it one. OnReady puts a placed or returning creature where the save has it, and
 * SavePlace keeps that place current. While the creature is awake, OnFrame runs the timers, ground
 * checks, pursuit, attack and steering, and then syncs. OnDeath and OnRemove take it out of the
 * save again.
 */
#include "world/creatures/character.h"

#include <functional>

#include "core/save/save_data.h"
#include "core/scene/scene_nav.h"
#include "core/the_game.h"
#include "engine/audio/audio_clip.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene.h"
#include "net/time_tool.h"
#include "player/player_character.h"
#include "world/building/buildable.h"
#include "world/objects/destructible.h"
#include "world/objects/selectable.h"
#include "world/objects/uid_of.h"

namespace Thistlewake {

using engine::Rng;
using engine::Vec3;

namespace {

/// Keeps creatures that were made together from casting their rays in the same frame.
constexpr float kDetectionJitter = 0.02f;

// Holds the spawned creatures only; engine::Live<Character> also has those that were created but
// are not spawned, such as previews.
struct Spawned {
    engine::LiveList<Character> active_list;
};

}  // namespace

REGISTER_TYPE(Character);

void Character::Describe(engine::Fields& fields) {
    fields("data", data);
    fields("move_enabled", move_enabled);
    fields("move_speed", move_speed);
    fields("rotate_speed", rotate_speed);
    fields("moving_threshold", moving_threshold);
    fields("avoid_obstacles", avoid_obstacles);
    fields("use_navmesh", use_navmesh);
    fields("fall_speed", fall_speed);
    fields("slope_angle_max", slope_angle_max);
    fields("ground_detect_dist", ground_detect_dist);
    fields("ground_layer", ground_layer);
    fields("ground_refresh_rate", ground_refresh_rate);
    fields("attack_enabled", attack_enabled);
    fields("attack_damage", attack_damage);
    fields("attack_range", attack_range);
    fields("attack_cooldown", attack_cooldown);
    fields("attack_windup", attack_windup);
    fields("attack_duration", attack_duration);
    fields("attack_audio", attack_audio);
    fields("follow_distance", follow_distance);
    fields("sync_refresh_rate_min", sync_refresh_rate_min);
    fields("sync_refresh_rate_max", sync_refresh_rate_max);
}

void Character::OnCreate() {
    Craftable::OnCreate();
    engine::Live<Character>().Add(*this);
    rigid = Require<engine::RigidBody>();
    MeasureBounds();

    avoid_side = Rng().Value() < 0.5f ? 1.f : -1.f;
    refresh_timer = Rng().Value();
    // A creature that may not move never asks for paths.
    use_navmesh &= move_enabled;
    current_scene = SceneNav::GetCurrentScene();
    Settle();

    Require<Selectable>().onDestroy.Subscribe(*this, &Character::OnRemove);
    if (Destructible* destruct = GetDestructible()) {
        destruct->onDamaged.Subscribe(*this, [this] { onDamaged.Raise(); });
        destruct->onDeath.Subscribe(*this, &Character::OnDeath);
    }
    if (GetBuildable()) GetBuildable()->onBuild.Subscribe(*this, &Character::OnBuild);
}

// Keeps the one collider with the longest extents, not a box round them all. Extents of (1, 1, 1)
// measure 1.73 and beat (0.5, 1.5, 0.5) at 1.66, though the second is taller.
void Character::MeasureBounds() {
    for (auto* collider : Object().FindAllInChildren<engine::Collider>()) {
        colliders.emplace_back(collider);
        const engine::Bounds bounds = collider->GetBounds();
        if (bounds.Extents().Length() > bounds_extent.Length()) {
            bounds_extent = bounds.Extents();
            bounds_center_offset = bounds.Center() - Position();
        }
    }
}

// The creature was put somewhere, and has no wish to be anywhere else.
void Character::Settle() {
    // With saved_pos and saved_rot equal to the present place, SavePlace writes nothing until the
    // creature moves or turns.
    move_target = move_target_avoid = prev_pos = saved_pos = sync_state.position = Position();
    facing = sync_state.facing = Object().Forward();
    saved_rot = Rotation();
}

void Character::OnSpawn() {
    engine::Local<Spawned>().active_list.Add(*this);
    RegisterOrders();
    RegisterSync();
    DetectGrounded();
}

void Character::OnDespawn() {
    engine::Local<Spawned>().active_list.Remove(*this);
    actions.Clear();
    Halt();
}

void Character::OnReady() {
    // Comes first, so that a creature the save lists as removed is not placed again.
    if (WasRemoved()) return NetObject()->Destroy();
    const auto place = SaveData::Get()->GetSceneObject(GetUID());
    // A client that has heard from the server knows better than the save that it joined with.
    if (!place || place->scene != current_scene || has_state) return;
    Object().SetPosition(place->pos);
    Object().SetRotation(place->rot);
    // The targets set in OnCreate still name the old spot and would draw the creature back there.
    Settle();
}

void Character::OnFrame() {
    if (!IsAwake()) return;
    const float seconds = engine::FrameTime();
    // The timers stand still while the creature is not awake, so a pause does not use up an attack
    // cooldown.
    attack_timer += seconds;
    move_timer += seconds;
    navmesh_timer += seconds;
    ground_refesh_timer += seconds;

    if (ground_refesh_timer > ground_refresh_rate) {
        // Starting between -0.02 and 0.02 makes the next check due after 0.18 to 0.22 seconds at
        // the default rate of 0.2.
        ground_refesh_timer = Rng().Range(-kDetectionJitter, kDetectionJitter);
        DetectGrounded();
        DetectFronted();
    }
    SavePlace();

    // Arrival ends only a walk to a point. With a target the creature keeps going, since the
    // target may move on.
    if (is_moving && !target && HasReachedMoveTarget()) Stop();
    UpdateFollowEscape();
    UpdateAttack();
    CalculateAvoidObstacle();
    IsServer() ? SyncServer() : SyncClient();
}

void Character::OnPhysicsStep() {
    // Clears the velocity on every step, so that a paused or rooted body does not drift on with
    // its last speed.
    if (!IsAwake() || !move_enabled) return rigid->SetVelocity({});
    IsServer() ? StepServer() : StepClient();
}

void Character::SavePlace() {
    if (Position() == saved_pos && Rotation() == saved_rot) return;
    saved_pos = Position();
    saved_rot = Rotation();
    SaveData::Get()->SetCharacterPosition(GetUID(), current_scene, saved_pos, saved_rot);
}

void Character::OnBuild() {
    Settle();
    // Other peers only settle their copy; the host alone makes the record and the uid that goes
    // with it.
    if (!data || !IsHost()) return;
    SpawnAs(Object(),
            SaveData::Get()->AddCharacter(data->id, current_scene, Position(), Rotation())->uid);
}

void Character::Adopt() {
    // A creature that already has a record is left alone, so a second call changes nothing.
    if (!IsServer() || !data || !HasUID() || GetSData()) return;
    SaveData& world = *SaveData::Get();
    const auto record = world.AddCharacter(data->id, current_scene, Position(), Rotation());
    // The entries under the old uid must go before SpawnAs, after which GetUID names the new one.
    world.RemoveObject(GetUID());
    world.scene_objects.Remove(GetUID());
    SpawnAs(Object(), record->uid);

    // A client that joins from now on drops its placed copy as removed, and must make a new one.
    NetObject()->is_scene = false;
    if (data->character_prefab) {
        NetObject()->prefab_id = Tarnwire::SNetworkObject::PrefabIdOf(*data->character_prefab);
    }
}

void Character::OnDeath() {
    Halt();
    rigid->SetKinematic(true);
    target = nullptr;
    attack_target = nullptr;
    StopMove();
    for (engine::Collider* collider : colliders) {
        if (collider) collider->SetEnabled(false);
    }
    // The body lingers, but a save made meanwhile must not hold the creature.
    SaveData::Get()->RemoveCharacter(GetUID());
    // Raised after the record is gone, so listeners cannot count on GetSData.
    onDeath.Raise();

    if (!data) return;
    // Every player is credited with the kill, whoever struck the blow.
    for (const PlayerCharacter& player : PlayerCharacter::GetAll()) {
        player.GetSData()->AddKillCount(data->id);
    }
}

void Character::OnRemove() {
    if (!HasUID()) return;
    SaveData& world = *SaveData::Get();
    world.RemoveCharacter(GetUID());
    world.scene_objects.Remove(GetUID());
    // A placed creature would come back with its scene, so its removal has to be noted; one made
    // during play exists only through its record.
    if (!unique_id->WasCreated()) world.RemoveObject(GetUID());
}

void Character::Kill() {
    // Without a Destructible there is no death: the object is destroyed at once and onDeath is not
    // raised.
    GetDestructible() ? GetDestructible()->Kill() : GetSelectable()->Destroy();
}

bool Character::IsDead() const {
    return GetDestructible() && GetDestructible()->IsDead();
}

bool Character::IsAwake() const {
    const bool is_preview = GetBuildable() && GetBuildable()->IsBuilding();
    return IsSpawned() && !is_preview && !IsDead() && TheGame::IsValid() &&
           !TheGame::Get()->IsPaused();
}

std::shared_ptr<TrainedCharacterData> Character::GetSData() const {
    return SaveData::Get()->GetCharacter(GetUID());
}

std::string Character::GetSubUID(const std::string& tag) const {
    return unique_id ? unique_id->GetSubUID(tag) : "";
}

Character* Character::Create(const CharacterData* data, Vec3 pos, engine::Quat rot) {
    if (!data || !data->character_prefab || !IsHost()) return nullptr;
    return Spawn(
        SaveData::Get()->AddCharacter(data->id, SceneNav::GetCurrentScene(), pos, rot)->uid);
}

void Character::Create(const CharacterData* data, Vec3 pos, engine::Quat rot, float delay) {
    // The checks run when the delay ends, and the record gets the scene that is current then, not
    // the one at the time of the call.
    Tarnwire::TimeTool::WaitFor(delay, [=] { Create(data, pos, rot); });
}

Character* Character::CreateBuildMode(const CharacterData* data, Vec3 pos) {
    if (!data || !data->character_prefab) return nullptr;
    auto& made = engine::Instantiate(*data->character_prefab, pos).Require<Character>();
    made.data = data;
    // Counts as made during play, so OnRemove will not note it as a placed object.
    made.Require<UniqueID>().was_created = true;
    return &made;
}

Character* Character::Spawn(const std::string& uid, engine::SceneObject* parent) {
    const auto record = SaveData::Get()->GetCharacter(uid);
    if (!record || record->scene != SceneNav::GetCurrentScene()) return nullptr;
    const CharacterData* data = CharacterData::Get(record->character_id);
    if (!data || !data->character_prefab) return nullptr;

    // The record's place is the one SavePlace last wrote, so a creature that wandered comes back
    // where it was, not where it was first made.
    auto& made = engine::Instantiate(*data->character_prefab, record->pos, record->rot, parent)
                     .Require<Character>();
    made.data = data;
    SpawnAs(made.Object(), uid);
    return &made;
}

const engine::LiveList<Character>& Character::GetAll() {
    return engine::Live<Character>();
}

const engine::LiveList<Character>& Character::GetAllActive() {
    return engine::Local<Spawned>().active_list;
}

std::vector<Character*> Character::GetAllOf(const CharacterData* data) {
    return GetAll().FindAll([&](const Character& other) { return other.data == data; });
}

Character* Character::GetByUID(const std::string& uid) {
    return FindByUid(GetAll(), uid);
}

Character* Character::GetNearest(Vec3 pos, float range) {
    // Does not filter out the dead, unlike the two counts below, so a lingering body can be the
    // nearest.
    return GetAll().Nearest(pos, range);
}

int Character::CountInRange(Vec3 pos, float range) {
    return GetAll().CountInRange(pos, range, std::not_fn(&Character::IsDead));
}

int Character::CountInRange(const CharacterData* data, Vec3 pos, float range) {
    return GetAll().CountInRange(
        pos, range, [&](const Character& other) { return other.data == data && !other.IsDead(); });
}

}  // namespace Thistlewake
