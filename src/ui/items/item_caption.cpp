/*
 * Picks one slot each frame and captions it. A selected slot comes first; with a mouse, the
 * hovered one stands in when nothing is selected. The caption is hidden in build mode, while an
 * action menu is on screen, and when the slot has no craftable to name.
 */
#include "ui/items/item_caption.h"

#include "core/data/craft_data.h"
#include "engine/input/input.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/widget_input.h"
#include "ui/actions/action_selector.h"
#include "ui/items/item_slot_panel.h"
#include "ui/player_ui.h"

namespace Thistlewake {
namespace {

// Null when no slot is hovered, and also when the one found is not an `ItemSlot`.
ItemSlot* FindHoveredSlot() {
    const engine::WidgetInput& input = engine::WidgetInput::Get();
    return dynamic_cast<ItemSlot*>(
        UISlot::GetAll().Find([&](const UISlot& slot) { return input.IsHovered(slot.Object()); }));
}

}  // namespace

REGISTER_TYPE(ItemCaption);

void ItemCaption::Describe(engine::Fields& fields) {
    fields("title", title);
    fields("touch_hint", touch_hint);
    fields("mouse_hint", mouse_hint);
    fields("hover_hint", hover_hint);
}

void ItemCaption::OnFrame() {
    const bool has_mouse = engine::Input::Get().IsPointerMouse();
    const ItemSlot* selected = ItemSlotPanel::GetSelectedSlotInAllPanels();
    const ItemSlot* slot = selected || !has_mouse ? selected : FindHoveredSlot();
    const PlayerUI* hud = PlayerUI::GetSelf();
    const bool has_room = hud && !hud->IsBuildMode() && !ActionMenu::IsAnyOnScreen();
    const bool shows = slot && slot->GetCraftable() && has_room;
    Require<engine::CanvasGroup>().alpha = shows ? 1 : 0;
    if (!shows) return;

    title->text = slot->GetCraftable()->title;
    touch_hint->SetActive(selected && !has_mouse);
    mouse_hint->SetActive(selected && has_mouse);
    // A hovered slot without an inventory behind it gets its title alone.
    hover_hint->SetActive(!selected && slot->GetInventory());
}

}  // namespace Thistlewake
