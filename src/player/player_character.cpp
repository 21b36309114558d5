/*
 * Sets up the avatar, runs its frame and physics steps in order, and answers questions about its
 * state. OnCreate gathers the sibling components, OnSpawn ties the copy to a player id and
 * registers the remote actions, and OnDespawn clears those and records the last position. Both
 * update steps split into a path for the owner and one for the copies that follow it. Most state
 * queries are passed on to the component concerned.
 */
#include "player/player_character.h"

#include <utility>

#include "core/action_types.h"
#include "core/data/player_choice_data.h"
#include "core/save/save_data.h"
#include "core/the_game.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene.h"
#include "net/objects/s_network_object.h"
#include "net/the_network.h"
#include "player/avatar/player_character_anim.h"
#include "player/controls/player_hud.h"
#include "player/controls/the_camera.h"
#include "player/items/player_character_craft.h"
#include "player/items/player_character_inventory.h"
#include "player/movement/player_character_climb.h"
#include "player/movement/player_character_jump.h"
#include "player/movement/player_character_ride.h"
#include "player/movement/player_character_swim.h"
#include "player/survival/player_character_attribute.h"
#include "player/survival/player_character_combat.h"

namespace Thistlewake {
namespace {

// RestoreOriginalModel finds the copy by this name. A child of the avatar's own must not bear it,
// or it would be destroyed as well.
constexpr std::string_view kReplacementModel = "CharacterModel";

}  // namespace

REGISTER_TYPE(PlayerCharacter);

void PlayerCharacter::Describe(engine::Fields& fields) {
    fields("data", data);
    fields("move_enabled", move_enabled);
    fields("move_speed", move_speed);
    fields("move_accel", move_accel);
    fields("rotate_speed", rotate_speed);
    fields("fall_speed", fall_speed);
    fields("fall_gravity", fall_gravity);
    fields("slope_angle_max", slope_angle_max);
    fields("moving_threshold", moving_threshold);
    fields("ground_detect_dist", ground_detect_dist);
    fields("ground_layer", ground_layer);
    fields("use_navmesh", use_navmesh);
    fields("interact_type", interact_type);
    fields("interact_range", interact_range);
    fields("interact_offset", interact_offset);
    fields("action_ui", action_ui);
    fields("sync_refresh_rate", sync_refresh_rate);
}

void PlayerCharacter::OnCreate() {
    SNetworkBehaviour::OnCreate();
    engine::Live<PlayerCharacter>().Add(*this);
    rigid = Require<engine::RigidBody>();
    collide = Object().FindInChildren<engine::CapsuleCollider>();
    character_attr = Require<PlayerCharacterAttribute>();
    character_combat = Require<PlayerCharacterCombat>();
    character_craft = Require<PlayerCharacterCraft>();
    character_inventory = Require<PlayerCharacterInventory>();
    // The components from here on are optional. Their accessors return pointers that may be null,
    // whereas those required above are handed out as references.
    character_jump = Find<PlayerCharacterJump>();
    character_swim = Find<PlayerCharacterSwim>();
    character_climb = Find<PlayerCharacterClimb>();
    character_ride = Find<PlayerCharacterRide>();
    character_anim = Find<PlayerCharacterAnim>();

    // The synced state starts from the real pose, so that it does not hold the origin before the
    // first report.
    facing = sync_state.facing = Object().Forward();
    prev_pos = sync_state.position = Position();
    fall_vect = Vec3::Down() * fall_speed;
}

void PlayerCharacter::OnBegin() {
    if (IsOwner()) ListenToPointer();
}

void PlayerCharacter::OnSpawn() {
    TheGame::Get()->onPause.Subscribe(*this, &PlayerCharacter::OnPause);

    // An object spawned without extra data gets the default values.
    const auto spawn = NetObject()->GetExtraData<Tarnwire::PlayerSpawnData>().value_or(
        Tarnwire::PlayerSpawnData{});
    // Has to be set before GetSData() is called, which looks up the record by this id.
    player_id = spawn.player_id;
    const auto record = GetSData();
    record->username = spawn.username;
    record->character = data ? data->id : "";

    // Delivery is not guaranteed here, so a one-time event must not travel in this state. The end
    // of an act has its own action below.
    actions.RegisterSerializable(ActionType::SyncObject, &PlayerCharacter::ReceiveSync,
                                 engine::DeliveryMode::Unreliable);
    actions.RegisterInt(ActionType::ActEnded, &PlayerCharacter::DoActEnded);
    RegisterClicks();
    RegisterItemActions();

    if (IsOwner() && TheCamera::Get()) TheCamera::Get()->MoveToTarget(Position());
    // This is only logged; the avatar stays spawned under that id.
    if (player_id < 0) {
        engine::LogError(
            "Player ID should be 0 or more: -1 is reserved to indicate neutral (no player)");
    }
}

void PlayerCharacter::OnDespawn() {
    // The game may already be gone when its avatars despawn.
    if (TheGame* game = TheGame::Get()) game->onPause.Unsubscribe(*this);
    actions.Clear();

    // During a scene change the position is not saved here, since it refers to the scene being
    // left.
    if (!SaveData::IsLoaded() || Tarnwire::TheNetwork::Get()->IsChangingScene()) return;
    const auto record = GetSData();
    record->position = Position();
    record->saved_pos = true;
}

void PlayerCharacter::OnPause(bool paused) {
    // OnPhysicsStep returns early during a pause, so a body still in motion would otherwise keep
    // its old velocity.
    if (paused) rigid->SetVelocity({});
}

void PlayerCharacter::OnFrame() {
    if (!IsPlaying()) return;
    // Stands before the check below, so the record stays current for a dead or disabled avatar
    // too. For a rider this is the animal's position.
    GetSData()->position = GetPosition();
    if (IsDead() || !move_enabled) return;

    if (IsOwner()) UpdateArrival();
    // Drops a target that can no longer be attacked before the steps below make use of it.
    if (!Combat().CanAttack(auto_move_attack)) auto_move_attack = nullptr;
    if (is_action || IsMoving()) StopSleep();

    if (IsOwner()) {
        UpdateAutoMoveTarget();
        UpdateControls();
        // Comes last, so that the report can include what the two calls above decided in this
        // frame.
        SyncOwner();
    } else {
        SyncNotOwner();
    }
    if (IsAttacking()) OnAttack.Raise();
}

void PlayerCharacter::OnPhysicsStep() {
    if (!IsPlaying()) return;
    // Ground and obstacles are detected even while the avatar is dead or may not move, so
    // IsGrounded() and IsFronted() do not go stale.
    DetectGrounded();
    DetectFronted();
    if (IsDead() || !move_enabled) return;
    IsOwner() ? FixedUpdateOwner() : FixedUpdateNotOwner();
}

const engine::LiveList<PlayerCharacter>& PlayerCharacter::GetAll() {
    return engine::Live<PlayerCharacter>();
}

int PlayerCharacter::CountAll() {
    return GetAll().Count();
}

int PlayerCharacter::CountAlive() {
    return GetAll().Count([](const PlayerCharacter& player) { return !player.IsDead(); });
}

PlayerCharacter* PlayerCharacter::Get(int player_id) {
    return GetAll().Find(
        [=](const PlayerCharacter& player) { return player.player_id == player_id; });
}

PlayerCharacter* PlayerCharacter::GetSelf() {
    return GetAll().Find([](const PlayerCharacter& player) { return player.IsSelf(); });
}

PlayerCharacter* PlayerCharacter::GetNearest(Vec3 pos, float range) {
    return GetAll().Nearest(pos, range);
}

// Compares player ids instead of asking IsOwner(), and is false when there is no network.
bool PlayerCharacter::IsSelf() const {
    const Tarnwire::TheNetwork* network = Tarnwire::TheNetwork::Get();
    return network && player_id == network->PlayerID();
}

bool PlayerCharacter::IsPlaying() const {
    // The order matters: Get() is dereferenced only after IsValid() has held.
    return IsSpawned() && TheGame::IsValid() && !TheGame::Get()->IsPaused();
}

std::shared_ptr<PlayerCharacterData> PlayerCharacter::GetSData() const {
    // Looked up on every call instead of being kept, so it follows the id that OnSpawn assigns.
    return PlayerCharacterData::Get(player_id);
}

InventoryPtr PlayerCharacter::GetInventoryData() const {
    return Inventory().GetInventoryData();
}
InventoryPtr PlayerCharacter::EquipData() const {
    return Inventory().EquipData();
}
PlayerHud* PlayerCharacter::Hud() const {
    return IsSelf() ? PlayerHud::Get() : nullptr;
}

PlayerCharacterAttribute& PlayerCharacter::Attributes() const {
    return *character_attr;
}
PlayerCharacterCombat& PlayerCharacter::Combat() const {
    return *character_combat;
}
PlayerCharacterCraft& PlayerCharacter::Crafting() const {
    return *character_craft;
}
PlayerCharacterInventory& PlayerCharacter::Inventory() const {
    return *character_inventory;
}
PlayerCharacterAnim* PlayerCharacter::Animation() const {
    return character_anim;
}
PlayerCharacterJump* PlayerCharacter::Jumping() const {
    return character_jump;
}
PlayerCharacterSwim* PlayerCharacter::Swimming() const {
    return character_swim;
}
PlayerCharacterClimb* PlayerCharacter::Climbing() const {
    return character_climb;
}
PlayerCharacterRide* PlayerCharacter::Riding() const {
    return character_ride;
}

void PlayerCharacter::Kill() {
    Combat().Kill();
}
void PlayerCharacter::Revive(float percent) {
    Combat().Revive(percent);
}
bool PlayerCharacter::IsDead() const {
    return Combat().IsDead();
}
bool PlayerCharacter::IsAttacking() const {
    return Combat().IsAttacking();
}
bool PlayerCharacter::IsSwimming() const {
    // An absent component counts as not swimming; climbing and jumping below work the same way.
    return character_swim && character_swim->IsSwimming();
}
bool PlayerCharacter::IsClimbing() const {
    return character_climb && character_climb->IsClimbing();
}
bool PlayerCharacter::IsJumping() const {
    return character_jump && character_jump->IsJumping();
}

void PlayerCharacter::ReplaceModel(const engine::ObjectTemplate& new_model) {
    // Removes an earlier replacement first. Otherwise the loop would hide that copy and remember
    // it as part of the avatar's own model.
    RestoreOriginalModel();
    for (engine::SceneObject* child : Object().Children()) {
        // Children that were already off are not remembered. With three children, one of them off,
        // two are hidden and the same two come back later.
        if (!child->IsActiveSelf()) continue;
        child->SetActive(false);
        hidden_children.emplace_back(child);
    }
    // Created after the loop, which would otherwise hide the copy too.
    engine::Instantiate(new_model, Position(), Rotation(), &Object()).name = kReplacementModel;
    // The search made by RestoreOriginalModel took place before the copy existed, so it has to be
    // repeated.
    if (character_anim) character_anim->FindAnimator();
}

void PlayerCharacter::RestoreOriginalModel() {
    for (engine::SceneObject* child : Object().Children()) {
        if (child->name != kReplacementModel) continue;
        // Switched off first: should the object remain among the children for a while,
        // ReplaceModel passes over it as inactive.
        child->SetActive(false);
        child->Destroy();
    }
    // The exchange empties the list, so a second call finds nothing to show. Children destroyed in
    // the meantime are skipped.
    for (const auto& child : std::exchange(hidden_children, {})) {
        if (child) child->SetActive(true);
    }
    if (character_anim) character_anim->FindAnimator();
}

}  // namespace Thistlewake
