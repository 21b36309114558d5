#pragma once

#include <memory>
#include <string>

#include "core/save/inventory_data.h"
#include "ui/toolkit/ui_slot.h"

namespace engine {
class Animator;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Thistlewake {

class CraftData;
class ItemSlotPanel;

/// Shows a stack, a recipe or an ingredient. In an item panel it names the inventory slot of its
/// index.
class ItemSlot : public UISlot {
public:
    // The levels of `SetFilter`.
    static constexpr int kNoFilter = 0;
    static constexpr int kYellowFilter = 1;
    static constexpr int kRedFilter = 2;

    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> value;
    // These may be none.
    engine::Ref<engine::Text> title, dura;
    engine::Ref<engine::Image> default_icon, highlight, filter;

    void Describe(engine::Fields& fields) override;

    /// None empties the slot.
    void SetSlot(const CraftData* craftable, int count, bool is_selected = false);
    /// For what is no craftable, such as a group.
    void SetSlotCustom(const engine::Sprite* sprite, const std::string& text, int count,
                       bool is_selected = false);
    /// Hides the slot, and forgets what it showed.
    void Clear();
    void SetDurability(int percent, bool show_value);
    void SetFilter(int level);
    void ShowTitle();
    void Select();
    void Unselect();
    void AnimateGain();

    const CraftData* GetCraftable() const { return item; }
    const ItemData* GetItem() const;
    int GetQuantity() const { return quantity; }
    float GetDurability() const { return durability; }

    // Outside an item panel there is no inventory.
    std::shared_ptr<InventoryData> GetInventory() const;
    std::string GetInventoryUID() const;
    std::shared_ptr<InventoryItemData> GetInventoryItem() const;
    InventorySlot GetSlot() const { return {GetInventory(), index}; }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    ItemSlotPanel* GetItemPanel() const;

    engine::Ref<engine::Animator> animator;
    const CraftData* item = nullptr;
    int quantity = 0;
    float durability = 0;
    float highlight_opacity = 1;
};

/// Shows one slot of the equipment.
class EquipSlotUI : public ItemSlot {
public:
    EquipSlot equip_slot = EquipSlot::None;

    void Describe(engine::Fields& fields) override;

private:
    void OnBegin() override;
};

}  // namespace Thistlewake
