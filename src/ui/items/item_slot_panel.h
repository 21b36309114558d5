#pragma once

#include <memory>
#include <string>

#include "ui/items/item_slot.h"
#include "ui/toolkit/ui_slot_panel.h"

namespace Thistlewake {

class MAction;
class PlayerCharacter;

/// A grid that shows one inventory and turns gestures on its slots into a player's requests. It
/// does not wait for them: whatever they change shows with the next redraw.
class ItemSlotPanel : public UISlotPanel {
public:
    bool limit_one_item = false;
    engine::Event<ItemSlot&> onSelectSlot;
    engine::Event<ItemSlot&, ItemSlot&> onMergeSlot;  ///< The selected slot, and the clicked one.

    void Describe(engine::Fields& fields) override;

    /// Takes the player of the HUD, once there is one. Called every frame, also while hidden.
    virtual void InitPanel();
    void RefreshPanel() override;

    /// Also gives the inventory that size. An empty uid shows nothing.
    void SetInventory(InventoryType type, const std::string& uid, int size);
    std::shared_ptr<InventoryData> GetInventory() const;
    const std::string& GetInventoryUID() const { return inventory_uid; }
    bool IsInventorySet() const { return inventory_type != InventoryType::None; }

    void SetPlayer(PlayerCharacter* player);
    PlayerCharacter* GetPlayer() const;
    bool IsPlayerSet() const { return static_cast<bool>(current_player); }
    int GetPlayerID() const;

    bool HasSlotSelected() const { return selected_slot >= 0; }
    int GetSelectedSlotIndex() const { return selected_slot; }
    ItemSlot* GetSelectedSlot() const {
        return HasSlotSelected() ? GetSlotByIndex(selected_slot) : nullptr;
    }
    ItemSlot* GetSlotByIndex(int index) const;
    /// A point in front of the camera that the slot covers.
    engine::Vec3 GetSlotWorldPosition(int index) const;
    void CancelSelection();
    /// Also that of the other panels and menus of the player's HUD.
    void CancelPlayerSelection();

    /// Lets one item act on the other if it can, and else moves the first.
    void MergeSlots(ItemSlot* selected, ItemSlot* clicked);
    void DoMergeAction(const MAction* action, ItemSlot* slot_action, ItemSlot* slot_other);
    void MoveItem(ItemSlot* first, ItemSlot* second);
    /// Takes from the slot on this peer alone.
    void UseItem(ItemSlot& slot, int quantity);

    static ItemSlot* GetSelectedSlotInAllPanels();
    static ItemSlot* GetDragSlotInAllPanels();
    static void CancelSelectionAll();
    static ItemSlotPanel* Get(InventoryType type);
    static ItemSlotPanel* Get(const std::string& uid);
    static const engine::LiveList<ItemSlotPanel>& GetAll() { return engine::Live<ItemSlotPanel>(); }

protected:
    void OnCreate() override;
    void OnBegin() override;
    void OnFrame() override;

    /// Moves the stack to the slot under the pointer. A panel that takes drags from other panels
    /// subscribes it to `onAnotherPanelDragTo`.
    void OnAnotherPanelDragTo(UISlot& slot);
    /// Null, or an unknown item, leaves the slot empty.
    void ShowStack(ItemSlot& slot, const InventoryItemData* stack) const;

    /// The first panel of `Live<Panel>()` that is bound to that player.
    template <class Panel>
    static Panel* FindOfPlayer(int player_id) {
        return engine::Live<Panel>().Find(
            [=](Panel& panel) { return panel.IsPlayerSet() && panel.GetPlayerID() == player_id; });
    }

    engine::Ref<PlayerCharacter> current_player;
    InventoryType inventory_type = InventoryType::None;
    std::string inventory_uid;
    int inventory_size = 99;  ///< Slots from here on show only while they hold something.

private:
    void OnClick(UISlot& slot);
    void OnClickRight(UISlot& slot);
    void OnDragStart(UISlot& slot);
    void OnDragEnd(UISlot& slot);
    void OnDragTo(UISlot& slot, UISlot& target);
    void OnCancel(UISlot& slot);
    bool TryMergeAction(ItemSlot& acting, ItemSlot& other);
    void DropOnWorld(const ItemSlot& slot);

    int selected_slot = -1;
    int selected_right_slot = -1;  ///< The slot whose action menu is open.
};

}  // namespace Thistlewake
