#pragma once

#include "world/actions/s_action.h"

namespace Thistlewake {

/// Uses a repair kit on a worn item, or on a damaged object of the players' own.
class ActionRepair : public MAction {
public:
    float duration = 0.5f;

    void Describe(engine::Fields& fields) override;

    void DoAction(PlayerCharacter& character, const InventorySlot& slot,
                  const InventorySlot& slot_other) const override;
    void DoAction(PlayerCharacter& character, const InventorySlot& slot,
                  Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, const InventorySlot& slot,
                     const InventorySlot& slot_target) const override;
    bool CanDoAction(PlayerCharacter& character, const InventorySlot& slot,
                     Selectable& select) const override;
};

}  // namespace Thistlewake
