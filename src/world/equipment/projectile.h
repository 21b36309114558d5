#pragma once

#include "net/objects/s_network_behaviour.h"

namespace engine {
class AudioClip;
}

namespace Thistlewake {

class PlayerCharacter;

/// A shot that flies until it meets something that it can hurt. Each peer flies its own copy.
class Projectile : public Tarnwire::SNetworkBehaviour {
public:
    int damage = 1;
    float speed = 10;
    float duration = 10;   ///< Seconds of flight.
    float gravity = 0.2f;  ///< What `dir` loses in height each second.
    const engine::AudioClip* shoot_sound = nullptr;

    // Set by whoever shoots.
    engine::Vec3 dir;
    engine::Ref<PlayerCharacter> shooter;

    void Describe(engine::Fields& fields) override;

    /// Starts out along `start_dir`, and bends into `dir` over a little more than `dist`.
    void SetInitialCurve(engine::Vec3 start_dir, float dist = 10);

private:
    void OnBegin() override;
    void OnFrame() override;
    void OnOverlapEnter(engine::Collider& other) override;

    engine::Vec3 curve_dir;
    float curve_dist = 0;
    float timer = 0;
};

}  // namespace Thistlewake
