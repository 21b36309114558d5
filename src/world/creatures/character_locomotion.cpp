// Character: how the server walks it over the ground, round obstacles or along a path.

#include <algorithm>
#include <cmath>

#include "core/scene/nav_mesh_tool.h"
#include "core/scene/physics_tool.h"
#include "engine/physics/rigid_body.h"
#include "world/creatures/character.h"
#include "world/objects/destructible.h"

namespace Thistlewake {

using engine::FrameTime;
using engine::Quat;
using engine::Vec3;

namespace {

// The share of the velocity gap that closes per second: a step of 0.02 s closes a fifth of it.
constexpr float kAcceleration = 10;
constexpr float kLeastFallSpeed = 0.01f;
/// The forward direction points at least this much into a slope that the creature climbs.
constexpr float kUphill = -0.1f;

/// A creature is stuck when its order is this old and it makes less headway in a step.
constexpr float kStuckTime = 0.5f;
// A distance per step, not per second. At steps of 0.02 s it means 1 unit per second, so another
// step length shifts what counts as stuck.
constexpr float kStuckStep = 0.02f;
constexpr float kStuckAveraging = 2;

constexpr float kWhiskerAngle = 45;
constexpr float kDetourAngle = 90;
// In degrees per second. `CalculateAvoidObstacle` adds the two, so once the front is clear a full
// detour of 90 degrees unwinds at 200, in 0.45 s.
constexpr float kSlowestSteering = 50;
constexpr float kUrgentSteering = 150;
/// Within this distance of its goal a creature goes straight for it, and slows down.
constexpr float kApproach = 1;

constexpr int kWalkableArea = 1;
constexpr float kPathInterval = 0.5f;
/// The cosine of the angle by which the goal may stray before the path is planned again.
constexpr float kPathTolerance = 0.7f;

}  // namespace

// The order matters: the target feeds the direction, the direction the velocity, and the velocity
// the facing.
void Character::StepServer() {
    UpdateMoveTarget();
    moving = Lerp(moving, FindMoveDirection(), kAcceleration * FrameTime());
    rigid->SetVelocity(moving);
    // At rest there is no direction to take, so the last facing stays.
    if (IsMoving()) facing = moving.Flat().Normalized();
    TurnTowardFacing();
    DetectStuck();
}

void Character::Halt() {
    // If `moving` kept its value, the next step would blend from it and set the body going again.
    moving = {};
    rigid->Sleep();
}

// The goal itself is the default. It stands for direct moves, while no path has come or the last
// one failed, and once the last waypoint is passed.
void Character::UpdateMoveTarget() {
    move_target_avoid = move_target;
    if (!is_moving || direct_move) return;

    if (!use_navmesh) {
        if (avoid_obstacles && !HasReachedMoveTarget(kApproach)) {
            move_target_avoid = FindAvoidMoveTarget(move_target);
        }
        return;
    }

    if (follow_path && path_index < nav_paths.size()) {
        move_target_avoid = nav_paths[path_index];
        const float left = (move_target_avoid - Position()).Flat().Length();
        // Measured flat, so that a waypoint's height cannot keep it from being passed. A threshold
        // of 0.2 passes it within 0.4.
        if (left < moving_threshold * 2) ++path_index;
    }
    // Only the direction counts. With the path planned to 10 ahead, a goal that has moved 8
    // sideways gives about 0.78 and keeps the path; 12 sideways gives 0.64 and asks for a new one.
    const Vec3 planned = (path_destination - Position()).Normalized();
    if (Dot(planned, (move_target - Position()).Normalized()) < kPathTolerance) CalculateNavmesh();
}

Vec3 Character::FindAvoidMoveTarget(Vec3 destination) const {
    // Turns the goal about the creature at the same distance: 4 ahead with an angle of 90 becomes
    // 4 to the side, and an angle of 0 gives the goal back.
    return Position() + Quat::Yaw(avoid_angle) * (destination - Position());
}

Vec3 Character::FindMoveDirection() const {
    Vec3 move;
    if (is_moving) {
        // Taken from the final goal, not from `move_target_avoid`, so that waypoints do not slow
        // it down. At 0.25 from the goal it walks at a quarter of its speed.
        const float pace = std::min(Distance(Position(), move_target), kApproach) / kApproach;
        move = (move_target_avoid - Position()).Normalized() * (pace * move_speed);
    }
    if (fall_speed < kLeastFallSpeed) return move;

    const bool is_too_steep = Dot(Object().Forward(), ground_normal) < kUphill &&
                              Angle(ground_normal, Vec3::Up()) > slope_angle_max;
    if (is_too_steep) move = {};
    // `DetectGrounded` also denies the ground on slopes beyond `slope_angle_max`, so there the
    // creature is pulled down as if in the air.
    if (!is_grounded) return move + Vec3::Down() * fall_speed;
    // The downward part goes first, and the plane then supplies the slope's own. Projection
    // shortens the move, so its length is restored: 3 on a slope of 30 degrees shrinks to about
    // 2.6 and comes back as 3.
    move.y = std::max(move.y, 0.f);
    return ProjectOnPlane(move, ground_normal).Normalized() * move.Length();
}

void Character::TurnTowardFacing() {
    rigid->MoveRotation(
        RotateTowards(Rotation(), Quat::LookRotation(facing), rotate_speed * FrameTime()));
}

void Character::DetectStuck() {
    // Averages the vector, not its length, so that jitter to and fro cancels out. `prev_pos` may
    // only move on after this.
    move_average = MoveTowards(move_average, Position() - prev_pos, kStuckAveraging * FrameTime());
    prev_pos = Position();
    is_stuck = is_moving && move_average.Length() < kStuckStep && move_timer > kStuckTime;
}

void Character::DetectGrounded() {
    // The probe starts half the height above the position and reaches `ground_detect_dist` below
    // it: an extent of 1 and a distance of 0.1 give a length of 1.1.
    const Vec3 center = Position() + bounds_center_offset.WithY(bounds_extent.y);
    const auto ground =
        PhysicsTool::DetectGround(Object(), center, bounds_extent.y + ground_detect_dist,
                                  (bounds_extent.x + bounds_extent.z) / 2, ground_layer);
    ground_normal = ground.ground_normal;
    is_grounded = ground && Angle(ground_normal, Vec3::Up()) <= slope_angle_max;
}

void Character::DetectFronted() {
    const Destructible* destruct = GetDestructible();
    if (!destruct) return;
    const Vec3 ahead = (move_target_avoid - Position()).Normalized() * (destruct->hit_range * 2);

    int hits = 0;
    float distance_sum = 0;
    const auto is_blocked = [&](float angle) {
        const auto hit =
            PhysicsTool::RaycastCollision(destruct->GetCenter(), Quat::Yaw(angle) * ahead);
        if (!hit) return false;
        // Hits on the target count toward `front_dist`, though the target does not block: the
        // creature may walk up to what it is after.
        ++hits;
        distance_sum += hit->distance;
        return &hit->Object() != target.Get();
    };
    is_fronted_center = is_blocked(0);
    is_fronted_left = is_blocked(-kWhiskerAngle);
    is_fronted_right = is_blocked(kWhiskerAngle);
    front_dist = hits > 0 ? distance_sum / static_cast<float>(hits) : 0;
}

void Character::CalculateAvoidObstacle() {
    if (!avoid_obstacles || direct_move) return;

    // A single blocked side sends it to the other; positive is right, as with the whiskers. Where
    // no case below decides, the old side stays, so that it does not waver.
    if (is_fronted_left != is_fronted_right) {
        avoid_side = is_fronted_left ? 1.f : -1.f;
    } else if (is_fronted_left && is_fronted_center && target) {
        const Vec3 toward = (target->Position() - Position()).Normalized();
        const float rightward = Dot(is_escaping ? -toward : toward, Object().Right());
        // On level ground, 0.5 means more than 30 degrees to the side. Nearer to straight ahead or
        // behind, the target favours neither.
        if (std::abs(rightward) > 0.5f) avoid_side = engine::Sign(rightward);
    }

    const float goal = IsFronted() ? avoid_side * kDetourAngle : 0;
    const float urgency = IsFronted() ? 1 - front_dist / GetDestructible()->hit_range : 1;
    const float steering = urgency * kUrgentSteering + kSlowestSteering;
    avoid_angle = engine::MoveTowards(avoid_angle, goal, steering * FrameTime());
}

// A refused request is not queued. `UpdateMoveTarget` asks again for as long as the goal lies off
// the planned direction.
void Character::CalculateNavmesh() {
    // Only the server walks a path.
    if (!use_navmesh || calculating_path || navmesh_timer <= kPathInterval || !IsServer()) return;
    calculating_path = true;
    // The goal may move while the path is worked out, so the one planned for is kept for
    // comparison.
    path_destination = move_target;
    NavMeshTool::CalculatePath(
        Position(), move_target, kWalkableArea,
        [this](const NavMeshToolPath& path) { FinishCalculateNavmesh(path); });
}

void Character::FinishCalculateNavmesh(const NavMeshToolPath& path) {
    calculating_path = false;
    follow_path = path.success;
    nav_paths = path.path;
    path_index = 0;
    // The interval counts from the answer, not from the request.
    navmesh_timer = 0;
}

}  // namespace Thistlewake
