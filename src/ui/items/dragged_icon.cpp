/*
 * Finds the slot being dragged each frame and, while the mouse is over the interface, draws its
 * item's icon at the pointer.
 */
#include "ui/items/dragged_icon.h"

#include "core/data/item_data.h"
#include "engine/widgets/graphic.h"
#include "player/controls/player_controls_mouse.h"
#include "ui/items/item_slot_panel.h"

namespace Thistlewake {

REGISTER_TYPE(DraggedIcon);

void DraggedIcon::OnFrame() {
    const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    const ItemSlot* slot = ItemSlotPanel::GetDragSlotInAllPanels();
    auto& image = Require<engine::Image>();
    image.SetEnabled(slot && slot->GetItem() && mouse && mouse->IsMouseOverUI());
    // An enabled image means that slot, item and mouse all exist, which the lines below rely on.
    if (!image.IsEnabled()) return;
    image.sprite = slot->GetItem()->icon;
    Require<engine::Widget>().MoveToScreenPoint(mouse->GetMousePosition());
}

}  // namespace Thistlewake
