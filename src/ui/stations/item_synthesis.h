#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/scene/component.h"
#include "world/actions/s_action.h"

// Turning a set of items into others, by chance.
namespace Thistlewake {

class ItemData;

/// A chance of one random item of a group.
struct SynthesizedItem {
    const GroupData* groupData = nullptr;
    float probability = 0;

    void Describe(engine::Fields& fields);
};

/// One recipe.
struct ItemSynthesisGroup {
    std::vector<const GroupData*> itemsToSynthesize;  ///< One entry for each input.
    std::vector<SynthesizedItem> synthesizedItems;

    /// Each input claims the last free entry that it fits, so overlapping groups can miss a match.
    bool IsMatch(std::span<const ItemData* const> itemDataList) const;
    void Describe(engine::Fields& fields);
};

class ItemSynthesisData : public engine::Asset {
public:
    std::string synthesisSuccessTip;
    std::string synthesisFailureTip;
    std::string invalidSynthesisTip;
    std::vector<ItemSynthesisGroup> itemSynthesisGroups;

    void Describe(engine::Fields& fields) override;

    /// Rolls the outputs of every recipe that fits, and gives those that came up. None when no
    /// recipe fits.
    std::optional<std::vector<SynthesizedItem>> SynthesizeItems(
        std::span<const ItemData* const> itemDataList) const;
};

/// An avatar gets one when it first opens the grid.
class ItemSynthesis : public engine::Component {
public:
    int storage_size = 10;  ///< Without effect: the grid has a size of its own.

    void Describe(engine::Fields& fields) override;
    void OpenItemSynthesis(PlayerCharacter& player, const std::string& id) const;
};

/// Opens the grid that goes by the item's id.
class ActionOpenItemSynthesis : public SAction {
public:
    void DoAction(PlayerCharacter& character, const InventorySlot& slot) const override;
};

}  // namespace Thistlewake
