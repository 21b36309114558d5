/*
 * Keeps a body's velocity, its pending turn and whether it is awake, while the moving is done by
 * the world's step. Whatever may disturb a body goes through Wake, which puts it in the world's
 * list so that a step visits it.
 */
#include "engine/physics/rigid_body.h"

#include "engine/physics/motion.h"
#include "engine/physics/world.h"

namespace engine {
namespace {

bool NearlyEqual(Quat a, Quat b) {
    constexpr float kRounding = 1e-6f;
    // For unit quaternions the vector part is the sine of half the angle between them, so a
    // rotation and its negation, which turn alike, count as equal.
    const Quat turn = a * b.Inverse();
    return Vec3{turn.x, turn.y, turn.z}.SqrLength() < kRounding * kRounding;
}

}  // namespace

REGISTER_TYPE(RigidBody);

void RigidBody::Describe(Fields& fields) {
    fields("mass", mass);
    fields("drag", drag);
    fields("interpolate", interpolate);
    fields("is_kinematic", is_kinematic);
    fields("use_gravity", use_gravity);
}

void RigidBody::SetVelocity(Vec3 value) {
    if (!value.IsFinite()) return;
    velocity = ClampLength(value, physics::kTopSpeed);
    // A slower velocity is kept but wakes nothing.
    if (velocity.Length() > physics::kRestingSpeed) Wake();
}

void RigidBody::MoveRotation(Quat rotation) {
    next_rotation.reset();
    if (!rotation.IsFinite() || NearlyEqual(rotation, Rotation())) return;
    if (is_kinematic || !IsRunning()) return Object().SetRotation(rotation);
    next_rotation = rotation;
    Wake();
}

void RigidBody::Sleep() {
    velocity = {};
    if (!IsRunning()) return;
    Local<physics::World>().Sync();  // or a change made earlier would wake it again
    // A turn still pending needs a step to carry it out, so it keeps the body awake.
    awake = next_rotation.has_value();
}

void RigidBody::SetKinematic(bool kinematic) {
    is_kinematic = kinematic;
    Wake();
}

void RigidBody::SetUseGravity(bool on) {
    use_gravity = on;
    Wake();
}

void RigidBody::OnActivate() {
    Local<physics::World>().Add(*this);
    Wake();
}

void RigidBody::OnDeactivate() {
    awake = false;
    next_rotation.reset();
    Local<physics::World>().Remove(*this);
}

void RigidBody::Wake() {
    if (awake || is_kinematic || !IsRunning()) return;
    awake = true;
    Local<physics::World>().Enqueue(*this);
}

}  // namespace engine
