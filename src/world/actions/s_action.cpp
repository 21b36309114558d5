/*
 * Supplies the shared behaviour of actions: the title field, the two kind tests, and the rules by
 * which an item is merged with a target. A merge started straight from the inventory picks the
 * nearest object of the group and passes it to the overload that takes a Selectable, which
 * subclasses override.
 */
#include "world/actions/s_action.h"

#include "core/data/group_data.h"
#include "core/data/item_data.h"
#include "core/save/inventory_data.h"
#include "player/player_character.h"
#include "world/objects/selectable.h"

namespace Thistlewake {

void SAction::Describe(engine::Fields& fields) {
    fields("title", title);
}

bool SAction::IsAuto() const {
    // The kind follows from the class itself, so a new subclass of AAction counts without setting
    // any flag.
    return dynamic_cast<const AAction*>(this) != nullptr;
}

bool SAction::IsMerge() const {
    return dynamic_cast<const MAction*>(this) != nullptr;
}

void MAction::Describe(engine::Fields& fields) {
    SAction::Describe(fields);
    fields("merge_target", merge_target);
}

bool MAction::CanDoAction(PlayerCharacter&, const InventorySlot&,
                          const InventorySlot& slot_target) const {
    const ItemData* other = slot_target.GetItem();
    // An empty target slot is refused even when `merge_target` is null, as there is nothing to
    // merge with.
    return other && (!merge_target || other->HasGroup(merge_target));
}

bool MAction::CanDoAction(PlayerCharacter&, const InventorySlot&, Selectable& select) const {
    return !merge_target || select.HasGroup(merge_target);
}

void MAction::DoAction(PlayerCharacter& character, const InventorySlot& slot) const {
    if (Selectable* nearest = Selectable::GetNearestGroup(merge_target, character.GetPosition())) {
        DoAction(character, slot, *nearest);
    }
}

bool MAction::CanDoAction(PlayerCharacter& character, const InventorySlot& slot) const {
    Selectable* nearest = Selectable::GetNearestGroup(merge_target, character.GetPosition());
    // Only the nearest object is considered. If it refuses, a farther one that would accept is not
    // tried. The range is tested here and not in DoAction, so callers should check first.
    return nearest && nearest->IsInUseRange(character) && CanDoAction(character, slot, *nearest);
}

}  // namespace Thistlewake
