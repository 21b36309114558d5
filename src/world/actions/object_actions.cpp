/*
 * Carries out the direct verbs on a world object: attack, destroy, take, revive, drink and fill.
 * Each looks up the component it needs on the Selectable. Attacking, taking and filling act at
 * once, while reviving and drinking take effect in a callback after a busy time. Destroying starts
 * a timed kill that runs alongside the character's busy time.
 */
#include "world/actions/object_actions.h"

#include "core/data/character_data.h"
#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "player/avatar/player_character_anim.h"
#include "player/avatar/player_select.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "player/survival/player_character_attribute.h"
#include "world/actions/act.h"
#include "world/building/construction.h"
#include "world/objects/destructible.h"
#include "world/objects/selectable.h"

namespace Thistlewake {
namespace {

constexpr float kStoopTime = 0.5f;
constexpr float kReviveTime = 1;
// A saved durability at or below this counts as not recorded, which keeps a taken item from
// arriving with next to none.
constexpr float kLeastSavedDurability = 0.01f;

const ItemData* TakeItemOf(const CraftData* data) {
    if (!data) return nullptr;
    // Construction data wins if it is present, even when its own `take_item_data` is null;
    // character data is consulted only without it. A null result means that the object cannot be
    // taken.
    if (const ConstructionData* built = data->GetConstruction()) return built->take_item_data;
    return data->GetCharacter() ? data->GetCharacter()->take_item_data : nullptr;
}

}  // namespace

REGISTER_TYPE(ActionAttack);
REGISTER_TYPE(ActionDestroy);
REGISTER_TYPE(ActionTake);
REGISTER_TYPE(ActionRevive);
REGISTER_TYPE(ActionDrinkPond);
REGISTER_TYPE(ActionFill);

void ActionAttack::DoAction(PlayerCharacter& character, Selectable& select) const {
    character.Attack(select.Find<AttackTarget>());
}

bool ActionAttack::CanDoAction(PlayerCharacter& character, Selectable& select) const {
    const AttackTarget* target = select.Find<AttackTarget>();
    return target && target->CanBeAttacked(character);
}

void ActionDestroy::Describe(engine::Fields& fields) {
    AAction::Describe(fields);
    fields("animation", animation);
}

void ActionDestroy::DoAction(PlayerCharacter& character, Selectable& select) const {
    if (!select.GetDestructible()) return;
    // The same delay drives the kill and the busy time, so the object dies as the character
    // becomes free. Changing one without the other would pull them apart.
    select.GetDestructible()->KillIn(kStoopTime);
    character.TriggerAnim(animation, select.Position());
    character.TriggerBusy(kStoopTime);
}

bool ActionDestroy::CanDoAction(PlayerCharacter&, Selectable& select) const {
    // An object that is already dead is refused, so that it is not destroyed a second time.
    return select.GetDestructible() && !select.GetDestructible()->IsDead();
}

void ActionTake::DoAction(PlayerCharacter& character, Selectable& select) const {
    PlayerCharacterInventory& pockets = character.Inventory();
    const Craftable* taken = select.Find<Craftable>();
    const ItemData* item = taken ? TakeItemOf(taken->GetData()) : nullptr;
    // An object that is being destroyed can still be selected for a moment. Taking it then would
    // hand out a second item for the same object.
    if (!item || select.NetObject()->IsDestroying()) return;
    // Room is settled before anything changes: without an inventory for the item, the object stays
    // where it is.
    const auto inventory = pockets.GetValidInventory(item);
    if (!inventory) return;

    const auto record = SaveData::Get()->GetConstructed(select.GetUID());
    // An object saved at durability 12 comes back as an item at 12. One with no record, or with
    // 0.005 saved, gets the item's full starting durability.
    const bool is_worn = record && record->durability > kLeastSavedDurability;
    // The item takes over the object's unique id, so the id has to be read before the object is
    // destroyed below.
    inventory->AddItem(item->id, 1, is_worn ? record->durability : item->durability,
                       select.GetUID());
    pockets.Refresh(inventory);
    select.Destroy();
}

void ActionRevive::Describe(engine::Fields& fields) {
    SAction::Describe(fields);
    fields("revive_percent", revive_percent);
}

void ActionRevive::DoAction(PlayerCharacter& character, Selectable& select) const {
    // Held as a Ref because the fallen player may be gone, for instance after leaving the game,
    // when the callback runs a second later.
    const engine::Ref<PlayerSelect> fallen = select.Find<PlayerSelect>();
    if (!fallen) return;
    character.TriggerAnim("Build", select.Position());
    character.TriggerBusy(kReviveTime, [this, fallen] {
        if (fallen) fallen->GetPlayer().Revive(revive_percent);
    });
}

bool ActionRevive::CanDoAction(PlayerCharacter&, Selectable& select) const {
    const PlayerSelect* other = select.Find<PlayerSelect>();
    return other && other->IsDead();
}

void ActionDrinkPond::Describe(engine::Fields& fields) {
    SAction::Describe(fields);
    fields("drink_hp", drink_hp);
    fields("drink_hunger", drink_hunger);
    fields("drink_thirst", drink_thirst);
    fields("drink_happiness", drink_happiness);
}

// The gains arrive when the stoop ends, not when it begins. An amount left at its default of 0
// adds nothing, so a pond need only set the ones it changes.
void ActionDrinkPond::DoAction(PlayerCharacter& character, Selectable& select) const {
    PlayAct(character, &PlayerCharacterAnim::take_anim, select.Position());
    character.TriggerBusy(kStoopTime, [this, &character] {
        PlayerCharacterAttribute& attributes = character.Attributes();
        attributes.AddAttribute(AttributeType::Health, drink_hp);
        attributes.AddAttribute(AttributeType::Hunger, drink_hunger);
        attributes.AddAttribute(AttributeType::Thirst, drink_thirst);
        attributes.AddAttribute(AttributeType::Happiness, drink_happiness);
    });
}

void ActionFill::Describe(engine::Fields& fields) {
    MAction::Describe(fields);
    fields("filled_item", filled_item);
}

void ActionFill::DoAction(PlayerCharacter& character, const InventorySlot& slot,
                          Selectable& select) const {
    // Checked here too, before the spending, so that a call for an object outside the group does
    // not cost the player the container.
    if (!select.HasGroup(merge_target)) return;
    Spend(character, slot);
    // The filled item is offered to the inventory that held the empty one, so a container filled
    // from a bag is meant for that bag.
    character.Inventory().GainItem(slot.inventory, filled_item);
}

}  // namespace Thistlewake
