/*
 * Declares the panels for storages and fridges on top of a shared base that handles opening,
 * closing and reach. Each kind only adds its inventory type and its own live list, which its
 * lookups search. A panel joins that list in its OnCreate, so it can't be found before then.
 */
#pragma once

#include <string>

#include "ui/items/item_slot_panel.h"

namespace Thistlewake {

/// Shows what is in something in the world, for as long as its player stays near it.
class ContainerPanel : public ItemSlotPanel {
public:
    void Hide(bool instant = false) override;
    void RefreshPanel() override;
    const std::string& GetStorageUID() const { return inventory_uid; }

protected:
    void OnCreate() override;
    void OnFrame() override;

    /// Does nothing for an empty uid.
    void Open(PlayerCharacter& player, InventoryType type, const std::string& uid, int size);

    // Panel must be the exact kind that added itself: the lists are kept by type, so asking for
    // ContainerPanel would find neither storages nor fridges. Find's result serves as a yes or no.
    template <class Panel>
    static bool IsAnyOfKindVisible() {
        return engine::Live<Panel>().Find([](Panel& panel) { return panel.IsVisible(); });
    }

private:
    // Also true when no object has the uid any more, whether or not there is a player.
    bool IsOutOfReach() const;
};

class StoragePanel : public ContainerPanel {
public:
    static StoragePanel* Get(int player_id) { return FindOfPlayer<StoragePanel>(player_id); }
    static const engine::LiveList<StoragePanel>& GetAll() { return engine::Live<StoragePanel>(); }
    static bool IsAnyVisible() { return IsAnyOfKindVisible<StoragePanel>(); }

    // An empty uid leaves the panel as it was, whether hidden or still showing another storage.
    void ShowStorage(PlayerCharacter& player, const std::string& uid, int max) {
        Open(player, InventoryType::Storage, uid, max);
    }

private:
    void OnCreate() override;
};

class FridgePanel : public ContainerPanel {
public:
    static FridgePanel* Get(int player_id) { return FindOfPlayer<FridgePanel>(player_id); }
    static const engine::LiveList<FridgePanel>& GetAll() { return engine::Live<FridgePanel>(); }
    static bool IsAnyVisible() { return IsAnyOfKindVisible<FridgePanel>(); }

    void ShowFridge(PlayerCharacter& player, const std::string& uid, int max) {
        Open(player, InventoryType::Fridge, uid, max);
    }

private:
    void OnCreate() override;
};

}  // namespace Thistlewake
