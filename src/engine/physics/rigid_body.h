#pragma once

#include <optional>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

namespace physics {
class World;
struct Proxy;
}  // namespace physics

/// Moves its object by a velocity in each physics step, sliding along whatever its colliders meet
/// and pushing other bodies by its mass. It never tumbles or bounces and knows no friction: the
/// game alone turns it and slows it. A body at rest costs nothing.
class RigidBody final : public Component {
public:
    float mass = 1;
    /// The share of its velocity that the body loses in a second.
    float drag = 0;
    /// Between steps, shows the object on its way from the last but one place to the last, so that
    /// it moves smoothly at any frame rate. `OnPhysicsStep` always sees the true place.
    bool interpolate = true;

    void Describe(Fields& fields) override;

    Vec3 Velocity() const { return velocity; }
    /// Ignores a velocity that is not finite.
    void SetVelocity(Vec3 value);
    /// Puts the object there at once, through whatever is between, as setting its position does.
    void MovePosition(Vec3 position) { Object().SetPosition(position); }
    /// Turns the object in the coming step; a kinematic one at once.
    void MoveRotation(Quat rotation);
    /// Stops the body. It ignores gravity until something disturbs it.
    void Sleep();
    bool IsSleeping() const { return !awake; }

    /// A kinematic body goes only where it is put. It still pushes others and sets off triggers.
    bool IsKinematic() const { return is_kinematic; }
    void SetKinematic(bool kinematic);
    void SetUseGravity(bool on);

private:
    friend class physics::World;

    void OnActivate() override;
    void OnDeactivate() override;
    void Wake();

    bool is_kinematic = false;
    bool use_gravity = true;

    Vec3 velocity;
    std::optional<Quat> next_rotation;
    std::vector<physics::Proxy*> solids;  ///< Its colliders that are on and are not triggers.
    bool awake = false;
    bool queued = false;  ///< In the world's list of bodies to step.
};

}  // namespace engine
