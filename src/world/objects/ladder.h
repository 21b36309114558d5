#pragma once

#include "engine/scene/component.h"

namespace Thistlewake {

class PlayerCharacter;

/// Something that a player climbs by using it, from its front or its back.
class Ladder : public engine::Component {
public:
    engine::Vec3 top_jump_offset;  ///< Added to the climber's place on leaving at the top.

    void Describe(engine::Fields& fields) override;

    void ClimbLadder(PlayerCharacter& player);
    engine::Bounds GetBounds() const;
    /// From the ladder to that position, along the ladder's forward axis only.
    engine::Vec3 GetOffsetDir(engine::Vec3 player_pos) const;
    bool IsSideBlocked(engine::Vec3 dir) const;
    bool IsFrontBlocked() const { return front_blocked; }
    bool IsBackBlocked() const { return back_blocked; }

private:
    void OnCreate() override;
    void OnBegin() override;

    engine::Ref<engine::Collider> collide;
    bool front_blocked = false;
    bool back_blocked = false;
};

}  // namespace Thistlewake
