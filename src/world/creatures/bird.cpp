/*
 * Runs a bird's cycle of sitting, flying off, hiding and coming down again. On the server, OnFrame
 * moves the cycle on by state_timer and by arrival, while SlowUpdate can cut a sit short through
 * Alert. Both go through ChangeState, which asks CanEnter, picks a destination where one is needed
 * and then gives the order. DoChangeState takes the order up, and Show sets the state, the models
 * and the colliders. Death goes another way, straight from onDeath to Show.
 */
#include "world/creatures/bird.h"

#include "core/scene/physics_tool.h"
#include "engine/animation/animator.h"
#include "player/player_character.h"
#include "world/creatures/character.h"

namespace Thistlewake {

using engine::Vec3;

namespace {

constexpr float kFlyHeight = 20;
constexpr float kShortestClimb = 2;
constexpr float kLongestClimb = 5;
constexpr float kGroundSearchHeight = 50;

}  // namespace

REGISTER_TYPE(Bird);

void Bird::Describe(engine::Fields& fields) {
    fields("wander_radius", wander_radius);
    fields("fly_duration", fly_duration);
    fields("sit_duration", sit_duration);
    fields("detect_range", detect_range);
    fields("detect_angle", detect_angle);
    fields("detect_360_range", detect_360_range);
    fields("reaction_time", reaction_time);
    fields("sit_model", sit_model);
    fields("fly_model", fly_model);
}

void Bird::OnCreate() {
    CreatureBehaviour::OnCreate();
    animator = sit_model;
    for (auto* collider : Object().FindAllInChildren<engine::Collider>()) {
        colliders.emplace_back(collider);
    }
    state_timer = kLongAgo;
    TurnAtRandom();
    Show(BirdState::Sit);
    onDeath.Subscribe(*this, [this] { Show(BirdState::Dead); });
}

void Bird::OnSpawn() {
    actions.RegisterInt(ActionType::SyncObject, &Bird::DoChangeState);
    RegisterRestate(&Bird::DoChangeState);
    // A client shows it once the server has said where it is and what it does.
    if (!IsServer()) Show(BirdState::Hide);
}

void Bird::OnAnnounce() {
    Restate(static_cast<int>(state));
}

void Bird::OnFrame() {
    if (!Tick() || !IsServer()) return;
    switch (state) {
        case BirdState::Sit:
            if (state_timer > sit_duration) FlyAway();
            break;
        case BirdState::Alerted:
            if (state_timer > reaction_time) FlyAway();
            break;
        case BirdState::Fly:
            // Arrival ends the climb only after 2 seconds; a bird that has not arrived is hidden
            // after 5 all the same, so a blocked flight still ends.
            if (state_timer > (character->HasReachedMoveTarget() ? kShortestClimb : kLongestClimb))
                Hide();
            break;
        case BirdState::Hide:
            if (state_timer > fly_duration) StopFly();
            break;
        case BirdState::FlyDown:
            if (character->HasReachedMoveTarget()) Land();
            break;
        case BirdState::Dead: break;
    }
    if (slow_tick.IsDue()) SlowUpdate();
}

void Bird::SlowUpdate() {
    // An alerted bird is already due to leave after reaction_time, so a threat that stays near
    // does not restart its wait.
    if (state != BirdState::Sit) return;
    const auto is_seen = [this](const PlayerCharacter& player) {
        return Sees(player.Position(), detect_angle, detect_360_range);
    };
    const auto is_feared = [this](const Character& other) { return IsPredator(other); };
    if (PlayerCharacter::GetAll().Nearest(Position(), detect_range, is_seen) ||
        Character::GetAllActive().Nearest(Position(), detect_range, is_feared)) {
        Alert();
    }
}

// No state follows on Dead, and no order leads into it.
bool Bird::CanEnter(BirdState next) const {
    switch (next) {
        case BirdState::Sit: return state == BirdState::FlyDown;
        case BirdState::Fly: return state == BirdState::Sit || state == BirdState::Alerted;
        case BirdState::FlyDown: return state == BirdState::Hide || state == BirdState::Fly;
        case BirdState::Alerted: return state == BirdState::Sit;
        case BirdState::Hide: return state != BirdState::Dead;
        case BirdState::Dead: break;
    }
    return false;
}

// The server picks the places before it tells the clients, who then need only show the state.
void Bird::ChangeState(BirdState new_state) {
    if (!IsServer() || !IsSpawned() || !CanEnter(new_state)) return;
    // Reset only after the checks, so a refused order leaves the running wait alone.
    state_timer = 0;
    if (new_state == BirdState::Fly) {
        // The height counts from start_pos, not from the perch, so flights do not add up: with a
        // start at y = 3 the bird makes for y = 23, even from a branch at y = 8.
        character->MoveTo(DrawPointAround(Position()).WithY(start_pos.y + kFlyHeight));
    } else if (new_state == BirdState::FlyDown) {
        const auto ground = PhysicsTool::FindGroundPosition(
            DrawPointAround(start_pos), kGroundSearchHeight, character->ground_layer);
        // With no ground found the state stays as it was, but the timer is already at 0, so a
        // hidden bird tries a new point after another fly_duration.
        if (!ground) return;
        character->MoveTo(ground.ground_pos);
    } else if (new_state == BirdState::Alerted) {
        character->Stop();
    } else {
        // Only Sit and Hide get here, since CanEnter refuses Dead.
        ScatterTimer();
    }
    Order(ActionType::SyncObject, static_cast<int>(new_state));
}

void Bird::DoChangeState(int value) {
    const auto next = static_cast<BirdState>(value);
    // A late order must not revive a dead bird.
    if (!IsDead() && next != BirdState::Dead) Show(next);
}

void Bird::Show(BirdState shown) {
    state = shown;
    const bool flies = state == BirdState::Fly || state == BirdState::FlyDown;
    const bool perches = state == BirdState::Sit || state == BirdState::Alerted;
    if (sit_model) sit_model->Object().SetActive(perches || state == BirdState::Dead);
    if (fly_model) fly_model->Object().SetActive(flies);
    for (engine::Collider* collider : colliders) {
        // The colliders work only while it perches, so a flying, hidden or dead bird has none
        // enabled.
        if (collider) collider->SetEnabled(perches);
    }
}

// Draws from a square, not a circle: with a radius of 10 a corner lies about 14 away. The height
// of the center is kept.
Vec3 Bird::DrawPointAround(Vec3 center) const {
    const float x = engine::Rng().Range(-wander_radius, wander_radius);
    const float z = engine::Rng().Range(-wander_radius, wander_radius);
    return center + Vec3{x, 0, z};
}

}  // namespace Thistlewake
