/*
 * Shows a shop's wares beside the player's stacks and passes trades on to the ShopNPC. ShowShop
 * sets the shop and player and clears the selection before RefreshPanel, which hides the slots,
 * fills them again from both lists and then checks whether the selection still holds. A click on a
 * slot changes `selected` and `selected_item` together, and a trade from the button ends in
 * another refresh. ShopPanel1 shares this code but registers as its own instance.
 */
#include "ui/stations/shop_panel.h"

#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "core/scene/the_audio.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/widgets/controls.h"
#include "engine/widgets/graphic.h"
#include "player/controls/player_controls.h"
#include "player/player_character.h"
#include "world/village/shop_npc.h"

namespace Thistlewake {
namespace {

constexpr float kDimmed = 0.5f;

}  // namespace

REGISTER_TYPE(ShopSlot);
REGISTER_TYPE(ShopPanel);
REGISTER_TYPE(ShopPanel1);

void ShopSlot::Describe(engine::Fields& fields) {
    UISlot::Describe(fields);
    fields("icon", icon);
    fields("quantity", quantity);
    fields("cost", cost);
    fields("title", title);
    fields("highlight", highlight);
}

void ShopSlot::OnFrame() {
    UISlot::OnFrame();
    if (highlight) highlight->SetEnabled(selected || key_hover);
    if (title) title->SetEnabled(selected);
}

void ShopSlot::SetSlot(const ItemData* shown, int price, int count, bool sell, bool tradable) {
    // Compared before `item` is overwritten. A refresh that puts the same item in the slot must
    // not play the gain animation again.
    const bool is_new = shown != item;
    item = shown;
    is_sell = sell;
    icon->SetEnabled(item != nullptr);
    quantity->SetEnabled(item && count > 1);
    cost->SetEnabled(item && tradable);
    Show();
    if (!item) return UnselectSlot();

    icon->sprite = item->icon;
    icon->color.a = tradable ? 1 : kDimmed;
    quantity->text = std::to_string(count);
    cost->text = std::to_string(price);
    if (title) title->text = item->title;
    if (is_new) AnimateGain();
}

void ShopSlot::AnimateGain() {
    if (auto* animator = Find<engine::Animator>()) animator->SetTrigger("Gain");
}

// Defined here because turning an ItemData pointer into its CraftData base takes the full class,
// which the header only declares.
const CraftData* ShopSlot::GetCraftable() const {
    return item;
}

void ShopPanel::Describe(engine::Fields& fields) {
    UISlotPanel::Describe(fields);
    fields("shop_title", shop_title);
    fields("gold_value", gold_value);
    fields("buy_group", buy_group);
    fields("sell_group", sell_group);
    fields("buy_sell_audio", buy_sell_audio);
    fields("title", title);
    fields("desc", desc);
    fields("buy_cost", buy_cost);
    fields("button", button);
    fields("button_text", button_text);
    fields("desc_group", desc_group);
    fields.Operation("OnClickBuy", this, &ShopPanel::OnClickBuy);
}

void ShopPanel::OnCreate() {
    UISlotPanel::OnCreate();
    // Virtual, so ShopPanel1 takes its own instance and leaves ShopPanel's alone.
    BecomeInstance();
    buy_slots = buy_group->FindAllInChildren<ShopSlot>(engine::Search::All);
    sell_slots = sell_group->FindAllInChildren<ShopSlot>(engine::Search::All);
    HideSlots();
    onClickSlot.Subscribe(*this, &ShopPanel::OnClickSlot);
    onPressAccept.Subscribe(*this, &ShopPanel::OnAccept);
    onPressCancel.Subscribe(*this, &ShopPanel::OnCancel);
}

void ShopPanel::ShowShop(PlayerCharacter& player, ShopNPC& trader) {
    shop = trader;
    current_player = player;
    shop_title->text = trader.title;
    selected = nullptr;
    RefreshPanel();
    Show();
}

void ShopPanel::Hide(bool instant) {
    UISlotPanel::Hide(instant);
    current_player = nullptr;
}

PlayerCharacter* ShopPanel::GetPlayer() const {
    return current_player;
}

void ShopPanel::RefreshPanel() {
    gold_value->text = "0";
    // Slots are hidden first, and SetSlot shows those it fills. A slot left over stays hidden but
    // keeps its old item, which is why the selection check below tests IsShown as well as the
    // item.
    HideSlots();
    if (!current_player || !shop) return;

    gold_value->text = std::to_string(current_player->GetSData()->gold);
    ListWares();
    ListStacks();
    // When a stack is sold out the next one moves up into its slot: do not go on to sell that.
    if (selected && (!selected->IsShown() || selected->GetItem() != selected_item)) {
        selected = nullptr;
    }
    for (UISlot* slot : slots) slot->SetSelected(slot == selected.Get());
    DescribeSelection();
    if (PlayerControls::IsAnyGamePad() && !IsFocused()) Focus();
}

void ShopPanel::ListWares() {
    auto slot = buy_slots.begin();
    for (const ItemData* ware : shop->items) {
        // A null ware uses up no slot: a list of A, null, B fills slots 0 and 1. Wares beyond the
        // last slot are not shown.
        if (ware && slot != buy_slots.end()) (*slot++)->SetBuySlot(ware, ware->buy_cost);
    }
}

void ShopPanel::ListStacks() {
    auto slot = sell_slots.begin();
    for (const auto& [place, stack] : current_player->GetInventoryData()->items) {
        const ItemData* item = stack->GetItem();
        // A stack that the shop refuses passes this test and is still listed, only marked as not
        // tradable.
        if (!item || slot == sell_slots.end()) continue;
        (*slot++)->SetSellSlot(item, item->sell_cost, stack->quantity,
                               shop->CanSell(*item) && ShopNPC::IsForSale(*stack));
    }
}

void ShopPanel::DescribeSelection() {
    desc_group->SetActive(selected != nullptr);
    if (!selected) return;
    // Set whenever `selected` is: OnClickSlot assigns both, and the other methods only clear
    // `selected`.
    const ItemData& item = *selected_item;
    const bool sells = selected->IsSell();
    const int price = sells ? item.sell_cost : item.buy_cost;
    title->text = item.title;
    desc->text = item.desc;
    buy_cost->text = std::to_string(price);
    button_text->text = sells ? "出售" : "购买";
    const InventoryData& pockets = *current_player->GetInventoryData();
    // When buying, exact money is enough: with 30 gold, a price of 30 enables the button and 31
    // does not.
    button->interactable = sells ? shop->GetSaleSlot(pockets, item) != InventoryData::kNoSlot
                                 : price <= current_player->GetSData()->gold;
}

void ShopPanel::OnClickSlot(UISlot& slot) {
    auto* clicked = dynamic_cast<ShopSlot*>(&slot);
    // Clicking the selected slot again, or one without an item, leaves `selected_item` null, which
    // clears the selection on the next line.
    selected_item = clicked && clicked != selected.Get() ? clicked->GetItem() : nullptr;
    selected = selected_item ? clicked : nullptr;
    RefreshPanel();
}

// The first accept on a slot selects it and the second trades.
void ShopPanel::OnAccept(UISlot& slot) {
    &slot == selected.Get() ? OnClickBuy() : OnClickSlot(slot);
}

void ShopPanel::OnCancel(UISlot&) {
    // With something selected, cancel only drops it; the next one closes the panel.
    if (!selected) return Hide();
    selected = nullptr;
}

void ShopPanel::OnClickBuy() {
    if (!selected || !shop || !current_player) return;
    selected->IsSell() ? shop->SellItem(*current_player, *selected_item)
                       : shop->BuyItem(*current_player, *selected_item);
    RefreshPanel();
}

void ShopPanel::AfterTrade() {
    if (!IsVisible()) return;
    TheAudio::SFX("shop", buy_sell_audio, TheAudio::kSoundVolume);
    RefreshPanel();
}

}  // namespace Thistlewake
