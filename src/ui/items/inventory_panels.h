#pragma once

#include "ui/items/item_slot_panel.h"

namespace Thistlewake {

/// The player's pockets. It shows as soon as they exist, and its slots answer to the digit keys.
class InventoryPanel : public ItemSlotPanel {
public:
    static InventoryPanel* Get(int player_id) { return FindOfPlayer<InventoryPanel>(player_id); }
    static const engine::LiveList<InventoryPanel>& GetAll() {
        return engine::Live<InventoryPanel>();
    }

    void InitPanel() override;

private:
    void OnCreate() override;
    void OnPressShortcut(UISlot& slot);
};

/// A view of what the player wears and holds. Its slots are `EquipSlotUI`s.
class EquipmentView : public ItemSlotPanel {
public:
    void InitPanel() override;
    void RefreshPanel() override;

protected:
    void OnCreate() override;
};

/// The view that is always on screen.
class EquipPanel : public EquipmentView {
public:
    static EquipPanel* Get(int player_id) { return FindOfPlayer<EquipPanel>(player_id); }
    static const engine::LiveList<EquipPanel>& GetAll() { return engine::Live<EquipPanel>(); }

    void InitPanel() override;

private:
    void OnCreate() override;
};

/// The view that the player opens.
class RoleEquipPanel : public EquipmentView {
public:
    engine::Ref<engine::Button> openButton, closeButton;

    void Describe(engine::Fields& fields) override;

    static RoleEquipPanel* Get(int player_id) { return FindOfPlayer<RoleEquipPanel>(player_id); }
    static const engine::LiveList<RoleEquipPanel>& GetAll() {
        return engine::Live<RoleEquipPanel>();
    }

    void OpenPanel() { Show(true); }
    void ClosePanel() { Hide(true); }

private:
    void OnCreate() override;
};

/// What is in the bag that the player wears.
class BagPanel : public ItemSlotPanel {
public:
    static BagPanel* Get(int player_id) { return FindOfPlayer<BagPanel>(player_id); }
    static const engine::LiveList<BagPanel>& GetAll() { return engine::Live<BagPanel>(); }

    void ShowBag(PlayerCharacter& player, const std::string& uid, int max);
    void HideBag();
    const std::string& GetStorageUID() const { return inventory_uid; }

private:
    void OnCreate() override;
};

}  // namespace Thistlewake
