#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/actions/network_action_handler.h"
#include "net/objects/s_network_behaviour.h"
#include "player/avatar/player_payloads.h"

namespace engine {
class CapsuleCollider;
class RigidBody;
}  // namespace engine

namespace Thistlewake {

class AAction;
class ActionSleep;
class AttackTarget;
class GroupData;
class ItemProvider;
class PlayerCharacterAnim;
class PlayerCharacterAttribute;
class PlayerCharacterClimb;
class PlayerCharacterCombat;
class PlayerCharacterCraft;
class PlayerCharacterData;
class PlayerCharacterInventory;
class PlayerCharacterJump;
class PlayerCharacterRide;
class PlayerCharacterSwim;
class PlayerChoiceData;
class PlayerHud;
struct NavMeshToolPath;

enum class PlayerInteractBehavior { MoveAndInteract = 0, InteractOnly = 10 };
ENGINE_ENUM(PlayerInteractBehavior, MoveAndInteract, InteractOnly)

/// The avatar of one player, and the hub of that player's components.
///
/// Every peer holds a copy. Only the owner's reads input, walks and decides; what it decides goes
/// out as remote actions, which every copy carries out once. So anyone may call a request on any
/// copy: it does nothing but on the owner's.
class PlayerCharacter : public Tarnwire::SNetworkBehaviour {
public:
    using Vec3 = engine::Vec3;
    using Callback = std::function<void()>;

    int player_id = 0;
    const PlayerChoiceData* data = nullptr;

    bool move_enabled = true;  ///< The master switch of movement, controls and acts.
    float move_speed = 4;
    float move_accel = 8;
    float rotate_speed = 180;
    float fall_speed = 20;
    float fall_gravity = 40;
    float slope_angle_max = 45;
    float moving_threshold = 0.15f;  ///< A share of the move speed, and also a distance.
    float ground_detect_dist = 0.1f;
    engine::LayerMask ground_layer = engine::LayerMask::All();
    bool use_navmesh = false;

    PlayerInteractBehavior interact_type = PlayerInteractBehavior::MoveAndInteract;
    float interact_range = 0;   ///< Added to every use and build range.
    float interact_offset = 0;  ///< How far ahead the interact centre lies.
    bool action_ui = false;     ///< Show the progress of a busy act.
    float sync_refresh_rate = 0.05f;

    engine::Event<const std::string&, float> onTriggerAnim;  ///< Animation name and duration.
    engine::Event<> OnAttack;                                ///< Every frame of an attack.

    void Describe(engine::Fields& fields) override;

    static const engine::LiveList<PlayerCharacter>& GetAll();
    static int CountAll();
    static int CountAlive();
    static PlayerCharacter* Get(int player_id);
    static PlayerCharacter* GetSelf();
    static PlayerCharacter* GetNearest(Vec3 pos, float range = 999);

    int PlayerID() const { return player_id; }
    bool IsSelf() const;
    /// Spawned, in a game that is not paused: time passes for this avatar.
    bool IsPlaying() const;
    std::shared_ptr<PlayerCharacterData> GetSData() const;
    InventoryPtr GetInventoryData() const;
    InventoryPtr EquipData() const;
    /// None for every avatar but this device's own, and where there is no interface.
    PlayerHud* Hud() const;

    PlayerCharacterAttribute& Attributes() const;
    PlayerCharacterCombat& Combat() const;
    PlayerCharacterCraft& Crafting() const;
    PlayerCharacterInventory& Inventory() const;
    PlayerCharacterAnim* Animation() const;
    PlayerCharacterJump* Jumping() const;
    PlayerCharacterSwim* Swimming() const;
    PlayerCharacterClimb* Climbing() const;
    PlayerCharacterRide* Riding() const;

    void Kill();
    void Revive(float percent);
    bool IsDead() const;
    bool IsAttacking() const;
    bool IsRiding() const { return static_cast<bool>(mount); }
    bool IsSwimming() const;
    bool IsClimbing() const;
    bool IsJumping() const;

    /// Hides the avatar's own model behind a copy of another.
    void ReplaceModel(const engine::ObjectTemplate& new_model);
    void RestoreOriginalModel();

    // Moving (avatar/avatar_movement.cpp)

    void MoveTo(Vec3 pos);
    /// Changes the destination of a walk without asking for a path.
    void UpdateMoveTo(Vec3 pos);
    void StopMove();
    void StopAutoMove();
    void PauseAutoMove() { auto_move = false; }
    void ResumeAutoMove();
    void FaceTorward(Vec3 pos);
    void FaceFront();
    void Teleport(Vec3 destination);
    void SetFallVect(Vec3 velocity) { fall_vect = velocity; }
    void SetGrounded(bool grounded) { is_grounded = grounded; }
    /// The animal that carries the avatar, or none.
    void SetMount(engine::SceneObject* animal) { mount = animal; }
    void EnableMovement() { movement_enabled = true; }
    void DisableMovement();
    void EnableCollider();
    void DisableCollider();

    bool IsMovementEnabled() const;
    bool IsMoving() const;
    bool IsGrounded() const { return is_grounded; }
    bool IsFronted() const { return is_fronted; }
    /// While riding, that of the animal.
    Vec3 GetPosition() const;
    Vec3 GetMove() const { return moving; }
    Vec3 GetMoveNormalized() const;
    Vec3 GetFacing() const { return facing; }
    float GetMoveSpeed() const;
    Vec3 GetColliderCenter() const;
    float GetColliderRadius() const;
    float GetColliderHeightRadius() const;
    const PlayerCharacterState& GetSyncState() const { return sync_state; }

    bool IsAutoMove() const { return auto_move; }
    Vec3 GetAutoMoveTarget() const { return auto_move_pos; }
    Selectable* GetAutoSelectTarget() const;
    AttackTarget* GetAutoAttackTarget() const;
    InventoryPtr GetAutoDropInventory() const { return auto_move_drop.inventory; }

    // Using and attacking (avatar/avatar_controls.cpp)

    void EnableControls() { controls_enabled = true; }
    void DisableControls();
    bool IsControlsEnabled() const;
    Vec3 GetInteractCenter() const;
    /// Measured from the interact centre. A copy that lags behind the owner is given some slack.
    bool IsInReach(Vec3 point, float reach) const;
    bool IsNearGroup(const GroupData* group) const;

    void InteractWithNearest();
    void Interact(Selectable& selectable);
    void Interact(Selectable& selectable, Vec3 pos);
    void InteractMove(Selectable& selectable, Vec3 pos);
    void InteractDirect(Selectable& selectable, Vec3 pos);

    void Attack();
    void AttackFront();
    void AttackNearest();
    void Attack(AttackTarget* target);
    void AttackMove(AttackTarget* target);
    /// Strikes whenever the target is in reach, without walking.
    void MarkAttackTarget(AttackTarget* target);
    void AttackDirect(AttackTarget* target);

    // Item actions, checked and done on every peer (avatar/avatar_item_actions.cpp)

    void DoAction(const SAction* action, Selectable* target);
    void DoAction(const SAction* action, const InventorySlot& slot);
    void DoAction(const MAction* action, const InventorySlot& slot, Selectable* target);
    void DoAction(const MAction* action, const InventorySlot& slot1, const InventorySlot& slot2);
    void DoClickAction(const AAction* action, const InventorySlot& slot);

    // Acts that take time (avatar/avatar_busy.cpp)

    /// Holds the avatar still, then calls back. Ignored while busy. On other peers the act ends no
    /// later than the owner's, so that a delayed copy is free for whatever the owner does next.
    void TriggerBusy(float duration, Callback callback = {});
    /// The same with a progress circle; the player can cancel it by moving.
    void TriggerProgressBusy(float duration, Callback callback = {});
    /// Just the circle; none for a moment too short to see, or without an interface.
    engine::SceneObject* ShowProgress(float duration);
    void CancelBusy();
    void SetBusy(bool busy);
    bool IsBusy() const { return is_action; }
    void TriggerAnim(const std::string& anim, Vec3 face_at, float duration = 0);

    void Sleep(const ActionSleep* bed);
    void StopSleep() { sleep_target = nullptr; }
    bool IsSleeping() const { return sleep_target != nullptr; }
    const ActionSleep* GetSleepTarget() const { return sleep_target; }

    /// Casts toward `spot`, and calls `on_catch` if the player then keeps still for `duration`.
    void Fish(Vec3 spot, float duration, Callback on_catch);
    /// The catch is what `source` hands out, if it still has any by then.
    void FishItem(ItemProvider* source, int quantity, float duration);
    bool IsFishing() const { return is_fishing; }

private:
    /// What the owner reports when a timed act of its copy is over.
    enum class ActEnd { Completed, Cancelled, Caught, GaveUp };

    void OnCreate() override;
    void OnBegin() override;
    void OnSpawn() override;
    void OnDespawn() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnPause(bool paused);

    void StartWalk(Vec3 pos);
    void CalculateNavmesh();
    void FinishCalculateNavmesh(const NavMeshToolPath& path);
    void UpdateAutoMoveTarget();
    void UpdateArrival();
    Vec3 FindMovementDirection();
    Vec3 FindFacingDirection() const;
    void TurnTowardFacing();
    void DetectGrounded();
    void DetectFronted();
    void FixedUpdateOwner();
    void FixedUpdateNotOwner();
    void SyncOwner();
    void SyncNotOwner();
    void ReceiveSync(const PlayerCharacterState& state);

    void RegisterClicks();
    void ListenToPointer();
    void UpdateControls();
    void UpdateButtons();
    bool ObeysPointerAt(Vec3 pos) const;
    void DoClick(Vec3 pos);
    void DoMouseHold(Vec3 pos);
    void DoMouseRelease(Vec3 pos);
    void DoClickFloor(Vec3 pos);
    void DoClickObject(const NetworkActionSelectData& sdata);
    void AutoDropItem();
    void Use(Selectable& selectable, Vec3 pos);
    void DoUse(const NetworkActionSelectData& sdata);

    void RegisterItemActions();
    void DoActionTarget(const NetworkActionSActionData& sdata);
    void DoActionSlot(const NetworkActionSActionData& sdata);
    void DoActionMergeTarget(const NetworkActionMActionData& sdata);
    void DoActionMergeSlot(const NetworkActionMActionData& sdata);
    void DoActionClick(const NetworkActionSActionData& sdata);

    void StartBusy(float duration, Callback callback, bool cancellable);
    void EndAct(ActEnd end);
    void DoActEnded(int end);
    engine::Routine FishRoutine(float duration);

    engine::Ref<engine::RigidBody> rigid;
    engine::Ref<engine::CapsuleCollider> collide;
    engine::Ref<PlayerCharacterAttribute> character_attr;
    engine::Ref<PlayerCharacterCombat> character_combat;
    engine::Ref<PlayerCharacterCraft> character_craft;
    engine::Ref<PlayerCharacterInventory> character_inventory;
    engine::Ref<PlayerCharacterJump> character_jump;
    engine::Ref<PlayerCharacterSwim> character_swim;
    engine::Ref<PlayerCharacterClimb> character_climb;
    engine::Ref<PlayerCharacterRide> character_ride;
    engine::Ref<PlayerCharacterAnim> character_anim;
    engine::Ref<engine::SceneObject> mount;
    std::vector<engine::Ref<engine::SceneObject>> hidden_children;
    Tarnwire::NetworkActionHandler actions{this};

    Vec3 moving;
    Vec3 facing;
    Vec3 move_average;
    Vec3 prev_pos;
    Vec3 fall_vect;
    Vec3 ground_normal = Vec3::Up();
    Vec3 controls_move;
    Vec3 controls_freelook;
    bool controls_enabled = true;
    bool movement_enabled = true;
    bool is_grounded = false;
    bool is_fronted = false;
    PlayerCharacterState sync_state;
    float refresh_timer = 0;

    bool auto_move = false;
    Vec3 auto_move_pos;
    Vec3 auto_move_pos_next;
    engine::Ref<Selectable> auto_move_target;
    engine::Ref<AttackTarget> auto_move_attack;
    InventorySlot auto_move_drop;
    float auto_move_timer = 0;
    std::vector<Vec3> nav_paths;
    size_t path_index = 0;
    bool path_found = false;

    bool is_action = false;
    bool can_cancel_busy = false;
    bool is_fishing = false;
    const ActionSleep* sleep_target = nullptr;
    engine::RoutineHandle action_routine;
    engine::RoutineHandle fish_routine;
    engine::Ref<engine::SceneObject> action_progress;
    Callback busy_callback;
    Callback catch_callback;
};

}  // namespace Thistlewake
