#pragma once

#include <span>
#include <vector>

#include "engine/physics/proxy.h"
#include "engine/scene/clock.h"
#include "engine/scene/scene_object.h"

namespace engine::physics {

constexpr Vec3 kGravity{0, -9.81f, 0};
constexpr float kTopSpeed = 500;
/// A slower body would move by less than the physics can tell.
constexpr float kRestingSpeed = kTouchDepth / kPhysicsStep;

/// A collider of a moving body, and another that may be in its way.
struct Encounter {
    const Proxy* own;
    const Proxy* other;
};

struct Slide {
    Vec3 offset;
    Vec3 velocity;
    bool touched = false;
};

/// Moves a body by `motion` among obstacles that do not give way, and takes out of `velocity`
/// whatever points into those it meets.
Slide SlideAmong(std::span<const Encounter> obstacles, Vec3 motion, Vec3 velocity);

/// Shows the objects that moved in the last step part of the way there.
class Interpolator {
public:
    /// Forgets the step before.
    void BeginStep() { moves.clear(); }
    /// The object has just come from the local transform `from`.
    void Add(SceneObject& object, const Transform& from);
    /// 1 restores the true places. A place that the game has set meanwhile is left alone.
    void Show(float fraction);

private:
    struct Move {
        Ref<SceneObject> object;
        Transform from, to, shown;
    };

    std::vector<Move> moves;
};

}  // namespace engine::physics
