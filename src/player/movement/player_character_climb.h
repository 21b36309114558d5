#pragma once

#include "net/actions/network_action_handler.h"
#include "net/objects/s_network_behaviour.h"

namespace Thistlewake {

class Ladder;
class PlayerCharacter;

/// Holds the avatar to a ladder. The owner climbs; the other copies follow its reported place.
class PlayerCharacterClimb : public Tarnwire::SNetworkBehaviour {
public:
    float climb_speed = 2;
    float climb_offset = 0.5f;

    void Describe(engine::Fields& fields) override;

    void Climb(Ladder* ladder);
    void StopClimb();
    /// Steps off onto whatever the ladder leads to.
    void StopClimbTop();
    bool IsClimbing() const { return climbing; }
    bool IsMoving() const;
    engine::Vec3 GetMove() const { return move_vect; }

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnSpawn() override;
    void OnDespawn() override;
    void OnFrame() override;
    void DoStopClimb();
    void OnClickFloor(engine::Vec3 pos);
    float FindClimbSpeed();
    void HoldOn(float height);
    void LeaveWhenDone();

    engine::Ref<PlayerCharacter> character;
    Tarnwire::NetworkActionHandler actions{this};
    engine::Ref<Ladder> climb_ladder;
    engine::Vec3 move_vect;
    engine::Vec3 current_offset;
    bool climbing = false;
    bool auto_move = false;
    float auto_move_height = 0;
    float climb_timer = 0;
};

}  // namespace Thistlewake
