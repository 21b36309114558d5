/*
 * Declares the actions a player runs on a selectable in the world. Those derived from `MAction`
 * are also handed the inventory slot in use, while those derived from `SAction` or `AAction` get
 * only the character and the selectable. `DoAction` and `CanDoAction` are const, so an action
 * object holds settings, and whatever changes during use has to live outside it. A class with
 * settings of its own overrides `Describe` to expose them; the others add no fields.
 */
#pragma once

#include <string>

#include "core/data/attribute_types.h"
#include "world/actions/s_action.h"

// What a player does at a fire, a furnace, a chest and the like.
namespace Thistlewake {

// The classes below hold only pointers to this type, so a declaration is enough here. Code that
// looks inside an item needs the full definition.
class ItemData;

class ActionCook : public MAction {
public:
    // Null until it is set; the declaration supplies no item to fall back on.
    const ItemData* cooked_item = nullptr;
    float duration = 0.5f;

    void Describe(engine::Fields& fields) override;
    void DoAction(PlayerCharacter& character, const InventorySlot& slot,
                  Selectable& select) const override;
};

// Does not override `CanDoAction`, so the inherited check decides whether the action is offered.
class ActionAddFuel : public MAction {
public:
    void DoAction(PlayerCharacter& character, const InventorySlot& slot,
                  Selectable& select) const override;
};

class ActionFurnace : public MAction {
public:
    const ItemData* melt_item = nullptr;
    // With both counts at 1, one item goes in for each one that comes out.
    int item_quantity_in = 1;
    int item_quantity_out = 1;
    float duration = 1;  ///< Game hours.

    void Describe(engine::Fields& fields) override;
    void DoAction(PlayerCharacter& character, const InventorySlot& slot,
                  Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, const InventorySlot& slot,
                     Selectable& select) const override;
};

/// Fills an empty container at an `ItemProvider`, which then has one fewer.
class ActionFillProvider : public MAction {
public:
    const ItemData* filled_item = nullptr;

    void Describe(engine::Fields& fields) override;
    void DoAction(PlayerCharacter& character, const InventorySlot& slot,
                  Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, const InventorySlot& slot,
                     Selectable& select) const override;
};

/// Puts the whole stack on a pile of its kind.
class ActionItemStack : public MAction {
public:
    void DoAction(PlayerCharacter& character, const InventorySlot& slot,
                  Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, const InventorySlot& slot,
                     Selectable& select) const override;
};

class ActionFish : public SAction {
public:
    const GroupData* fishing_rod = nullptr;
    const ItemData* bait = nullptr;  ///< Must be carried, and is not used up.
    // The lower end of the span that `max_fish_time` closes, so keep it no greater than that. The
    // defaults span 3 to 5.
    float min_fish_time = 3;
    float max_fish_time = 5;
    AttributeType required_attribute = AttributeType::None;
    float attribute_cost = 10;

    void Describe(engine::Fields& fields) override;
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
};

// Adds no state, so whatever differs between two chests has to come from the `Selectable` passed
// in.
class ActionStorage : public AAction {
public:
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, Selectable& select) const override;
};

class ActionFridge : public AAction {
public:
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, Selectable& select) const override;
};

class ActionShop : public AAction {
public:
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, Selectable& select) const override;
};

/// Everyone sleeps until the next morning, and wakes up rested.
class ActionSleepDay : public SAction {
public:
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
};

/// Takes everyone to another scene.
class ActionScene : public AAction {
public:
    std::string scene;
    std::string entry;

    void Describe(engine::Fields& fields) override;
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
};

}  // namespace Thistlewake
