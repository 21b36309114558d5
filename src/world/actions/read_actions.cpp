/*
 * Opens a reading panel for the item in a slot, with its title and either its description or a
 * picture. ItemToRead filters out the other devices first, since the action runs on every peer but
 * only the reader should see a panel. A missing item or panel makes the action do nothing.
 */
#include "world/actions/read_actions.h"

#include "core/data/item_data.h"
#include "core/save/inventory_data.h"
#include "engine/graphics/sprite.h"
#include "player/player_character.h"
#include "ui/panels/read_panels.h"

namespace Thistlewake {
namespace {

// These ids pick the panel that ReadPanel::Get returns, so they must match the ids given to the
// panels in the UI.
constexpr int kTextPanelId = 0;
constexpr int kImagePanelId = 1;

/// None on every device but the reader's.
const ItemData* ItemToRead(const PlayerCharacter& character, const InventorySlot& slot) {
    return character.IsSelf() ? slot.GetItem() : nullptr;
}

}  // namespace

REGISTER_TYPE(ActionRead);
REGISTER_TYPE(ActionReadImage);
REGISTER_TYPE(ActionReadEquip);

void ActionRead::DoAction(PlayerCharacter& character, const InventorySlot& slot) const {
    const ItemData* item = ItemToRead(character, slot);
    ReadPanel* panel = ReadPanel::Get(kTextPanelId);
    if (item && panel) panel->ShowPanel(item->title, item->desc);
}

void ActionReadImage::Describe(engine::Fields& fields) {
    SAction::Describe(fields);
    fields("image", image);
}

void ActionReadImage::DoAction(PlayerCharacter& character, const InventorySlot& slot) const {
    const ItemData* item = ItemToRead(character, slot);
    ReadPanel* panel = ReadPanel::Get(kImagePanelId);
    if (item && panel) panel->ShowPanel(item->title, image);
}

void ActionReadEquip::DoAction(PlayerCharacter& character, const InventorySlot& slot) const {
    const ItemData* item = ItemToRead(character, slot);
    // The panel is looked up only when there is an item, because the search needs its equipment
    // slot. A panel therefore implies an item, and the next line need not test both.
    TextPanel* panel = item ? FindItemInfoPanel(item->equip_slot) : nullptr;
    if (panel) panel->ShowPanel(item->title, item->desc);
}

}  // namespace Thistlewake
