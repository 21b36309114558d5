#pragma once

#include <vector>

#include "ui/toolkit/ui_slot_panel.h"

namespace engine {
class Animator;
class AudioClip;
class Image;
class Text;
}  // namespace engine

namespace Thistlewake {

class CraftData;
class ItemData;
class PlayerCharacter;
class ShopNPC;

/// A ware, or one of the player's stacks, with its price.
class ShopSlot : public UISlot {
public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> quantity, cost;
    // These two may be none.
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Image> highlight;

    void Describe(engine::Fields& fields) override;

    /// One that is not `tradable` is dimmed, and shows no price.
    void SetSlot(const ItemData* shown, int price, int count, bool sell, bool tradable);
    void SetBuySlot(const ItemData* shown, int price) { SetSlot(shown, price, 1, false, true); }
    void SetSellSlot(const ItemData* shown, int price, int count, bool tradable) {
        SetSlot(shown, price, count, true, tradable);
    }
    void AnimateGain();

    const ItemData* GetItem() const { return item; }
    const CraftData* GetCraftable() const;
    bool IsSell() const { return is_sell; }

private:
    void OnFrame() override;

    const ItemData* item = nullptr;
    bool is_sell = false;
};

/// A shop's wares beside the player's pockets. It only asks: the shop carries out the trades.
class ShopPanel : public UISlotPanel {
public:
    engine::Ref<engine::Text> shop_title, gold_value;
    /// Where the two rows of slots are.
    engine::Ref<engine::SceneObject> buy_group, sell_group;
    const engine::AudioClip* buy_sell_audio = nullptr;
    // The selected item.
    engine::Ref<engine::Text> title, desc, buy_cost;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> button_text;
    engine::Ref<engine::SceneObject> desc_group;

    void Describe(engine::Fields& fields) override;

    static ShopPanel* Get() { return engine::Instance<ShopPanel>(); }
    static bool IsAnyVisible() { return Get() && Get()->IsVisible(); }

    void ShowShop(PlayerCharacter& player, ShopNPC& trader);
    void Hide(bool instant = false) override;
    void RefreshPanel() override;
    void AfterTrade();
    /// Buys or sells one unit of the selected item.
    void OnClickBuy();
    /// None while it is closed.
    PlayerCharacter* GetPlayer() const;

protected:
    virtual void BecomeInstance() { engine::Instance<ShopPanel>() = this; }

private:
    void OnCreate() override;
    void OnClickSlot(UISlot& slot);
    void OnAccept(UISlot& slot);
    void OnCancel(UISlot& slot);

    void ListWares();
    void ListStacks();
    void DescribeSelection();

    std::vector<ShopSlot*> buy_slots, sell_slots;  ///< Its own children.
    engine::Ref<ShopNPC> shop;
    engine::Ref<PlayerCharacter> current_player;
    engine::Ref<ShopSlot> selected;
    const ItemData* selected_item = nullptr;
};

/// A second such panel, which no shop opens by itself.
class ShopPanel1 : public ShopPanel {
public:
    static ShopPanel1* Get() { return engine::Instance<ShopPanel1>(); }
    static bool IsAnyVisible() { return Get() && Get()->IsVisible(); }

private:
    void BecomeInstance() override { engine::Instance<ShopPanel1>() = this; }
};

}  // namespace Thistlewake
