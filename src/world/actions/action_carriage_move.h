#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "world/actions/s_action.h"

namespace Thistlewake {

class ActionRideDown;
class CarriageMove;

/// Drives the carriage that the player sits on along a route. The server drives, and the clients
/// follow the carriage as they do any creature.
class ActionCarriageMove : public SAction {
public:
    std::vector<engine::Vec3> points;
    /// The end of the line: a carriage that comes this near to it goes no farther.
    engine::Vec3 lastTargetPosition;
    float moveSpeed = 2;
    float proximityThreshold = 0.5f;
    const ActionRideDown* actionRideDown = nullptr;  ///< Done at the end of the route.

    void Describe(engine::Fields& fields) override;
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, Selectable& select) const override;

private:
    engine::Routine Drive(engine::Ref<PlayerCharacter> driver, CarriageMove& carriage) const;
    /// One frame's way toward `target`. False once the leg is over.
    bool Roll(CarriageMove& carriage, engine::Vec3 target) const;
    bool IsAtEndOfLine(const CarriageMove& carriage) const;
};

}  // namespace Thistlewake
