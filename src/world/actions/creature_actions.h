/*
 * Gives each dealing with an animal, mount or trap an action class of its own. The classes add no
 * fields: what they work on comes in with the character, the selected object and, for the
 * container, the inventory slot. CanDoAction tells whether the action applies at the moment, and
 * DoAction carries it out.
 */
#pragma once

#include "world/actions/s_action.h"

// What a player does with livestock, pets, mounts and traps.
namespace Thistlewake {

// Applies while the animal has a product, and needs no container for it.
class ActionCollectProduct : public AAction {
public:
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, Selectable& select) const override;
};

/// Collects a product that takes a container, such as milk.
class ActionCollectProductFill : public MAction {
public:
    void DoAction(PlayerCharacter& character, const InventorySlot& slot,
                  Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, const InventorySlot& slot,
                     Selectable& select) const override;
};

// Applies to a pet without a master; following and staying are then offered to its master only.
class ActionPetTame : public SAction {
public:
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, Selectable& select) const override;
};

// Offered to the master while the pet isn't following.
class ActionPetFollow : public SAction {
public:
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, Selectable& select) const override;
};

// Offered to the master while the pet is following.
class ActionPetStay : public SAction {
public:
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, Selectable& select) const override;
};

// Needs a living mount that nobody rides yet.
class ActionRide : public SAction {
public:
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, Selectable& select) const override;
};

/// Boards a vehicle, and gives the player the controls back.
class ActionMachine : public ActionRide {
public:
    // Only the doing differs; whether it applies is decided as for ActionRide.
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
};

// Takes the rider off the mount, and also serves as the last step of a carriage's route.
class ActionRideDown : public SAction {
public:
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, Selectable& select) const override;
};

// Activates a trap that isn't active yet.
class ActionSetTrap : public SAction {
public:
    void DoAction(PlayerCharacter& character, Selectable& select) const override;
    bool CanDoAction(PlayerCharacter& character, Selectable& select) const override;
};

}  // namespace Thistlewake
