#pragma once

#include "world/actions/s_action.h"

// From bare ground to the harvest.
namespace Thistlewake {

/// Tills the ground ahead with the equipped hoe.
class ActionHoe : public SAction {
public:
    float hoe_range = 1;

    void Describe(engine::Fields& fields) override;
    void DoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
    bool CanDoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
};

/// Lets the player choose where a seed goes.
class ActionPlant : public SAction {
public:
    void DoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
    bool CanDoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
};

/// Waters a plant or a patch of soil.
class ActionWaterPlant : public AAction {
public:
    const GroupData* required_item = nullptr;
    float energy = 0;

    void Describe(engine::Fields& fields) override;
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, Selectable& select) const override;
};

class ActionHarvest : public AAction {
public:
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, Selectable& select) const override;
};

/// Takes a plant's loot, and leaves it to grow again from its first stage.
class ActionCutPlant : public AAction {
public:
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, Selectable& select) const override;
};

}  // namespace Thistlewake
