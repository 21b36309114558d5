/*
 * Moves a carriage through its points with a routine that takes one step in each frame. DoAction
 * starts Drive on the server, Drive calls Roll until a leg is over, and then goes on to the next
 * point. The moving flag is held for the whole trip, and CanDoAction refuses a carriage that has
 * it set.
 */
#include "world/actions/action_carriage_move.h"

#include "core/the_game.h"
#include "engine/base/log.h"
#include "player/player_character.h"
#include "world/actions/creature_actions.h"
#include "world/creatures/carriage_move.h"
#include "world/creatures/character.h"
#include "world/objects/selectable.h"

namespace Thistlewake {

using engine::Vec3;

namespace {

constexpr float kArrivalDistance = 0.1f;

}  // namespace

REGISTER_TYPE(ActionCarriageMove);

void ActionCarriageMove::Describe(engine::Fields& fields) {
    SAction::Describe(fields);
    fields("points", points);
    fields("lastTargetPosition", lastTargetPosition);
    fields("moveSpeed", moveSpeed);
    fields("proximityThreshold", proximityThreshold);
    fields("actionRideDown", actionRideDown);
}

bool ActionCarriageMove::CanDoAction(PlayerCharacter& character, Selectable& select) const {
    const auto* carriage = select.Find<CarriageMove>();
    return carriage && !carriage->IsMoving() && character.IsRiding();
}

void ActionCarriageMove::DoAction(PlayerCharacter& character, Selectable& select) const {
    auto* carriage = select.Find<CarriageMove>();
    if (carriage && carriage->IsServer()) carriage->StartRoutine(Drive(character, *carriage));
}

// The driver is held by a Ref because the player may be gone by the time the routine resumes.
engine::Routine ActionCarriageMove::Drive(engine::Ref<PlayerCharacter> driver,
                                          CarriageMove& carriage) const {
    // Tested before the flag is set, so a carriage already at the end is never marked as moving.
    if (IsAtEndOfLine(carriage)) co_return;
    carriage.SetMoving(true);
    // Once the driver is gone the remaining legs end without a step, and the steps after the loop
    // still run.
    for (const Vec3 target : points) {
        while (driver && Roll(carriage, target)) co_await engine::NextFrame();
    }
    // Roll leaves its last velocity on the body, so it is cleared here.
    if (auto* body = carriage.Find<Character>()) body->SetCarried({});
    carriage.SetMoving(false);
    if (actionRideDown && driver && driver->Riding()) {
        actionRideDown->DoAction(*driver, *carriage.GetSelectable());
    }
}

bool ActionCarriageMove::Roll(CarriageMove& carriage, Vec3 target) const {
    // A pause keeps the leg alive without moving anything.
    if (TheGame::Get()->IsPaused()) return true;
    engine::SceneObject& object = carriage.Object();
    const Vec3 toward = target - object.Position();
    // Snapping to the point also keeps a direction of almost no length out of the turning below.
    if (toward.Length() < kArrivalDistance) {
        object.SetPosition(target);
        return false;
    }

    if (auto* body = carriage.Find<Character>()) {
        body->FaceTorward(target);
        body->SetCarried(toward.Normalized() * moveSpeed);
    } else {
        object.SetRotation(engine::Quat::LookRotation(toward));
    }
    // At speed 2 a frame of 0.02 s covers 0.04.
    object.SetPosition(MoveTowards(object.Position(), target, moveSpeed * engine::FrameTime()));
    return !IsAtEndOfLine(carriage);
}

bool ActionCarriageMove::IsAtEndOfLine(const CarriageMove& carriage) const {
    // With a threshold of 0.5, a distance of 0.5 still rolls and 0.49 stops.
    if (Distance(carriage.Position(), lastTargetPosition) >= proximityThreshold) return false;
    engine::LogInfo("马车距离最后一个目标点过近，停止移动。");
    return true;
}

}  // namespace Thistlewake
