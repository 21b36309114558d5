#pragma once

#include "net/objects/s_network_behaviour.h"

namespace engine {
class Animator;
}

namespace Thistlewake {

class Character;
class PlayerCharacter;

/// Makes a creature a mount. While it is ridden its own behaviour rests, and the rider's
/// `PlayerCharacterRide` steers the body.
class AnimalRide : public Tarnwire::SNetworkBehaviour {
public:
    float ride_speed = 5;
    engine::Ref<engine::SceneObject> ride_root;  ///< The seat. None: the mount's own position.
    bool use_navmesh = true;                     ///< While ridden.

    void Describe(engine::Fields& fields) override;

    // The rider's component calls these two, on every peer.
    void SetRider(PlayerCharacter& player);
    void StopRide();
    /// Has the rider get off.
    void RemoveRider();
    void StopMove();
    /// Plays the mount's attack, unless one is playing.
    void Attack();

    PlayerCharacter* GetRider() const;
    bool HasRider() const { return static_cast<bool>(rider); }
    bool IsAttacking() const { return is_attacking; }
    bool IsDead() const;
    bool IsMoving() const;
    engine::Vec3 GetMove() const;
    engine::Vec3 GetFacing() const;
    engine::Vec3 GetRideRoot() const;
    Character& GetCharacter() const;

    static const engine::LiveList<AnimalRide>& GetAll();
    static AnimalRide* GetNearest(engine::Vec3 pos, float range = 999);

private:
    void OnCreate() override;
    void OnAnnounce() override;
    void OnFrame() override;

    void EnableBehaviours(bool on);
    void ShowGait(bool is_moving);

    engine::Ref<Character> character;
    engine::Ref<engine::Animator> animator;
    engine::Ref<PlayerCharacter> rider;
    float regular_speed = 0;
    bool default_avoid = true;
    bool default_navmesh = false;
    bool is_attacking = false;
};

}  // namespace Thistlewake
