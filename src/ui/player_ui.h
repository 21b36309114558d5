#pragma once

#include <memory>
#include <vector>

#include "ui/toolkit/ui_panel.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Thistlewake {

class InventoryData;
class ItemSlot;
class ItemSlotPanel;
class PlayerCharacter;

/// One player's head-up display. It binds the item panels below it to that player, and owns the
/// player's selection. Each of its widgets may be none.
class PlayerUI : public UIPanel {
public:
    int player_id = -1;  ///< Below zero, this device's player.
    engine::Ref<engine::Image> save_icon, gold_img;
    engine::Ref<engine::Text> gold_value;
    engine::Ref<UIPanel> damage_fx, cold_fx;
    engine::Ref<engine::Text> build_mode_text;
    engine::Ref<engine::Button> cancel_build_button;  ///< A finger has no right click.
    engine::Ref<engine::Image> tps_cursor;
    engine::Ref<engine::Button> pickup_button, synthesis_button, attack_button;
    engine::Ref<engine::Text> invite_code_text;  ///< Its parent shows only while there is a code.
    engine::Event<> onCancelSelection;

    void Describe(engine::Fields& fields) override;

    static PlayerUI* Get(int player_id);
    static PlayerUI* GetSelf();
    static PlayerUI* GetFirst() { return GetAll().Find(); }
    static const engine::LiveList<PlayerUI>& GetAll() { return engine::Live<PlayerUI>(); }
    /// The player of the HUD that `part` is in; outside any, this device's.
    static PlayerCharacter* GetPlayerOf(const engine::Component& part);
    static void ShowUI();
    static void HideUI();
    static bool IsUIVisible();

    int PlayerID() const;
    PlayerCharacter* GetPlayer() const;
    bool IsBuildMode() const;

    /// Of items and recipes. Also closes the action menus.
    void CancelSelection();
    // In this player's panels.
    ItemSlot* GetSelectedSlot() const;
    ItemSlot* GetDragSlot() const;
    // In anyone's.
    int GetSelectedSlotIndex() const;
    std::shared_ptr<InventoryData> GetSelectedSlotInventory() const;

    void OnClickCraft();
    void OnClickPickupButton();
    void OnAttackClick();
    void OnClickItemSynthesis();
    void OnClickCancelBuild();

    void DoDamageFX();
    /// The same, unless the last flash was only just now.
    void DoDamageFXInterval();

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnFrame() override;

    void ShowInviteCode();
    void WatchDamage(PlayerCharacter& player);
    void ShowGold(int gold);
    void UpdateNotices();
    void UpdateHarm(const PlayerCharacter& player);
    void UpdateBag(PlayerCharacter& player);

    std::vector<engine::Ref<ItemSlotPanel>> item_slot_panels;
    engine::Ref<PlayerCharacter> watched_player;
    engine::RoutineHandle damage_flash;
    float damage_fx_timer = -5;  ///< Lasting harm flashes only while it is above zero.
};

}  // namespace Thistlewake
