/*
 * Opens, watches and closes the panels that show a container's contents. Open ties the panel to an
 * inventory and a player, and RefreshPanel closes it once the container is gone or the player is
 * too far away. Hide is the common way out for the cancel slot, the menu key and the reach check,
 * so the letting go is done there.
 */
#include "ui/stations/container_panels.h"

#include "player/controls/player_controls.h"
#include "player/player_character.h"
#include "world/objects/selectable.h"

namespace Thistlewake {
namespace {

/// Times the container's use range.
constexpr float kClosingRange = 1.2f;

}  // namespace

REGISTER_TYPE(StoragePanel);
REGISTER_TYPE(FridgePanel);

void ContainerPanel::OnCreate() {
    ItemSlotPanel::OnCreate();
    onPressCancel.Subscribe(*this, [this](UISlot&) { Hide(); });
    onAnotherPanelDragTo.Subscribe(*this, &ContainerPanel::OnAnotherPanelDragTo);
}

void ContainerPanel::OnFrame() {
    ItemSlotPanel::OnFrame();
    const PlayerControls* controls = PlayerControls::Get();
    if (IsVisible() && controls && controls->IsPressMenuCancel()) Hide();
}

void ContainerPanel::Open(PlayerCharacter& player, InventoryType type, const std::string& uid,
                          int size) {
    if (uid.empty()) return;
    SetInventory(type, uid, size);
    SetPlayer(&player);
    RefreshPanel();
    Show();
}

void ContainerPanel::Hide(bool instant) {
    ItemSlotPanel::Hide(instant);
    // Keeps the type but passes an empty uid, so that a hidden panel isn't left tied to the
    // container.
    SetInventory(inventory_type, "", 0);
    CancelSelection();
}

void ContainerPanel::RefreshPanel() {
    ItemSlotPanel::RefreshPanel();
    if (IsVisible() && IsOutOfReach()) Hide();
}

bool ContainerPanel::IsOutOfReach() const {
    const Selectable* container = Selectable::GetByUID(inventory_uid);
    // One that was knocked down has dropped what it held.
    if (!container) return true;
    // With a use range of 2 the panel closes beyond 2.4, so a player at the very edge of the range
    // doesn't lose it by a small step. Without a player, distance doesn't count.
    return current_player && Distance(container->Position(), current_player->Position()) >
                                 kClosingRange * container->GetUseRange(*current_player);
}

void StoragePanel::OnCreate() {
    ContainerPanel::OnCreate();
    engine::Live<StoragePanel>().Add(*this);
}

void FridgePanel::OnCreate() {
    ContainerPanel::OnCreate();
    engine::Live<FridgePanel>().Add(*this);
}

}  // namespace Thistlewake
