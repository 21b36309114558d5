/*
 * Lends a creature's body to a rider and takes it back afterwards. SetRider changes the
 * character's speed, obstacle avoidance and navmesh use and switches off its wild or livestock
 * behaviour; StopRide restores them all. In between, OnFrame only shows the gait and copies the
 * rider's attacks as an animation.
 */
#include "world/creatures/animal_ride.h"

#include "engine/animation/animator.h"
#include "player/movement/player_character_ride.h"
#include "player/player_character.h"
#include "world/creatures/animal_livestock.h"
#include "world/creatures/animal_wild.h"
#include "world/creatures/character.h"

namespace Thistlewake {

using engine::Vec3;

namespace {

constexpr float kAttackTime = 1.5f;

}  // namespace

REGISTER_TYPE(AnimalRide);

void AnimalRide::Describe(engine::Fields& fields) {
    fields("ride_speed", ride_speed);
    fields("ride_root", ride_root);
    fields("use_navmesh", use_navmesh);
}

void AnimalRide::OnCreate() {
    SNetworkBehaviour::OnCreate();
    engine::Live<AnimalRide>().Add(*this);
    character = Require<Character>();
    animator = Object().FindInChildren<engine::Animator>();
    // These values are read once at creation and not on mounting, so what StopRide restores can
    // never be a riding value.
    regular_speed = character->move_speed;
    default_avoid = character->avoid_obstacles;
    default_navmesh = character->use_navmesh;
    character->onDeath.Subscribe(*this, [this] {
        if (animator) animator->SetTrigger("Death");
    });
}

// A client can seat the rider only once it has both; the rider's own spawn tells it too.
void AnimalRide::OnAnnounce() {
    if (rider) rider->Riding()->SendRideState();
}

void AnimalRide::OnFrame() {
    if (!character->IsAwake()) return;
    ShowGait(IsMoving());
    // This holds for every frame of the rider's attack, and Attack itself drops the repeats.
    if (rider && rider->IsAttacking()) Attack();
}

void AnimalRide::SetRider(PlayerCharacter& player) {
    // A mount that is taken ignores a second rider; the first one keeps the seat.
    if (rider) return;
    rider = player;
    character->avoid_obstacles = false;
    character->move_speed = ride_speed;
    character->use_navmesh = use_navmesh;
    // A walk that the creature's own behaviour had begun would otherwise go on under the rider.
    character->Stop();
    EnableBehaviours(false);
}

void AnimalRide::StopRide() {
    if (!rider) return;
    rider = nullptr;
    character->move_speed = regular_speed;
    character->avoid_obstacles = default_avoid;
    character->use_navmesh = default_navmesh;
    StopMove();
    EnableBehaviours(true);
}

// A mind's wait does not run while it is off, so one that was nearly done waiting when its animal
// was mounted would walk off the moment its rider got down, perhaps through them. It waits afresh.
void AnimalRide::EnableBehaviours(bool on) {
    CreatureBehaviour* wild = Find<AnimalWild>();
    CreatureBehaviour* livestock = Find<AnimalLivestock>();
    // A mount may have either behaviour or neither, so a missing one is skipped.
    for (CreatureBehaviour* mind : {wild, livestock}) {
        if (!mind) continue;
        mind->SetEnabled(on);
        if (on) mind->RestartWait();
    }
}

void AnimalRide::RemoveRider() {
    // The ride is ended through the rider's component, which also has the player's side to undo;
    // clearing the rider here alone would leave the player riding.
    if (rider) rider->Riding()->StopRide();
}

void AnimalRide::StopMove() {
    character->Stop();
    ShowGait(false);
}

void AnimalRide::ShowGait(bool is_moving) {
    if (!animator) return;
    animator->SetBool("Move", is_moving);
    // Both flags follow the same value, so a ridden mount is shown running whenever it moves.
    animator->SetBool("Run", is_moving);
}

void AnimalRide::Attack() {
    if (!animator || is_attacking) return;
    animator->SetTrigger("Attack");
    is_attacking = true;
    // The flag is held for 1.5 seconds whatever the animation's length, so a rider who keeps
    // attacking sets off the mount's animation at most once in that time.
    After(kAttackTime, [this] { is_attacking = false; });
}

PlayerCharacter* AnimalRide::GetRider() const {
    return rider;
}

bool AnimalRide::IsDead() const {
    return character->IsDead();
}

bool AnimalRide::IsMoving() const {
    return character->IsMoving();
}

Vec3 AnimalRide::GetMove() const {
    return character->GetMove();
}

Vec3 AnimalRide::GetFacing() const {
    return character->GetFacing();
}

Vec3 AnimalRide::GetRideRoot() const {
    return ride_root ? ride_root->Position() : Position();
}

Character& AnimalRide::GetCharacter() const {
    return *character;
}

const engine::LiveList<AnimalRide>& AnimalRide::GetAll() {
    return engine::Live<AnimalRide>();
}

AnimalRide* AnimalRide::GetNearest(Vec3 pos, float range) {
    return GetAll().Nearest(pos, range);
}

}  // namespace Thistlewake
