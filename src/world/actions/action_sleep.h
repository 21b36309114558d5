#pragma once

#include "world/actions/s_action.h"

namespace Thistlewake {

/// Lies down on a construction. The rates are per game hour of sleep.
class ActionSleep : public SAction {
public:
    using SAction::DoAction;

    float sleep_hp_hour = 0;
    float sleep_hunger_hour = 0;
    float sleep_thirst_hour = 0;
    float sleep_hapiness_hour = 0;

    void Describe(engine::Fields& fields) override;
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
};

}  // namespace Thistlewake
