// PlayerCharacter: carries the actions of items and objects to every peer, where each is checked
// again. Whatever a peer cannot resolve does nothing there.

#include "core/action_types.h"
#include "core/data/item_data.h"
#include "player/player_character.h"
#include "world/actions/s_action.h"
#include "world/objects/selectable.h"

namespace Thistlewake {
namespace {

/// The action at `index` of the item, if it is of that kind.
template <class Kind>
const Kind* FindAction(const ItemData* item, int index) {
    // The cast gives null both for a missing action and for one of another kind, so callers need a
    // single test before they use it.
    return item ? dynamic_cast<const Kind*>(item->GetAction(index)) : nullptr;
}

}  // namespace

// Each handler here is the receiving end of one sender below, and the two must agree on the data
// type: NetworkActionSActionData for a single slot or target, NetworkActionMActionData for a
// merge.
void PlayerCharacter::RegisterItemActions() {
    actions.RegisterSerializable(ActionType::ActionTarget, &PlayerCharacter::DoActionTarget);
    actions.RegisterSerializable(ActionType::ActionSlot, &PlayerCharacter::DoActionSlot);
    actions.RegisterSerializable(ActionType::ActionMergeTarget,
                                 &PlayerCharacter::DoActionMergeTarget);
    actions.RegisterSerializable(ActionType::ActionMergeSlot, &PlayerCharacter::DoActionMergeSlot);
    actions.RegisterSerializable(ActionType::ActionSelect, &PlayerCharacter::DoActionClick);
}

// The overloads of DoAction only send. Nulls are refused first because the data is built from
// references, and the effect itself comes in the matching handler, on the owner's copy as well.
void PlayerCharacter::DoAction(const SAction* action, Selectable* target) {
    if (!IsOwner() || !action || !target) return;
    actions.Trigger(ActionType::ActionTarget, NetworkActionSActionData(*action, *target));
}

void PlayerCharacter::DoAction(const SAction* action, const InventorySlot& slot) {
    if (!IsOwner() || !action || !slot.inventory) return;
    actions.Trigger(ActionType::ActionSlot, NetworkActionSActionData(*action, slot));
}

void PlayerCharacter::DoAction(const MAction* action, const InventorySlot& slot,
                               Selectable* target) {
    // A merge needs both sides: the slot whose item is applied and the object that it is applied
    // to.
    if (!IsOwner() || !action || !slot.inventory || !target) return;
    actions.Trigger(ActionType::ActionMergeTarget,
                    NetworkActionMActionData(*action, slot, *target));
}

void PlayerCharacter::DoAction(const MAction* action, const InventorySlot& slot1,
                               const InventorySlot& slot2) {
    if (!IsOwner() || !action || !slot1.inventory || !slot2.inventory) return;
    actions.Trigger(ActionType::ActionMergeSlot, NetworkActionMActionData(*action, slot1, slot2));
}

// Carries the same data as the slot form of DoAction but under its own action type, since its
// handler must end in DoClickAction instead of DoAction.
void PlayerCharacter::DoClickAction(const AAction* action, const InventorySlot& slot) {
    if (!IsOwner() || !action || !slot.inventory) return;
    actions.Trigger(ActionType::ActionSelect, NetworkActionSActionData(*action, slot));
}

void PlayerCharacter::DoActionTarget(const NetworkActionSActionData& sdata) {
    Selectable* target = sdata.GetSelectable();
    // The action belongs to the object here and not to an item, so it is looked up on the target
    // and FindAction is not needed.
    const SAction* action = target ? target->GetAction(sdata.action) : nullptr;
    if (action && action->CanDoAction(*this, *target)) action->DoAction(*this, *target);
}

void PlayerCharacter::DoActionSlot(const NetworkActionSActionData& sdata) {
    const InventorySlot slot = sdata.GetInventorySlot(*this);
    // The item is resolved anew for this player on this peer. If it gives no action of the right
    // kind at that index, nothing happens.
    const SAction* action = FindAction<SAction>(sdata.GetItem(*this), sdata.action);
    if (action && action->CanDoAction(*this, slot)) action->DoAction(*this, slot);
}

void PlayerCharacter::DoActionMergeTarget(const NetworkActionMActionData& sdata) {
    const InventorySlot slot = sdata.GetInventorySlot1(*this);
    Selectable* target = sdata.GetSelectable();
    // The first item owns the merge action; the target is only what it works on, so it is never
    // searched for one.
    const MAction* action = FindAction<MAction>(sdata.GetItem1(*this), sdata.action);
    if (action && target && action->CanDoAction(*this, slot, *target)) {
        action->DoAction(*this, slot, *target);
    }
}

void PlayerCharacter::DoActionMergeSlot(const NetworkActionMActionData& sdata) {
    const InventorySlot slot1 = sdata.GetInventorySlot1(*this);
    const InventorySlot slot2 = sdata.GetInventorySlot2(*this);
    const MAction* action = FindAction<MAction>(sdata.GetItem1(*this), sdata.action);
    // Only the second slot needs a test of its own, because without a first item there would be no
    // action at all.
    if (action && slot2.inventory && action->CanDoAction(*this, slot1, slot2)) {
        action->DoAction(*this, slot1, slot2);
    }
}

void PlayerCharacter::DoActionClick(const NetworkActionSActionData& sdata) {
    const InventorySlot slot = sdata.GetInventorySlot(*this);
    const AAction* action = FindAction<AAction>(sdata.GetItem(*this), sdata.action);
    // CanDoAction is asked as for a normal use, although DoClickAction is what runs.
    if (action && action->CanDoAction(*this, slot)) action->DoClickAction(*this, slot);
}

}  // namespace Thistlewake
