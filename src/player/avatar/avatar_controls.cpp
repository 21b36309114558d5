// PlayerCharacter: keys and clicks, and the uses and attacks that they lead to.

#include "core/action_types.h"
#include "core/the_game.h"
#include "player/controls/player_controls.h"
#include "player/controls/player_controls_mouse.h"
#include "player/controls/player_hud.h"
#include "player/controls/the_camera.h"
#include "player/items/player_character_craft.h"
#include "player/movement/player_character_jump.h"
#include "player/player_character.h"
#include "player/survival/player_character_combat.h"
#include "world/objects/destructible.h"
#include "world/objects/selectable.h"

namespace Thistlewake {

using engine::Vec3;

namespace {

/// How far the action and attack keys look for something to act on.
constexpr float kKeyRange = 5;
// Takes the place of kKeyRange while the camera turns freely, when the action key picks its object
// by ray.
constexpr float kAimedRange = 10;
/// How much farther than its owner another copy may be from what the owner reached.
constexpr float kRemoteSlack = 1;

// The stick's y becomes z and the height stays 0: {0, 1} gives {0, 0, 1}, which the camera's
// rotation then turns into a world direction.
Vec3 OnGround(engine::Vec2 stick) {
    return {stick.x, 0, stick.y};
}

}  // namespace

// The walk has to be stopped here as well, because IsMovementEnabled does not look at
// controls_enabled and an automatic walk would go on without the keys.
void PlayerCharacter::DisableControls() {
    controls_enabled = false;
    StopAutoMove();
}

bool PlayerCharacter::IsControlsEnabled() const {
    const PlayerHud* hud = Hud();
    return move_enabled && controls_enabled && !IsDead() && !(hud && hud->IsFullPanelOpened());
}

Vec3 PlayerCharacter::GetInteractCenter() const {
    return GetPosition() + Object().Forward() * interact_offset;
}

bool PlayerCharacter::IsInReach(Vec3 point, float reach) const {
    if (IsOwner()) return Distance(point, GetInteractCenter()) < reach;
    // Another copy may lag behind the owner, so a reach of 2 becomes 3 here. The second distance
    // starts at the last synced position, which lacks the offset ahead to the interact center,
    // hence the added interact_offset.
    reach += kRemoteSlack;
    return Distance(point, GetInteractCenter()) < reach ||
           Distance(point, sync_state.position) < reach + interact_offset;
}

bool PlayerCharacter::IsNearGroup(const GroupData* group) const {
    const Selectable* nearest = Selectable::GetNearestGroup(group, GetPosition(), 999);
    return nearest && nearest->IsInUseRange(*this);
}

// Input is cleared before the early return, so an opened panel or a death leaves no old stick
// value for FindMovementDirection to walk on.
void PlayerCharacter::UpdateControls() {
    controls_move = controls_freelook = {};
    const PlayerControls* keys = PlayerControls::Get();
    const PlayerControlsMouse* pointer = PlayerControlsMouse::Get();
    const TheCamera* camera = TheCamera::Get();
    if (!keys || !pointer || !camera || !IsControlsEnabled()) return;

    // FaceFront and the click handlers read these from sync_state on the owner at once; the other
    // copies get them with the next SyncOwner.
    sync_state.cam_dir = camera->GetFacingDir();
    sync_state.cam_pos = camera->Position();
    sync_state.cam_freelook = camera->IsFreeRotation();

    engine::Vec2 move = keys->GetMove();
    if (pointer->IsJoystickActive() && !Crafting().IsBuildMode()) move += pointer->GetJoystickDir();
    controls_move = camera->GetRotation() * OnGround(move);
    if (keys->IsGamePad())
        controls_freelook = camera->GetRotation() * OnGround(keys->GetFreelook());

    UpdateButtons();

    const bool steered = keys->IsMoving() || pointer->IsJoystickActive();
    // This comes after the buttons, so a walk that the action or attack key has just begun is
    // dropped again if the player is steering.
    if (steered || pointer->IsDoubleTouch()) StopAutoMove();
    // StopAutoMove may just have cleared auto_move, so steered has to be tested on its own.
    if (steered || auto_move) CancelBusy();
}

// Needs PlayerControls to exist, which UpdateControls has checked before it calls this.
void PlayerCharacter::UpdateButtons() {
    if (is_action) return;
    const PlayerControls& keys = *PlayerControls::Get();
    // A focused panel takes the gamepad's action, attack and jump buttons, so they must not reach
    // the character too.
    const bool panel_has_buttons = keys.IsGamePad() && Hud() && Hud()->IsPanelFocus();

    if (!panel_has_buttons) {
        if (keys.IsPressAction()) {
            Crafting().CanBuild() ? Crafting().StartCraftBuilding() : InteractWithNearest();
        }
        if (keys.IsPressAttack() && Combat().CanAttack()) Attack();
        if (keys.IsPressJump() && character_jump) character_jump->Jump();
    }
    // Stays outside the panel test, so a building can be confirmed while a panel has the focus.
    // is_action is tested again because a key above may have started an action in this same call.
    if (keys.IsPressUISelect() && !is_action && Crafting().CanBuild()) {
        Crafting().StartCraftBuilding();
    }
}

void PlayerCharacter::RegisterClicks() {
    actions.RegisterVector(ActionType::Click, &PlayerCharacter::DoClick);
    actions.RegisterVector(ActionType::ClickRight, [](Vec3) {});  // travels, and means nothing
    // A hold is sent again and again while it lasts, so a lost one is made good by the next.
    actions.RegisterVector(ActionType::ClickHold, &PlayerCharacter::DoMouseHold,
                           engine::DeliveryMode::Unreliable);
    actions.RegisterVector(ActionType::ClickRelease, &PlayerCharacter::DoMouseRelease);
    actions.RegisterVector(ActionType::ClickFloor, &PlayerCharacter::DoClickFloor);
    actions.RegisterSerializable(ActionType::ClickObject, &PlayerCharacter::DoClickObject);
    actions.RegisterSerializable(ActionType::Use, &PlayerCharacter::DoUse);
}

void PlayerCharacter::ListenToPointer() {
    PlayerControlsMouse* pointer = PlayerControlsMouse::Get();
    if (!pointer) return;

    const auto relay = [this](engine::Event<Vec3>& event, ActionType action) {
        // The action is captured by value: relay has returned long before the event fires, and a
        // reference to its parameter would dangle.
        event.Subscribe(*this, [this, action](Vec3 pos) { actions.Trigger(action, pos); });
    };
    relay(pointer->onClick, ActionType::Click);
    relay(pointer->onRightClick, ActionType::ClickRight);
    relay(pointer->onRelease, ActionType::ClickRelease);
    relay(pointer->onClickFloor, ActionType::ClickFloor);
    pointer->onHold.Subscribe(*this, [this](Vec3 pos) {
        // It comes every frame of a joystick's drag, and means nothing on a touch screen.
        if (!TheGame::IsMobile()) actions.Trigger(ActionType::ClickHold, pos);
    });
    pointer->onClickObject.Subscribe(*this, [this](Selectable& select, Vec3 pos) {
        actions.Trigger(ActionType::ClickObject, NetworkActionSelectData(select, pos));
    });
}

// What a click means depends on the owner's selection, panels and build mode. The other copies
// learn of it from the acts that follow.
bool PlayerCharacter::ObeysPointerAt(Vec3 pos) const {
    return IsOwner() && IsControlsEnabled() && IsSane(pos);
}

void PlayerCharacter::DoClick(Vec3 pos) {
    if (ObeysPointerAt(pos) && sync_state.cam_freelook) AttackFront();
}

void PlayerCharacter::DoMouseHold(Vec3 pos) {
    if (!ObeysPointerAt(pos) || TheGame::IsMobile()) return;
    // After a hold of more than 1 the pointer takes over from a walk toward an object:
    // StopAutoMove clears both targets, so the test below passes and UpdateMoveTo follows the
    // pointer. A shorter hold leaves such a walk alone.
    if (auto_move && PlayerControlsMouse::Get()->GetMouseHoldDuration() > 1) StopAutoMove();
    if (!Crafting().GetCurrentBuildable() && !auto_move_target && !auto_move_attack) {
        UpdateMoveTo(pos);
    }
}

// On a touch screen the release sets the building's place; elsewhere DoClickFloor does it on the
// click.
void PlayerCharacter::DoMouseRelease(Vec3 pos) {
    if (ObeysPointerAt(pos) && TheGame::IsMobile()) Crafting().BuildMoveAt(pos);
}

void PlayerCharacter::DoClickFloor(Vec3 pos) {
    if (!ObeysPointerAt(pos)) return;
    CancelBusy();

    if (Crafting().IsBuildMode()) {
        if (Crafting().ClickedBuild()) Crafting().CancelCrafting();
        if (!TheGame::IsMobile()) Crafting().BuildMoveAt(pos);
    } else if (interact_type == PlayerInteractBehavior::MoveAndInteract) {
        MoveTo(pos);
        // Must follow MoveTo, which clears auto_move_drop by way of StopAutoMove.
        AutoDropItem();
    }
}

// Remembers the slot selected at the time of the click; UpdateArrival drops from it when the walk
// ends. Without a HUD the slot is empty.
void PlayerCharacter::AutoDropItem() {
    auto_move_drop = Hud() ? Hud()->GetSelectedInventorySlot() : InventorySlot{};
}

void PlayerCharacter::DoClickObject(const NetworkActionSelectData& sdata) {
    Selectable* selectable = sdata.GetSelectable();
    if (!selectable || !IsControlsEnabled() || !IsSane(sdata.pos)) return;
    if (Crafting().IsBuildMode()) return DoClickFloor(sdata.pos);

    CancelBusy();
    selectable->Select();
    // The other copies stop here, having only cancelled what was under way and selected the
    // object. What the owner decides below reaches them as actions of its own.
    if (!IsOwner()) return;

    Destructible* destructible = selectable->GetDestructible();
    // In free look a click strikes ahead, whatever it hit. Otherwise attacking comes before
    // interacting.
    if (sync_state.cam_freelook) {
        AttackFront();
    } else if (Combat().CanAutoAttack(destructible)) {
        Attack(destructible);
    } else {
        Interact(*selectable, sdata.pos);
    }
}

void PlayerCharacter::InteractWithNearest() {
    Selectable* nearest = sync_state.cam_freelook
                              ? Selectable::GetNearestRaycast(kAimedRange)
                              : Selectable::GetNearestAutoInteract(GetInteractCenter(), kKeyRange);
    if (nearest) Interact(*nearest);
}

void PlayerCharacter::Interact(Selectable& selectable) {
    Interact(selectable, selectable.GetClosestInteractPoint(GetInteractCenter()));
}

void PlayerCharacter::Interact(Selectable& selectable, Vec3 pos) {
    if (interact_type == PlayerInteractBehavior::InteractOnly) InteractDirect(selectable, pos);
    if (interact_type == PlayerInteractBehavior::MoveAndInteract) InteractMove(selectable, pos);
}

void PlayerCharacter::InteractMove(Selectable& selectable, Vec3 pos) {
    if (!IsOwner()) return;
    // What cannot be interacted with is treated as plain ground: the player walks to the clicked
    // point and no target is kept.
    if (!selectable.CanBeInteracted()) return MoveTo(pos);
    MoveTo(selectable.GetClosestInteractPoint(GetInteractCenter(), pos));
    // Set after MoveTo, which forgets the target of the walk before. UpdateArrival calls Use once
    // the player is within the target's range.
    auto_move_target = selectable;
}

// Never walks: out of use range, the click or key has no effect.
void PlayerCharacter::InteractDirect(Selectable& selectable, Vec3 pos) {
    if (selectable.IsInUseRange(*this)) Use(selectable, pos);
}

void PlayerCharacter::Use(Selectable& selectable, Vec3 pos) {
    if (IsOwner()) actions.Trigger(ActionType::Use, NetworkActionSelectData(selectable, pos));
}

// Runs wherever the action arrives, so the object, the player's life and the point are tested here
// again and not only by the owner.
void PlayerCharacter::DoUse(const NetworkActionSelectData& sdata) {
    Selectable* selectable = sdata.GetSelectable();
    if (selectable && !IsDead() && IsSane(sdata.pos)) selectable->Use(*this, sdata.pos);
}

void PlayerCharacter::Attack() {
    Combat().attack_type == PlayerAttackBehavior::ClickToHit ? AttackFront() : AttackNearest();
}

// Turning comes first, since a click in free look has no target and the strike should go where the
// camera looks.
void PlayerCharacter::AttackFront() {
    FaceFront();
    Combat().Attack();
}

void PlayerCharacter::AttackNearest() {
    Attack(Destructible::GetNearestAutoAttack(*this, GetInteractCenter(), kKeyRange));
}

void PlayerCharacter::Attack(AttackTarget* target) {
    // Moving to interact outranks the attack type, so AutoAttack and the direct strike count only
    // when the player does not walk to things.
    if (interact_type == PlayerInteractBehavior::MoveAndInteract) {
        AttackMove(target);
    } else if (Combat().attack_type == PlayerAttackBehavior::AutoAttack) {
        MarkAttackTarget(target);
    } else {
        AttackDirect(target);
    }
}

void PlayerCharacter::AttackMove(AttackTarget* target) {
    if (!IsOwner() || !Combat().CanAttack(target)) return;
    MoveTo(target->Position());
    // As with auto_move_target, MoveTo would wipe this if it came afterwards.
    auto_move_attack = target;
}

void PlayerCharacter::MarkAttackTarget(AttackTarget* target) {
    if (!IsOwner() || !Combat().CanAttack(target)) return;
    // Walking to the player's own position resets the timer and any older goal without going
    // anywhere. With the walk paused and the target kept, ResumeAutoMove can set off after it
    // later.
    StartWalk(Position());
    PauseAutoMove();
    auto_move_attack = target;
}

void PlayerCharacter::AttackDirect(AttackTarget* target) {
    if (Combat().IsAttackTargetInRange(target)) Combat().Attack(target);
}

}  // namespace Thistlewake
