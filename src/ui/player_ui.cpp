/*
 * Runs one player's HUD: each frame it copies the player's state into the widgets, while the
 * button handlers pass clicks on to the player or to other panels. OnCreate lists the HUD,
 * collects the item panels below it and hooks up the buttons. OnFrame then updates nothing here
 * until the player and its record exist. Harm reaches the screen in two ways, through the player's
 * onDamaged event and through the checks in UpdateHarm, and both share damage_fx_timer.
 */
#include "ui/player_ui.h"

#include "core/data/item_data.h"
#include "core/save/player_character_data.h"
#include "core/the_game.h"
#include "engine/widgets/controls.h"
#include "engine/widgets/graphic.h"
#include "net/the_network.h"
#include "player/controls/player_controls.h"
#include "player/controls/player_controls_mouse.h"
#include "player/controls/the_camera.h"
#include "player/items/player_character_craft.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "player/survival/player_character_attribute.h"
#include "player/survival/player_character_combat.h"
#include "player/survival/player_character_heat.h"
#include "ui/actions/action_selector.h"
#include "ui/crafting/craft_panel.h"
#include "ui/items/inventory_panels.h"
#include "ui/stations/item_synthesis_panel.h"

namespace Thistlewake {
namespace {

using Tarnwire::TheNetwork;

constexpr float kFlashSeconds = 1;
// Counted from the start of a flash, not from its end: with a flash of 1 second, lasting harm
// leaves the screen clear for about 2 seconds between flashes.
constexpr float kFlashInterval = 3;

}  // namespace

REGISTER_TYPE(PlayerUI);

void PlayerUI::Describe(engine::Fields& fields) {
    UIPanel::Describe(fields);
    fields("player_id", player_id);
    fields("save_icon", save_icon);
    fields("gold_img", gold_img);
    fields("gold_value", gold_value);
    fields("damage_fx", damage_fx);
    fields("cold_fx", cold_fx);
    fields("build_mode_text", build_mode_text);
    fields("cancel_build_button", cancel_build_button);
    fields("tps_cursor", tps_cursor);
    fields("pickup_button", pickup_button);
    fields("synthesis_button", synthesis_button);
    fields("attack_button", attack_button);
    fields("invite_code_text", invite_code_text);
    fields.Operation("OnClickCraft", this, &PlayerUI::OnClickCraft);
}

void PlayerUI::OnCreate() {
    UIPanel::OnCreate();
    // Get, GetFirst, ShowUI and HideUI find HUDs through this list, so one that isn't added can't
    // be reached by them.
    engine::Live<PlayerUI>().Add(*this);
    for (ItemSlotPanel* panel : Object().FindAllInChildren<ItemSlotPanel>(engine::Search::All)) {
        item_slot_panels.emplace_back(panel);
    }

    // Blank until OnFrame has a record to read the gold from.
    ShowGold(0);
    if (save_icon) save_icon->SetEnabled(false);
    if (build_mode_text) build_mode_text->SetEnabled(false);
    const auto bind = [this](engine::Button* button, void (PlayerUI::*operation)()) {
        if (button) button->onClick.Subscribe(*this, operation);
    };
    bind(pickup_button, &PlayerUI::OnClickPickupButton);
    bind(synthesis_button, &PlayerUI::OnClickItemSynthesis);
    bind(attack_button, &PlayerUI::OnAttackClick);
    bind(cancel_build_button, &PlayerUI::OnClickCancelBuild);
    Show(true);
}

void PlayerUI::OnBegin() {
    ShowInviteCode();
    if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get()) {
        mouse->onRightClick.Subscribe(*this, [this](engine::Vec3) { CancelSelection(); });
    }
}

void PlayerUI::OnFrame() {
    UIPanel::OnFrame();
    PlayerCharacter* player = GetPlayer();
    const auto record = player ? player->GetSData() : nullptr;
    // The UI can run before the player has been spawned, so each step below may count on both
    // player and record.
    if (!record) return;

    WatchDamage(*player);
    ShowGold(record->gold);
    for (ItemSlotPanel* panel : item_slot_panels) {
        if (panel) panel->InitPanel();
    }
    UpdateNotices();
    UpdateHarm(*player);
    if (const PlayerControls* keys = PlayerControls::Get(); keys && keys->IsPressCraft()) {
        if (CraftPanel* panel = CraftPanel::Get()) panel->Toggle();
        ActionMenu::HideAll();
    }
    UpdateBag(*player);
}

void PlayerUI::ShowInviteCode() {
    if (!invite_code_text) return;
    const TheNetwork& network = *TheNetwork::Get();
    invite_code_text->text = network.RoomCode();
    // The parent is switched rather than the text, so that what surrounds the code goes with it. A
    // guest sees neither, even if the network gives it a room code. This runs once, from OnBegin,
    // so the code has to be known by then.
    invite_code_text->Object().Parent()->SetActive(network.IsServer() &&
                                                   !network.RoomCode().empty());
}

void PlayerUI::ShowGold(int gold) {
    if (gold_img) gold_img->SetEnabled(gold > 0);
    if (gold_value) gold_value->text = gold > 0 ? std::to_string(gold) : "";
}

void PlayerUI::UpdateNotices() {
    const TheGame* game = TheGame::Get();
    const TheCamera* camera = TheCamera::Get();
    if (save_icon) save_icon->SetEnabled(game && game->IsSaving());
    if (build_mode_text) build_mode_text->SetEnabled(IsBuildMode());
    if (cancel_build_button) cancel_build_button->Object().SetActive(IsBuildMode());
    if (tps_cursor) tps_cursor->SetEnabled(camera && camera->IsFreeRotation());
}

void PlayerUI::UpdateBag(PlayerCharacter& player) {
    BagPanel* panel = BagPanel::Get(PlayerID());
    if (!panel) return;
    const auto bag = player.Inventory().GetBestEquippedBag();
    const ItemData* item = bag ? bag->GetItem() : nullptr;
    // A bag without item data counts as no bag, since its size comes from there.
    item ? panel->ShowBag(player, bag->uid, item->bag_size) : panel->HideBag();
}

// Harm

// The avatar is spawned later than the HUD begins.
void PlayerUI::WatchDamage(PlayerCharacter& player) {
    // Called every frame, but subscribes once for each avatar. Without this test every frame would
    // add another handler, while a new avatar in place of the old one still gets its own.
    if (watched_player.Get() == &player) return;
    watched_player = player;
    player.Combat().onDamaged.Subscribe(*this, &PlayerUI::DoDamageFX);
}

void PlayerUI::UpdateHarm(const PlayerCharacter& player) {
    // Advanced before the checks below, so the pause between flashes runs on even while they
    // return early.
    damage_fx_timer += engine::FrameTime();
    if (!player.Attributes().HasAttribute(AttributeType::Health) || player.IsDead()) return;
    // Losing health and taking cold damage in the same frame gives one flash: the first call sets
    // the timer to -3, and the second then finds it below zero.
    if (player.Attributes().IsDepletingHP()) DoDamageFXInterval();

    const PlayerCharacterHeat* heat = PlayerCharacterHeat::Get(PlayerID());
    if (!heat) return;
    if (cold_fx) cold_fx->SetVisible(heat->IsCold());
    if (heat->IsColdDamage()) DoDamageFXInterval();
}

// Called directly for a hit, this flashes whatever the timer says. It also restarts the wait, so a
// hit puts off the next flash for lasting harm.
void PlayerUI::DoDamageFX() {
    if (!damage_fx || !Object().IsActive()) return;
    // The timer climbs from -3 by the frame time and passes zero after about 3 seconds.
    damage_fx_timer = -kFlashInterval;
    damage_fx->Show();
    // Drops the hide that an earlier flash still has pending. With a second hit 0.6 seconds after
    // the first, that one would end the new flash after 0.4 seconds instead of 1.
    damage_flash.Stop();
    damage_flash = After(kFlashSeconds, [this] { damage_fx->Hide(); });
}

void PlayerUI::DoDamageFXInterval() {
    // The timer starts at -5, so a new HUD waits about 5 seconds of updates before its first flash
    // for lasting harm, unless a hit sets it to -3 sooner.
    if (damage_fx_timer > 0) DoDamageFX();
}

// Buttons

void PlayerUI::OnClickCraft() {
    CancelSelection();
    if (CraftPanel* panel = CraftPanel::Get()) panel->Toggle();
}

void PlayerUI::OnClickPickupButton() {
    // Goes to this device's player whatever player_id the HUD has, as OnAttackClick does.
    // OnClickCancelBuild goes to the HUD's own player instead.
    if (PlayerCharacter* player = PlayerCharacter::GetSelf()) player->InteractWithNearest();
}

void PlayerUI::OnAttackClick() {
    if (PlayerCharacter* player = PlayerCharacter::GetSelf()) player->Attack();
}

void PlayerUI::OnClickItemSynthesis() {
    if (auto* panel = ItemSynthesisPanel::Get(PlayerID())) panel->Toggle();
}

void PlayerUI::OnClickCancelBuild() {
    if (PlayerCharacter* player = GetPlayer()) player->Crafting().CancelBuilding();
}

// Selection

void PlayerUI::CancelSelection() {
    ItemSlotPanel::CancelSelectionAll();
    if (CraftPanel* panel = CraftPanel::Get()) panel->CancelSelection();
    if (CraftSubPanel* panel = CraftSubPanel::Get()) panel->CancelSelection();
    ActionMenu::HideAll();
    // Raised last, so that listeners hear of it after the panels and menus have been told to let
    // go.
    onCancelSelection.Raise();
}

ItemSlot* PlayerUI::GetSelectedSlot() const {
    // Goes through the panels of all players and takes the first selected slot that belongs to
    // this HUD's player.
    for (const ItemSlotPanel& panel : ItemSlotPanel::GetAll()) {
        ItemSlot* slot = panel.GetSelectedSlot();
        if (slot && panel.GetPlayerID() == PlayerID()) return slot;
    }
    return nullptr;
}

ItemSlot* PlayerUI::GetDragSlot() const {
    for (const ItemSlotPanel& panel : ItemSlotPanel::GetAll()) {
        ItemSlot* slot = panel.GetDragSlot();
        if (slot && panel.GetPlayerID() == PlayerID()) return slot;
    }
    return nullptr;
}

int PlayerUI::GetSelectedSlotIndex() const {
    // The same lookup as in GetSelectedSlotInventory, so the index and the inventory describe the
    // same slot as long as the selection doesn't change between the two calls.
    const ItemSlot* slot = ItemSlotPanel::GetSelectedSlotInAllPanels();
    return slot ? slot->index : -1;
}

std::shared_ptr<InventoryData> PlayerUI::GetSelectedSlotInventory() const {
    const ItemSlot* slot = ItemSlotPanel::GetSelectedSlotInAllPanels();
    return slot ? slot->GetInventory() : nullptr;
}

// Whose HUD

int PlayerUI::PlayerID() const {
    // Worked out at each call rather than stored, so a HUD with -1 follows the network's id. Zero
    // is an id like any other and is used as it stands.
    return player_id >= 0 ? player_id : TheNetwork::Get()->PlayerID();
}

PlayerCharacter* PlayerUI::GetPlayer() const {
    return PlayerCharacter::Get(PlayerID());
}

bool PlayerUI::IsBuildMode() const {
    const PlayerCharacter* player = GetPlayer();
    return player && player->Crafting().IsBuildMode();
}

PlayerUI* PlayerUI::Get(int player_id) {
    // Compares the id worked out by PlayerID, not the field: if this device is player 2, Get(2)
    // also finds a HUD whose player_id is -1.
    return GetAll().Find([=](const PlayerUI& hud) { return hud.PlayerID() == player_id; });
}

PlayerUI* PlayerUI::GetSelf() {
    const PlayerCharacter* player = PlayerCharacter::GetSelf();
    return player ? Get(player->PlayerID()) : nullptr;
}

PlayerCharacter* PlayerUI::GetPlayerOf(const engine::Component& part) {
    const PlayerUI* hud = part.Object().FindInParents<PlayerUI>();
    // Inside a HUD whose player isn't there yet this gives null. It doesn't fall back to this
    // device's player.
    return hud ? hud->GetPlayer() : PlayerCharacter::GetSelf();
}

void PlayerUI::ShowUI() {
    for (PlayerUI& hud : GetAll()) hud.Show();
}

void PlayerUI::HideUI() {
    for (PlayerUI& hud : GetAll()) hud.Hide();
}

bool PlayerUI::IsUIVisible() {
    // The first HUD speaks for all of them, as ShowUI and HideUI switch them together. Without a
    // HUD the answer is false.
    return GetFirst() && GetFirst()->IsVisible();
}

}  // namespace Thistlewake
