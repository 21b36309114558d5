#pragma once

#include <string>

#include "engine/assets/asset.h"

namespace Thistlewake {

class GroupData;
class PlayerCharacter;
class Selectable;
struct InventorySlot;

/// A verb that a player can apply to a world object or to an item, from an action menu. One asset
/// serves everything that lists it, so it keeps no state. Check and effect run on every peer.
class SAction : public engine::Asset {
public:
    std::string title;

    void Describe(engine::Fields& fields) override;

    virtual void DoAction(PlayerCharacter&, Selectable&) const {}
    virtual void DoAction(PlayerCharacter&, const InventorySlot&) const {}
    virtual bool CanDoAction(PlayerCharacter&, Selectable&) const { return true; }
    virtual bool CanDoAction(PlayerCharacter&, const InventorySlot&) const { return true; }

    /// What the menu of the item in that slot calls it.
    virtual const std::string& TitleFor(const InventorySlot&) const { return title; }

    bool IsAuto() const;
    bool IsMerge() const;
};

/// An action that a tap does at once, without a menu.
class AAction : public SAction {
public:
    /// The item was tapped in an inventory panel.
    virtual void DoClickAction(PlayerCharacter&, const InventorySlot&) const {}
};

/// An action that applies an item to another item, or to a world object.
class MAction : public SAction {
public:
    using SAction::CanDoAction;
    using SAction::DoAction;

    /// What the other item or the object must belong to. None: anything.
    const GroupData* merge_target = nullptr;

    void Describe(engine::Fields& fields) override;

    virtual void DoAction(PlayerCharacter&, const InventorySlot& /*slot*/,
                          const InventorySlot& /*slot_other*/) const {}
    virtual void DoAction(PlayerCharacter&, const InventorySlot&, Selectable&) const {}
    virtual bool CanDoAction(PlayerCharacter& character, const InventorySlot& slot,
                             const InventorySlot& slot_target) const;
    virtual bool CanDoAction(PlayerCharacter& character, const InventorySlot& slot,
                             Selectable& select) const;

    // Straight from the inventory, the item acts on the nearest object of the group.
    void DoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
    bool CanDoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
};

}  // namespace Thistlewake
