/*
 * Seats the avatar on an animal, steers that animal and sets the rider down again. Requests and
 * pointer input go out as actions, and the handlers registered in OnSpawn carry them out. After a
 * start or stop order the server sends the resulting mount, or none, to the clients, where
 * ReceiveRideState brings their copy into line. Mount and DoStopRide are two halves of one change:
 * the movement and collider that the first disables, the second enables again.
 */
#include "player/movement/player_character_ride.h"

#include "core/action_types.h"
#include "core/scene/physics_tool.h"
#include "core/the_game.h"
#include "player/controls/player_controls.h"
#include "player/controls/player_controls_mouse.h"
#include "player/player_character.h"
#include "world/creatures/animal_ride.h"
#include "world/creatures/character.h"
#include "world/objects/selectable.h"

namespace Thistlewake {

using engine::Vec3;

namespace {

constexpr float kMountRange = 2;
constexpr float kLeastSteering = 0.1f;
/// How far beside its mount a rider lands, and the height at which the way there must be free.
constexpr float kStepAside = 1.3f;
constexpr float kKneeHeight = 0.5f;

}  // namespace

REGISTER_TYPE(PlayerCharacterRide);

void PlayerCharacterRide::OnCreate() {
    SNetworkBehaviour::OnCreate();
    character = Require<PlayerCharacter>();
}

void PlayerCharacterRide::OnBegin() {
    PlayerControlsMouse* pointer = PlayerControlsMouse::Get();
    if (!IsOwner() || !pointer) return;
    pointer->onClickFloor.Subscribe(*this, [this](Vec3 pos) {
        if (is_riding) actions.Trigger(ActionType::ClickFloor, pos);
    });
    pointer->onClickObject.Subscribe(*this, [this](Selectable& select, Vec3 pos) {
        if (is_riding)
            actions.Trigger(ActionType::ClickObject, NetworkActionSelectData(select, pos));
    });
    pointer->onHold.Subscribe(*this, [this](Vec3 pos) {
        if (is_riding && !TheGame::IsMobile()) actions.Trigger(ActionType::ClickHold, pos);
    });
}

void PlayerCharacterRide::OnSpawn() {
    actions.RegisterVector(ActionType::ClickFloor, &PlayerCharacterRide::DoClickFloor);
    actions.RegisterSerializable(ActionType::ClickObject, &PlayerCharacterRide::DoClickObject);
    actions.RegisterVector(ActionType::ClickHold, &PlayerCharacterRide::DoMouseHold);
    actions.RegisterBehaviour(ActionType::OrderStart, &PlayerCharacterRide::DoStartRide);
    // The state goes out even if DoStopRide found nothing to end, so a client whose copy still
    // sits is corrected too.
    actions.Register(ActionType::OrderStop, [this] {
        DoStopRide();
        SendRideState();
    });
    actions.RegisterBehaviour(ActionType::SyncObject, &PlayerCharacterRide::ReceiveRideState,
                              engine::DeliveryMode::Reliable,
                              Tarnwire::NetworkActionTarget::Clients);
}

// A player who leaves the game in the saddle leaves the mount free.
void PlayerCharacterRide::OnDespawn() {
    DoStopRide();
    actions.Clear();
}

void PlayerCharacterRide::OnFrame() {
    if (!is_riding || !character->IsPlaying() || character->IsDead()) return;
    // A copy that belongs neither to the owner nor to the server sends nothing here and waits for
    // the order. Returning early also keeps UpdateRiding from using an empty riding_animal.
    if (!riding_animal || riding_animal->IsDead()) return StopRide();
    UpdateRiding();
    if (IsOwner()) UpdateControls();
}

void PlayerCharacterRide::UpdateRiding() {
    Sit();
    Character& mount = riding_animal->GetCharacter();
    const Vec3 steering = character->GetSyncState().controls_move * riding_animal->ride_speed;
    // The threshold applies after scaling: at a ride speed of 5, an input of 0.01 gives 0.05 and
    // is ignored, while 0.5 gives 2.5 and steers.
    if (steering.Length() > kLeastSteering) {
        mount.DirectMoveToward(steering);
    } else if (mount.IsStuck()) {
        // Without steering the mount may still be walking to a clicked spot, so it is halted only
        // when it is stuck.
        mount.Stop();
    }
}

void PlayerCharacterRide::Sit() {
    const Vec3 ahead = riding_animal->Object().Forward();
    Object().SetPosition(riding_animal->GetRideRoot());
    Object().SetRotation(engine::Quat::LookRotation(ahead));
    character->FaceTorward(Position() + ahead);
}

void PlayerCharacterRide::UpdateControls() {
    const PlayerControls* keys = PlayerControls::Get();
    if (!keys || !character->IsControlsEnabled()) return;
    if (keys->IsPressJump() || keys->IsPressAction() || keys->IsPressUICancel()) StopRide();
}

void PlayerCharacterRide::RideAnimal(AnimalRide* animal) {
    if (IsOwner() && !is_riding && animal) actions.Trigger(ActionType::OrderStart, animal);
}

void PlayerCharacterRide::RideNearest() {
    RideAnimal(AnimalRide::GetNearest(Position(), kMountRange));
}

void PlayerCharacterRide::StopRide() {
    if (is_riding && (IsOwner() || IsServer())) actions.Trigger(ActionType::OrderStop);
}

void PlayerCharacterRide::DoStartRide(AnimalRide* animal) {
    const bool is_free = animal && !animal->HasRider() && !animal->IsDead();
    if (is_free && !is_riding && character->IsMovementEnabled()) Mount(*animal);
    // Sent after a refusal as well: a client that mounted on its own judgement, but lost the
    // saddle to another player, is told so and dismounts.
    SendRideState();
}

// Must not be called while riding. DoStartRide checks for that, and ReceiveRideState dismounts
// first.
void PlayerCharacterRide::Mount(AnimalRide& animal) {
    is_riding = true;
    riding_animal = animal;
    character->SetMount(&animal.Object());
    character->StopMove();
    character->DisableMovement();
    character->DisableCollider();
    // Needs riding_animal, which is set above.
    Sit();
    animal.SetRider(*character);
}

void PlayerCharacterRide::DoStopRide() {
    // OnDespawn and ReceiveRideState call this without asking whether anyone rides. Without this
    // check they could enable movement that was disabled for another reason.
    if (!is_riding) return;
    // The animal may be gone by now; the rider is then freed where it sits.
    if (riding_animal) {
        riding_animal->StopRide();
        StepDown(*riding_animal);
    }
    is_riding = false;
    riding_animal = nullptr;
    character->SetMount(nullptr);
    character->StopMove();
    character->SetBusy(false);
    character->EnableMovement();
    character->EnableCollider();
}

// Beside the mount, if there is room; else the rider slides off wherever the physics lets it.
void PlayerCharacterRide::StepDown(const AnimalRide& animal) {
    const Vec3 knee = animal.Position() + Vec3::Up() * kKneeHeight;
    for (const Vec3 side : {-animal.Object().Right(), animal.Object().Right()}) {
        // The ray is longer than the step by the collider's radius, so that the whole body fits.
        // With a radius of 0.4 it reaches 1.7, while the rider lands 1.3 from the animal.
        const Vec3 room = side * (kStepAside + character->GetColliderRadius());
        if (!PhysicsTool::RaycastCollision(knee, room)) {
            return character->Teleport(animal.Position() + side * kStepAside);
        }
    }
}

void PlayerCharacterRide::SendRideState() {
    if (IsServer()) actions.Trigger(ActionType::SyncObject, riding_animal.Get());
}

void PlayerCharacterRide::ReceiveRideState(AnimalRide* animal) {
    // A repeated report of the same mount changes nothing. A null goes on to the dismount below.
    if (animal && animal == riding_animal.Get()) return;
    DoStopRide();
    if (!animal) return;
    // This peer may have seated someone else on the animal too early. That rider gets off here
    // alone, without a request to the others, before the saddle is taken.
    if (PlayerCharacter* mistaken = animal->GetRider()) mistaken->Riding()->DoStopRide();
    Mount(*animal);
}

bool PlayerCharacterRide::IsSteeredByPointerAt(Vec3 pos) const {
    // The rider may have stepped down before a pointer action arrives, so the animal is tested
    // here, before the callers dereference it.
    return riding_animal && IsSane(pos) &&
           character->interact_type == PlayerInteractBehavior::MoveAndInteract;
}

void PlayerCharacterRide::DoClickFloor(Vec3 pos) {
    if (IsSteeredByPointerAt(pos)) riding_animal->GetCharacter().MoveTo(pos);
}

void PlayerCharacterRide::DoClickObject(const NetworkActionSelectData& sdata) {
    // The mount heads for the object's own position, not the clicked point. If the object can't be
    // found, the click is dropped.
    if (const Selectable* clicked = sdata.GetSelectable()) DoClickFloor(clicked->Position());
}

void PlayerCharacterRide::DoMouseHold(Vec3 pos) {
    if (IsSteeredByPointerAt(pos) && !TheGame::IsMobile()) {
        riding_animal->GetCharacter().DirectMoveTo(pos);
    }
}

AnimalRide* PlayerCharacterRide::GetAnimal() const {
    return riding_animal;
}

PlayerCharacter& PlayerCharacterRide::GetCharacter() const {
    return *character;
}

}  // namespace Thistlewake
