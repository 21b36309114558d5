#pragma once

#include <vector>

#include "world/actions/s_action.h"

namespace engine {
class AudioClip;
}

// The everyday things to do with an item that is carried.
namespace Thistlewake {

class CraftData;
class ItemData;
class SData;

class ActionDrop : public SAction {
public:
    void DoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
};

/// Moves half of a stack, rounded down, to an empty slot.
class ActionSplit : public SAction {
public:
    void DoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
    bool CanDoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
};

class ActionEat : public SAction {
public:
    void DoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
    bool CanDoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
};

/// Puts an item on, or takes it off.
class ActionEquip : public SAction {
public:
    std::string unequip_title;

    void Describe(engine::Fields& fields) override;

    const std::string& TitleFor(const InventorySlot& slot) const override;
    void DoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
    bool CanDoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
};

/// Enters build mode for what the item builds, which costs the item and nothing else.
class ActionBuild : public SAction {
public:
    void DoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
    bool CanDoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
};

/// Turns one of the item into `cut_item`, on another item such as a blade.
class ActionCut : public MAction {
public:
    const ItemData* cut_item = nullptr;

    void Describe(engine::Fields& fields) override;
    void DoAction(PlayerCharacter& character, const InventorySlot& slot,
                  const InventorySlot& slot_other) const override;
};

/// Turns a whole stack of coins into gold.
class ActionGoldCoin : public AAction {
public:
    void DoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
    void DoClickAction(PlayerCharacter& character, const InventorySlot& slot) const override;
};

class ActionOpen : public SAction {
public:
    std::vector<const SData*> items;  ///< Items, and chances of loot.

    void Describe(engine::Fields& fields) override;
    void DoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
};

class ActionLearn : public SAction {
public:
    const engine::AudioClip* learn_audio = nullptr;
    bool destroy_on_learn = true;
    std::vector<const CraftData*> learn_list;

    void Describe(engine::Fields& fields) override;
    void DoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
    bool CanDoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
};

}  // namespace Thistlewake
