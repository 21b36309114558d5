#pragma once

#include "ui/stations/container_panels.h"

namespace Thistlewake {

class GroupData;
class InventoryChange;
class MixingPot;

/// The ingredients in a mixing pot, and what they were mixed into. That waits in the pot's own
/// inventory, one slot past the ingredients, so it is saved and anyone may collect it.
class MixingPanel : public ContainerPanel {
public:
    engine::Ref<ItemSlot> result_slot;  ///< Not one of `slots`, which must be listed.
    engine::Ref<engine::Button> mix_button;

    void Describe(engine::Fields& fields) override;

    static MixingPanel* Get() { return engine::Instance<MixingPanel>(); }

    void ShowMixing(PlayerCharacter& player, MixingPot& pot, const std::string& uid);
    void RefreshPanel() override;

    bool CanMix() const;
    /// Makes the first of the pot's recipes that the ingredients satisfy.
    void MixItems();
    void OnClickMix();
    void OnClickResult(UISlot& slot);

    // Of the ingredients.
    bool CanCraft(const CraftData* craftable, bool skip_near = false) const;
    bool HasItem(const ItemData* item, int quantity) const;
    bool HasItemInGroup(const GroupData* group, int quantity) const;

private:
    using Slots = std::vector<InventorySlot>;

    void OnCreate() override;

    Slots GetIngredients() const;
    InventorySlot GetResult() const { return {GetInventory(), inventory_size}; }

    // Each takes whole stacks out of `left`, and adds them to the bill.
    static void PayCraftingCost(const CraftData& craftable, Slots& left, InventoryChange& bill);
    static void RemoveItem(const ItemData* item, int quantity, Slots& left, InventoryChange& bill);
    static void RemoveItemInGroup(const GroupData* group, int quantity, Slots& left,
                                  InventoryChange& bill);
    static void RemoveAll(Slots& left, InventoryChange& bill);

    engine::Ref<MixingPot> mixing_pot;
};

}  // namespace Thistlewake
