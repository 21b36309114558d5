#pragma once

#include <string>

#include "world/actions/s_action.h"

// The plainest things to do with an object in the world.
namespace Thistlewake {

class ItemData;

class ActionAttack : public AAction {
public:
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, Selectable& select) const override;
};

/// Destroys the object for its loot with bare hands, whatever its hit points.
class ActionDestroy : public AAction {
public:
    std::string animation;

    void Describe(engine::Fields& fields) override;
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, Selectable& select) const override;
};

/// Picks a construction or a creature back up as its item.
class ActionTake : public SAction {
public:
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
};

class ActionRevive : public SAction {
public:
    float revive_percent = 0.5f;

    void Describe(engine::Fields& fields) override;
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, Selectable& select) const override;
};

class ActionDrinkPond : public SAction {
public:
    float drink_hp = 0;
    float drink_hunger = 0;
    float drink_thirst = 0;
    float drink_happiness = 0;

    void Describe(engine::Fields& fields) override;
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
};

/// Fills an empty container at something that never runs dry.
class ActionFill : public MAction {
public:
    const ItemData* filled_item = nullptr;

    void Describe(engine::Fields& fields) override;
    void DoAction(PlayerCharacter& character, const InventorySlot& slot,
                  Selectable& select) const override;
};

}  // namespace Thistlewake
