/*
 * Flies an item's icon from the world to its inventory slot. DoTakeFX spawns the prefab, and
 * SetItem gives it the picture and the destination; each frame then moves and shrinks it. It ends
 * on arrival, when the slot turns out empty, or when its time is up.
 */
#include "world/effects/item_take_fx.h"

#include "core/data/asset_data.h"
#include "core/data/item_data.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/scene/scene.h"
#include "player/controls/the_camera.h"
#include "ui/items/item_slot_panel.h"

namespace Thistlewake {
namespace {

// At the default fx_speed of 10 this allows a flight of about 20 units.
constexpr float kLongestFlight = 2;
constexpr float kArrivalDistance = 0.1f;

}  // namespace

REGISTER_TYPE(ItemTakeFX);

void ItemTakeFX::Describe(engine::Fields& fields) {
    fields("icon", icon);
    fields("fx_speed", fx_speed);
}

void ItemTakeFX::DoTakeFX(engine::Vec3 pos, const ItemData* item, InventoryType inventory,
                          int target_slot) {
    const AssetData* assets = AssetData::Get();
    if (!item || !assets || !assets->item_take_fx) return;
    engine::Instantiate(*assets->item_take_fx, pos, engine::Quat{})
        .Require<ItemTakeFX>()
        .SetItem(*item, inventory, target_slot);
}

void ItemTakeFX::SetItem(const ItemData& item, InventoryType inventory, int slot) {
    inventory_target = inventory;
    slot_target = slot;
    icon->sprite = item.icon;
}

// The starting values are kept because each frame's scale is worked out from them; scaling the
// current size again would compound.
void ItemTakeFX::OnCreate() {
    start_pos = Position();
    start_scale = Object().LocalScale();
}

void ItemTakeFX::OnBegin() {
    // A negative slot, which is also the default when SetItem was not called, has no place to fly
    // to.
    if (slot_target < 0) Object().Destroy();
}

void ItemTakeFX::OnFrame() {
    // The slot's world position is asked for anew each frame, since it can shift during the
    // flight. Without a panel the icon waits where it is until the time limit.
    if (const ItemSlotPanel* panel = ItemSlotPanel::Get(inventory_target)) {
        MoveToward(panel->GetSlotWorldPosition(slot_target));
        if (!InventorySlot{panel->GetInventory(), slot_target}.GetItem()) Object().Destroy();
    }
    timer += engine::FrameTime();
    if (timer > kLongestFlight) Object().Destroy();
}

void ItemTakeFX::MoveToward(engine::Vec3 target) {
    const float distance = Distance(Position(), target);
    if (distance < kArrivalDistance) return Object().Destroy();
    // The lower bound keeps the division below from reaching zero when the icon starts at its
    // target.
    const float whole_way = std::max(Distance(start_pos, target), kArrivalDistance);
    Object().SetPosition(MoveTowards(Position(), target, fx_speed * engine::FrameTime()));
    // Uses the distance from before this frame's move: with 2 of 5 units left, the icon has 0.4 of
    // its starting size.
    Object().SetLocalScale(start_scale * (distance / whole_way));
    if (const TheCamera* camera = TheCamera::Get()) {
        Object().SetRotation(engine::Quat::LookRotation(camera->GetFacingDir()));
    }
}

}  // namespace Thistlewake
