#pragma once

#include "core/data/attribute_types.h"
#include "world/actions/s_action.h"

namespace Thistlewake {

/// On a dig spot: digs it up with the equipped tool, at a cost in some attribute.
class ActionDigAuto : public AAction {
public:
    const GroupData* required_item = nullptr;
    AttributeType required_attribute = AttributeType::None;
    float attribute_cost = 10;

    void Describe(engine::Fields& fields) override;
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, Selectable& select) const override;
};

/// On an equipped shovel: digs up the nearest dig spot, or else the nearest plant.
class ActionDig : public SAction {
public:
    float dig_range = 2;

    void Describe(engine::Fields& fields) override;
    void DoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
    bool CanDoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
};

}  // namespace Thistlewake
