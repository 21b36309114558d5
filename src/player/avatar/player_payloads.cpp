/*
 * Turns slots, objects and actions into a form that can cross the wire, and finds them again on
 * the receiving peer. The constructors take live objects and store references, addresses and
 * indices, and the getters resolve these against the receiver's own world. An action travels as a
 * bare index, so both peers need the same actions in the same order.
 */
#include "player/avatar/player_payloads.h"

#include "core/data/item_data.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "world/objects/selectable.h"

namespace Thistlewake {
namespace {

constexpr float kFarthest = 1e5f;

int FindActionIndex(const SAction& action, const InventorySlot& slot) {
    const ItemData* item = slot.GetItem();
    // An empty slot gives 0, which is a usable index too, so the number alone does not show that
    // the item was missing.
    return item ? item->FindActionIndex(&action) : 0;
}

}  // namespace

bool IsSane(engine::Vec3 vector) {
    // Not-a-number fails every comparison and infinity is never less than the limit, so this one
    // test refuses both.
    return vector.Length() < kFarthest;
}

// The slot must have an inventory, as it is read here without a test.
SlotAddress::SlotAddress(const InventorySlot& islot)
    : type(islot.inventory->type), uid(islot.inventory->uid), slot(islot.slot) {}

InventorySlot SlotAddress::GetInventorySlot(const PlayerCharacter& actor) const {
    InventoryPtr inventory = actor.Inventory().FindUsableInventory(type, uid);
    // A negative slot is refused here, since the size test below has only an upper bound.
    if (!inventory || slot < 0) return {};
    // Sockets lie beyond the equipment's size, and so can a stack in an inventory that shrank.
    const bool exists =
        inventory->HasItemIn(slot) ||
        (inventory->type == InventoryType::Equipment ? IsEquipSlot(static_cast<EquipSlot>(slot))
                                                     : slot < inventory->size);
    // For an inventory that shrank from 20 slots to 10, slot 14 is still found while a stack lies
    // in it, and is refused once empty.
    return exists ? InventorySlot{std::move(inventory), slot} : InventorySlot{};
}

bool IsEquipSlot(EquipSlot slot) {
    // A number cast to the enum may match no enumerator. Such a value has no name and is refused.
    return slot != EquipSlot::None && !engine::EnumName(slot).empty();
}

NetworkActionSelectData::NetworkActionSelectData(const Selectable& select, engine::Vec3 pos)
    : selectable(&select), pos(pos) {}

Selectable* NetworkActionSelectData::GetSelectable() const {
    return selectable.Get<Selectable>();
}

NetworkActionSActionData::NetworkActionSActionData(const SAction& saction, const Selectable& target)
    : action(target.FindActionIndex(&saction)), selectable(&target) {}

NetworkActionSActionData::NetworkActionSActionData(const SAction& saction,
                                                   const InventorySlot& islot)
    : action(FindActionIndex(saction, islot)), slot(islot) {}

Selectable* NetworkActionSActionData::GetSelectable() const {
    return selectable.Get<Selectable>();
}

NetworkActionMActionData::NetworkActionMActionData(const SAction& saction,
                                                   const InventorySlot& islot,
                                                   const Selectable& target)
    : action(FindActionIndex(saction, islot)), selectable(&target), slot1(islot) {}

// The index belongs to the item in the first slot, so the two slots cannot be swapped.
NetworkActionMActionData::NetworkActionMActionData(const SAction& saction,
                                                   const InventorySlot& islot1,
                                                   const InventorySlot& islot2)
    : action(FindActionIndex(saction, islot1)), slot1(islot1), slot2(islot2) {}

Selectable* NetworkActionMActionData::GetSelectable() const {
    return selectable.Get<Selectable>();
}

const CraftData* NetworkActionCraftData::GetData() const {
    return CraftData::Get(craft_id);
}

bool PlayerCharacterState::IsValid() const {
    // One bad vector condemns the whole state.
    return IsSane(position) && IsSane(move) && IsSane(facing) && IsSane(controls_move) &&
           IsSane(controls_freelook) && IsSane(cam_dir) && IsSane(cam_pos);
}

}  // namespace Thistlewake
