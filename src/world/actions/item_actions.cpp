/*
 * Carries out the verbs of a carried item's menu, each working on the InventorySlot it is given.
 * Dropping, eating, equipping and building are handed to the character's inventory or crafting
 * component. The others take units away with Spend and give something in return: a second stack,
 * another item, gold, loot or recipes. Effects run on every peer, so the steps that belong to one
 * device or to the server test IsSelf or IsServer themselves.
 */
#include "world/actions/item_actions.h"

#include <algorithm>

#include "core/data/item_data.h"
#include "core/data/loot_data.h"
#include "core/save/player_character_data.h"
#include "core/save/unique_id.h"
#include "core/scene/the_audio.h"
#include "engine/audio/audio_clip.h"
#include "player/items/player_character_craft.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "player/survival/player_character_attribute.h"
#include "ui/crafting/craft_panel.h"
#include "world/actions/act.h"

namespace Thistlewake {
namespace {

bool HoldsType(const InventorySlot& slot, ItemType type) {
    // An empty slot has no item and so matches no type, which lets callers skip a check of their
    // own.
    return slot.GetItem() && slot.GetItem()->type == type;
}

}  // namespace

REGISTER_TYPE(ActionDrop);
REGISTER_TYPE(ActionSplit);
REGISTER_TYPE(ActionEat);
REGISTER_TYPE(ActionEquip);
REGISTER_TYPE(ActionBuild);
REGISTER_TYPE(ActionCut);
REGISTER_TYPE(ActionGoldCoin);
REGISTER_TYPE(ActionOpen);
REGISTER_TYPE(ActionLearn);

void ActionDrop::DoAction(PlayerCharacter& character, const InventorySlot& slot) const {
    character.Inventory().DropItem(slot.inventory, slot.slot);
}

void ActionSplit::DoAction(PlayerCharacter& character, const InventorySlot& slot) const {
    // The check is repeated because the lines below rely on it: there is a stack of two or more,
    // and an empty slot to put the half in.
    if (!CanDoAction(character, slot)) return;
    const auto stack = slot.GetInventoryItem();
    // Integer division rounds down, so a stack of 5 moves 2 and keeps 3. As the half is always
    // smaller than the stack, the original slot never runs empty.
    const int half = stack->quantity / 2;
    Spend(character, slot, half);
    // The new stack keeps the durability of the old one but gets an id of its own, so that the two
    // can be told apart.
    slot.inventory->AddItemAt(stack->item_id, slot.inventory->GetFirstEmptySlot(), half,
                              stack->durability, UniqueID::GenerateUniqueID());
}

bool ActionSplit::CanDoAction(PlayerCharacter&, const InventorySlot& slot) const {
    const auto stack = slot.GetInventoryItem();
    return stack && stack->quantity >= 2 && slot.inventory->HasEmptySlot();
}

void ActionEat::DoAction(PlayerCharacter& character, const InventorySlot& slot) const {
    character.Inventory().EatItem(slot.inventory, slot.slot);
}

bool ActionEat::CanDoAction(PlayerCharacter&, const InventorySlot& slot) const {
    return HoldsType(slot, ItemType::Consumable);
}

void ActionEquip::Describe(engine::Fields& fields) {
    SAction::Describe(fields);
    fields("unequip_title", unequip_title);
}

const std::string& ActionEquip::TitleFor(const InventorySlot& slot) const {
    const bool is_worn = slot.inventory && slot.inventory->type == InventoryType::Equipment;
    // The usual title also serves a worn item when no `unequip_title` is set, so the menu entry
    // does not go blank.
    return is_worn && !unequip_title.empty() ? unequip_title : title;
}

void ActionEquip::DoAction(PlayerCharacter& character, const InventorySlot& slot) const {
    // Where the item lies decides the direction: in the equipment inventory it is taken off,
    // anywhere else it is put on. In the equipment inventory the slot number is itself the
    // EquipSlot value, which is why the cast works.
    if (slot.inventory->type == InventoryType::Equipment) {
        character.Inventory().UnequipItem(static_cast<EquipSlot>(slot.slot));
    } else {
        character.Inventory().EquipItem(slot.inventory, slot.slot);
    }
}

bool ActionEquip::CanDoAction(PlayerCharacter&, const InventorySlot& slot) const {
    return HoldsType(slot, ItemType::Equipment);
}

void ActionBuild::DoAction(PlayerCharacter& character, const InventorySlot& slot) const {
    const ItemData* item = slot.GetItem();
    // CanDoAction only asks whose device this is, so an empty slot or an item that builds nothing
    // is turned away here.
    if (!item || !item->CanBeBuilt()) return;
    character.Crafting().BuildModeFromItem(slot);
    TheAudio::SFX("craft", item->craft_sound, TheAudio::kSoundVolume);
}

bool ActionBuild::CanDoAction(PlayerCharacter& character, const InventorySlot&) const {
    return character.IsSelf();
}

void ActionCut::Describe(engine::Fields& fields) {
    MAction::Describe(fields);
    fields("cut_item", cut_item);
}

void ActionCut::DoAction(PlayerCharacter& character, const InventorySlot& slot,
                         const InventorySlot&) const {
    // Only the item in `slot` is used up. The other item, such as the blade, is not even named,
    // and stays as it was.
    Spend(character, slot);
    character.Inventory().GainItem(cut_item);
}

void ActionGoldCoin::DoAction(PlayerCharacter& character, const InventorySlot& slot) const {
    const auto coins = slot.GetInventoryItem();
    if (!coins) return;
    // One coin is worth one gold: a stack of 30 adds 30 and is then spent whole. The gold is added
    // before the spending, so that both lines read the same quantity.
    character.GetSData()->gold += coins->quantity;
    Spend(character, slot, coins->quantity);
    character.Attributes().RefreshPlayer();
}

void ActionGoldCoin::DoClickAction(PlayerCharacter& character, const InventorySlot& slot) const {
    // A tap in the inventory panel has the same effect as the menu entry.
    DoAction(character, slot);
}

void ActionOpen::Describe(engine::Fields& fields) {
    SAction::Describe(fields);
    fields("items", items);
}

void ActionOpen::DoAction(PlayerCharacter& character, const InventorySlot& slot) const {
    Spend(character, slot);
    // An entry can be a plain item, which is always given, or a loot chance. The casts tell them
    // apart, and a null entry fails both and is skipped.
    for (const SData* entry : items) {
        if (const auto* item = dynamic_cast<const ItemData*>(entry)) {
            character.Inventory().GainItem(item);
        }
        // A client's own roll would show the player a prize that the next refresh takes away.
        const auto* loot = dynamic_cast<const LootData*>(entry);
        // The roll succeeds at or below the probability: with 0.25, a roll of 0.2 gives the loot
        // and 0.6 gives nothing. Each loot entry rolls for itself, so one opening can give several
        // prizes or none.
        if (loot && character.IsServer() && engine::Rng().Value() <= loot->probability) {
            character.Inventory().GainItem(loot->item, loot->quantity);
        }
    }
}

void ActionLearn::Describe(engine::Fields& fields) {
    SAction::Describe(fields);
    fields("learn_audio", learn_audio);
    fields("destroy_on_learn", destroy_on_learn);
    fields("learn_list", learn_list);
}

void ActionLearn::DoAction(PlayerCharacter& character, const InventorySlot& slot) const {
    for (const CraftData* recipe : learn_list) {
        // Recipes that are already known are passed along as well; only null entries are left out.
        if (recipe) character.Crafting().LearnCraft(recipe->id);
    }
    if (destroy_on_learn) Spend(character, slot);
    // Learning and spending come before this test because every peer must apply them. The sound
    // and the panel refresh concern only the learner's own screen.
    if (!character.IsSelf()) return;
    TheAudio::SFX("learn", learn_audio, TheAudio::kSoundVolume);
    if (CraftSubPanel* recipes = CraftSubPanel::Get()) recipes->RefreshCraftPanel();
}

bool ActionLearn::CanDoAction(PlayerCharacter& character, const InventorySlot&) const {
    // One unknown recipe is enough: a list of three with two already learnt can still be used.
    // Once all are known, or if the list is empty, the action is refused, so the item is not
    // wasted.
    return std::ranges::any_of(learn_list, [&](const CraftData* recipe) {
        return recipe && !character.Crafting().HasLearnt(recipe->id);
    });
}

}  // namespace Thistlewake
