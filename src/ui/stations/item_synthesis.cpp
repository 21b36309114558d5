/*
 * Matches a set of items against recipes, rolls for what they yield, and opens the panel where
 * this is done. SynthesizeItems asks IsMatch of each recipe and gathers the outputs of those that
 * fit. DoAction starts from an item in a slot and reaches the panel through the character's
 * ItemSynthesis component.
 */
#include "ui/stations/item_synthesis.h"

#include <algorithm>

#include "core/data/group_data.h"
#include "core/data/item_data.h"
#include "player/player_character.h"
#include "ui/stations/item_synthesis_panel.h"

namespace Thistlewake {

REGISTER_TYPE(ItemSynthesisData);
REGISTER_TYPE(ItemSynthesis);
REGISTER_TYPE(ActionOpenItemSynthesis);

void SynthesizedItem::Describe(engine::Fields& fields) {
    fields("groupData", groupData);
    fields("probability", probability);
}

void ItemSynthesisGroup::Describe(engine::Fields& fields) {
    fields("itemsToSynthesize", itemsToSynthesize);
    fields("synthesizedItems", synthesizedItems);
}

// Each item uses up one group, so a group listed twice needs two items. For wood, wood and stone,
// one wood and two stones fail: the second stone finds no stone group left. A null item never
// matches.
bool ItemSynthesisGroup::IsMatch(std::span<const ItemData* const> itemDataList) const {
    if (itemDataList.size() != itemsToSynthesize.size()) return false;
    std::vector<const GroupData*> groupDatas(itemsToSynthesize.rbegin(), itemsToSynthesize.rend());
    for (const ItemData* item : itemDataList) {
        const auto entry = std::ranges::find_if(
            groupDatas, [&](const GroupData* group) { return item && item->HasGroup(group); });
        if (entry == groupDatas.end()) return false;
        groupDatas.erase(entry);
    }
    return true;
}

void ItemSynthesisData::Describe(engine::Fields& fields) {
    fields("synthesisSuccessTip", synthesisSuccessTip);
    fields("synthesisFailureTip", synthesisFailureTip);
    fields("invalidSynthesisTip", invalidSynthesisTip);
    fields("itemSynthesisGroups", itemSynthesisGroups);
}

// None means that no recipe matched, while an empty list means that one did but no roll succeeded.
// Callers have to keep the two apart.
std::optional<std::vector<SynthesizedItem>> ItemSynthesisData::SynthesizeItems(
    std::span<const ItemData* const> itemDataList) const {
    std::optional<std::vector<SynthesizedItem>> outputs;
    for (const ItemSynthesisGroup& recipe : itemSynthesisGroups) {
        if (!recipe.IsMatch(itemDataList)) continue;
        if (!outputs) outputs.emplace();
        for (const SynthesizedItem& output : recipe.synthesizedItems) {
            // Each output has its own roll, so a recipe may yield several or nothing. At a
            // probability of 0.25, a roll of 0.2 adds the output and 0.3 doesn't.
            if (engine::Rng().Value() <= output.probability) outputs->push_back(output);
        }
    }
    return outputs;
}

void ItemSynthesis::Describe(engine::Fields& fields) {
    fields("storage_size", storage_size);
}

void ItemSynthesis::OpenItemSynthesis(PlayerCharacter& player, const std::string& id) const {
    if (id.empty())
        return engine::LogError("You must generate the UID to use the storage feature.");
    if (auto* panel = ItemSynthesisPanel::Get(player.PlayerID())) {
        panel->ShowItemSynthesis(player, id, storage_size);
    }
}

void ActionOpenItemSynthesis::DoAction(PlayerCharacter& character,
                                       const InventorySlot& slot) const {
    const auto stack = slot.GetInventoryItem();
    if (!stack || !character.IsSelf()) return;
    const ItemSynthesis* synthesis = character.Find<ItemSynthesis>();
    // Added on first use with its default storage_size, then found again on later ones.
    if (!synthesis) synthesis = &character.Object().Add<ItemSynthesis>();
    // The item's id stands in for a storage uid, so two stacks of the same item pass the same one.
    synthesis->OpenItemSynthesis(character, stack->item_id);
}

}  // namespace Thistlewake
