/*
 * Drives a creature that can be tamed, as a state machine on the server. Each frame `Think` runs
 * the current state, which gives orders to the character and moves on through `ChangeState` or
 * `StopAction`. Players' commands enter through the public methods, which do nothing on a client.
 * Whatever differs from the last record sent goes out once a frame, and clients take their state
 * from it to show the right gait. The master's id is also kept with the unique id, so that a
 * loaded pet finds its master again.
 */
#include "world/creatures/pet.h"

#include "core/save/save_data.h"
#include "core/save/unique_id.h"
#include "player/player_character.h"
#include "world/creatures/character.h"
#include "world/objects/destructible.h"

namespace Thistlewake {
namespace {

const std::string kMaster = "master";  // its tag in the save
constexpr int kNobody = -1;

constexpr float kPettingTime = 2;
constexpr float kFollowDelay = 2;
constexpr float kWanderInterval = 5;
constexpr float kLeastWanderRange = 0.1f;
constexpr float kDigReach = 1;
constexpr float kDigTime = 1;
constexpr float kLongestDig = 10;
/// A victim this far above the pet has flown away.
constexpr float kOutOfReachHeight = 10;

}  // namespace

REGISTER_TYPE(Pet);
REGISTER_TYPE(DigSpot);

void Pet::Describe(engine::Fields& fields) {
    fields("follow_range", follow_range);
    fields("detect_range", detect_range);
    fields("wander_range", wander_range);
    fields("action_duration", action_duration);
    fields("can_attack", can_attack);
    fields("can_dig", can_dig);
}

void Pet::OnCreate() {
    CreatureBehaviour::OnCreate();
    unique_id = Require<UniqueID>();
    // Needs the character that the base class has just linked.
    TurnAtRandom();
    // Written directly, because `ChangeState` turns a dead pet away.
    onDeath.Subscribe(*this, [this] { state = PetState::Dead; });
}

void Pet::OnSpawn() {
    // Registered at each spawn, because `OnDespawn` clears the actions.
    actions.RegisterRefresh(RefreshType::RefreshObject, &Pet::ReceiveSync,
                            engine::DeliveryMode::Reliable);
    actions.Register(ActionType::Use, [this] { Play("Dig"); });
}

void Pet::OnReady() {
    // Untaming stores -1 instead of removing the tag, so the tag alone does not prove a master;
    // `Follow` checks for one.
    if (!IsServer() || !unique_id->HasCustomInt(kMaster)) return;
    master_player = unique_id->GetCustomInt(kMaster);
    Follow();
}

void Pet::OnFrame() {
    if (!Tick()) return;
    if (IsServer()) {
        Think();
        // Compared once a frame, so that several changes within one frame travel as a single
        // record.
        if (GetSync() != sent) SendSync();
    }
    ShowGait(state == PetState::Follow || state == PetState::Attack || state == PetState::Dig);
}

void Pet::Think() {
    switch (state) {
        case PetState::Idle: Idle(); break;
        case PetState::Follow: KeepUp(); break;
        case PetState::Attack: Fight(); break;
        case PetState::Dig: Dig(); break;
        case PetState::MoveTo:
            if (character->HasReachedMoveTarget()) StopAction();
            break;
        case PetState::Pet:
            if (state_timer > kPettingTime) {
                ChangeState(HasMaster() ? PetState::Follow : PetState::Idle);
            }
            break;
        case PetState::Dead: break;
    }
}

void Pet::Idle() {
    // `KeepUp` leaves `follow` set when the master is away, so the pet takes up following again
    // here once the master is back.
    if (state_timer > kFollowDelay && follow && GetMaster()) return ChangeState(PetState::Follow);
    if (state_timer > kWanderInterval && wander_range > kLeastWanderRange) {
        // Only the timer restarts, not the state. The scatter puts 4 to 6 s between two strolls.
        ScatterTimer();
        character->MoveTo(Position() + engine::Rng().InCircle(wander_range));
    }
    if (character->IsStuck()) character->Stop();
}

void Pet::KeepUp() {
    const PlayerCharacter* master = GetMaster();
    // Past this test a pet with a master has a valid pointer, and without one `PlayerIsFar` is
    // false, so `master` is not null where it is followed below.
    if (!follow || (HasMaster() && !master)) {
        character->Stop();
        return ChangeState(PetState::Idle);
    }
    // A follower that arrives stops moving, so a new order goes out only when the master has gone
    // beyond `follow_range` again.
    const bool is_on_its_way = character->IsTryMoving() && character->HasTarget();
    if (!is_on_its_way && PlayerIsFar(follow_range)) character->Follow(master->NetObject());
    if (slow_tick.IsDue() && !PlayerIsFar(detect_range)) LookForWork();
}

// Takes the first match in the order found, not the nearest. Things that need an item to be harmed
// are passed over as victims.
void Pet::LookForWork() {
    if (!can_attack && !can_dig) return;
    for (Destructible* found : FindDestructibles(detect_range)) {
        if (can_attack && found->target_team == AttackTeam::Enemy && !found->required_item) {
            attack_target = found;
            ChangeState(PetState::Attack);
            return character->Attack(found);
        }
        if (auto* spot = can_dig ? found->Find<DigSpot>() : nullptr) {
            action_target = spot;
            ChangeState(PetState::Dig);
            return character->MoveTo(spot->Position());
        }
    }
}

void Pet::Fight() {
    if (!attack_target || attack_target->IsDead()) return StopAction();
    const engine::Vec3 toward = attack_target->Position() - Position();
    // An unforced fight lasts at least `action_duration`, then ends once the victim or the master
    // is too far off. With a `detect_range` of 5 that means beyond 5 for the victim and beyond 10
    // for the master.
    const bool has_had_enough = !force_action && state_timer > action_duration &&
                                (toward.Length() > detect_range || PlayerIsFar(detect_range * 2));
    // Height ends a fight at once, even one the player ordered.
    if (has_had_enough || toward.y > kOutOfReachHeight) StopAction();
}

void Pet::Dig() {
    // The limit covers the walk as well as the digging: a dig begun after 9.5 s is broken off at
    // 10, before its full second is up.
    if (!action_target || state_timer > kLongestDig) return StopAction();
    if (digging.IsRunning() || Distance(Position(), action_target->Position()) >= kDigReach) return;

    character->Stop();
    character->FaceTorward(action_target->Position());
    Order(ActionType::Use);
    digging = After(kDigTime, [this] {
        // The spot may have gone while the pet was digging, so it is tested again.
        if (action_target) action_target->Dig();
        StopAction();
    });
}

void Pet::TamePet(PlayerCharacter& player) {
    // The data and the unique id are needed below to enter the pet in the player's list.
    if (!IsServer() || !character->data || HasMaster() || !character->HasUID()) return;
    PetPet();
    // Has to follow `PetPet`, whose `StopAction` clears `follow`. When the petting ends, `Think`
    // finds the new master and starts to follow.
    follow = true;
    character->Adopt();
    SetMaster(player.player_id);
    player.GetSData()->AddPet(GetUID(), character->data->id);
}

void Pet::UntamePet() {
    if (!IsServer() || !HasMaster() || !character->HasUID()) return;
    StopAction();
    // Reads `master_player`, so it must run before `SetMaster` overwrites it.
    PlayerCharacterData::Get(master_player)->RemovePet(GetUID());
    SetMaster(kNobody);
}

void Pet::SetMaster(int player_id) {
    master_player = player_id;
    unique_id->SetCustomInt(kMaster, player_id);
}

void Pet::Follow() {
    if (!IsServer() || !HasMaster()) return;
    StopAction();
    // Set after `StopAction`, which clears it; otherwise `KeepUp` would go straight back to idle.
    follow = true;
    ChangeState(PetState::Follow);
}

void Pet::PetPet() {
    if (!IsServer()) return;
    StopAction();
    ChangeState(PetState::Pet);
}

void Pet::AttackTarget(Destructible* target) {
    if (!IsServer() || !target) return;
    attack_target = target;
    action_target = nullptr;
    // Keeps `Fight` from giving up over time and distance.
    force_action = true;
    character->Attack(target);
    ChangeState(PetState::Attack);
}

void Pet::MoveToTarget(engine::Vec3 pos) {
    if (!IsServer()) return;
    attack_target = nullptr;
    action_target = nullptr;
    force_action = true;
    character->MoveTo(pos);
    ChangeState(PetState::MoveTo);
}

void Pet::StopAction() {
    if (!IsServer()) return;
    character->Stop();
    force_action = follow = false;
    attack_target = nullptr;
    action_target = nullptr;
    ChangeState(PetState::Idle);
}

// Every change restarts `state_timer` and cancels a running dig, so that its callback cannot act
// on a later state.
void Pet::ChangeState(PetState new_state) {
    if (IsDead()) return;
    state = new_state;
    state_timer = 0;
    digging.Stop();
    if (state == PetState::Pet) Play("Pet");
}

PlayerCharacter* Pet::GetMaster() const {
    return HasMaster() ? PlayerCharacter::Get(master_player) : nullptr;
}

bool Pet::PlayerIsFar(float distance) const {
    // Nobody to be far from, so a pet without a master is never held back by distance. A master
    // who is set but not present counts as far.
    if (!HasMaster()) return false;
    const PlayerCharacter* master = GetMaster();
    return !master || Distance(master->Position(), Position()) > distance;
}

void Pet::OnAnnounce() {
    SendSync();
}

void Pet::SendSync() {
    // Remembered even when a newcomer prompted the record, so that `OnFrame` does not send the
    // same one again.
    sent = GetSync();
    actions.Refresh(RefreshType::RefreshObject, sent);
}

void Pet::ReceiveSync(const PetSync& sync) {
    if (sync.uid != GetUID()) unique_id->SetUID(sync.uid);
    master_player = sync.master_player;
    follow = sync.follow;
    // Only a real change passes, so that a repeated record does not restart the timer or the
    // petting animation.
    if (sync.state != state) ChangeState(sync.state);
}

void DigSpot::Dig() {
    // Digging up a spot is its death, so whatever hangs on that death happens here too.
    Require<Destructible>().Kill();
}

DigSpot* DigSpot::GetNearest(engine::Vec3 pos, float range) {
    return GetAll().Nearest(pos, range);
}

}  // namespace Thistlewake
