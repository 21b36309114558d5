/*
 * Carries out the verbs tied to stations and places: fires, furnaces, providers, piles, fishing
 * spots, containers, shops, beds and scene changes. Item verbs derive from MAction, and trade
 * units of the held stack for an effect on the station or for a new item. The object verbs find
 * the station's component and hand it the character. Sleeping and scene changes go to TheGame, and
 * ignore who started them and on what.
 */
#include "world/actions/station_actions.h"

#include "core/data/group_data.h"
#include "core/data/item_data.h"
#include "core/the_game.h"
#include "player/avatar/player_character_anim.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "player/survival/player_character_attribute.h"
#include "ui/hud/tips_energy.h"
#include "world/actions/act.h"
#include "world/objects/selectable.h"
#include "world/stations/containers.h"
#include "world/stations/firepit.h"
#include "world/stations/furnace.h"
#include "world/stations/item_provider.h"
#include "world/stations/item_stack.h"
#include "world/village/shop_npc.h"

namespace Thistlewake {
namespace {

// Earned for each cast, when it begins, whatever comes of it.
constexpr int kFishingXp = 10;

// An empty slot counts as 0, so callers can compare quantities without a null check.
int QuantityIn(const InventorySlot& slot) {
    const auto stack = slot.GetInventoryItem();
    return stack ? stack->quantity : 0;
}

}  // namespace

REGISTER_TYPE(ActionCook);
REGISTER_TYPE(ActionAddFuel);
REGISTER_TYPE(ActionFurnace);
REGISTER_TYPE(ActionFillProvider);
REGISTER_TYPE(ActionItemStack);
REGISTER_TYPE(ActionFish);
REGISTER_TYPE(ActionStorage);
REGISTER_TYPE(ActionFridge);
REGISTER_TYPE(ActionShop);
REGISTER_TYPE(ActionSleepDay);
REGISTER_TYPE(ActionScene);

void ActionCook::Describe(engine::Fields& fields) {
    MAction::Describe(fields);
    fields("cooked_item", cooked_item);
    fields("duration", duration);
}

void ActionCook::DoAction(PlayerCharacter& character, const InventorySlot& slot,
                          Selectable& select) const {
    PlayAct(character, &PlayerCharacterAnim::use_anim, select.Position());
    // Nothing is spent until the time is up. The stack may have been moved or used up meanwhile,
    // so HeldItem looks it up again at the end instead of trusting the old slot.
    character.TriggerProgressBusy(
        duration, [this, &character, held = HeldItem(slot), fire = engine::Ref(select)] {
            const InventorySlot raw = held.Find();
            // If the fire or the raw item is gone, the cooking ends without cost and without a
            // cooked item.
            if (!fire || !raw.inventory) return;
            Spend(character, raw);
            character.Inventory().GainItem(cooked_item);
        });
}

void ActionAddFuel::DoAction(PlayerCharacter& character, const InventorySlot& slot,
                             Selectable& select) const {
    Firepit* fire = select.Find<Firepit>();
    // An empty slot must add no fuel, so the quantity is checked before the fire is fed.
    if (!fire || QuantityIn(slot) < 1) return;
    // The gain per unit is set by the fire, not by the item: whatever is burnt, one unit adds
    // `wood_add_fuel`.
    fire->AddFuel(fire->wood_add_fuel);
    Spend(character, slot);
}

void ActionFurnace::Describe(engine::Fields& fields) {
    MAction::Describe(fields);
    fields("melt_item", melt_item);
    fields("item_quantity_in", item_quantity_in);
    fields("item_quantity_out", item_quantity_out);
    fields("duration", duration);
}

void ActionFurnace::DoAction(PlayerCharacter& character, const InventorySlot& slot,
                             Selectable& select) const {
    // Repeated because Require below expects a furnace, and because the stack must cover the full
    // input before the furnace is loaded.
    if (!CanDoAction(character, slot, select)) return;
    // The furnace is loaded before the spending, since the slot may be empty afterwards and would
    // no longer name its item.
    select.Require<Furnace>().PutItem(slot.GetItem(), melt_item, duration, item_quantity_out);
    Spend(character, slot, item_quantity_in);
}

bool ActionFurnace::CanDoAction(PlayerCharacter&, const InventorySlot& slot,
                                Selectable& select) const {
    const Furnace* furnace = select.Find<Furnace>();
    // Space is needed for the output, not the input. With 2 in and 1 out, a stack of 5 and one
    // free space will do, and 3 remain in the slot.
    return furnace && furnace->CanMake(melt_item) &&
           furnace->CountItemSpace() >= item_quantity_out && QuantityIn(slot) >= item_quantity_in;
}

void ActionFillProvider::Describe(engine::Fields& fields) {
    MAction::Describe(fields);
    fields("filled_item", filled_item);
}

void ActionFillProvider::DoAction(PlayerCharacter& character, const InventorySlot& slot,
                                  Selectable& select) const {
    ItemProvider* provider = select.Find<ItemProvider>();
    // This class's CanDoAction asks only about the provider's supply, so the group is tested here,
    // before the supply or the container is touched.
    if (!provider || !select.HasGroup(merge_target)) return;
    // Unlike ActionFill, this draws one item from the provider's supply for each container filled.
    provider->RemoveItem();
    provider->PlayTakeSound();
    Spend(character, slot);
    character.Inventory().GainItem(slot.inventory, filled_item);
}

bool ActionFillProvider::CanDoAction(PlayerCharacter&, const InventorySlot&,
                                     Selectable& select) const {
    const ItemProvider* provider = select.Find<ItemProvider>();
    return provider && provider->HasItem();
}

void ActionItemStack::DoAction(PlayerCharacter& character, const InventorySlot& slot,
                               Selectable& select) const {
    if (!CanDoAction(character, slot, select)) return;
    // The count is kept in a local because the whole stack is spent before the pile receives it.
    const int quantity = QuantityIn(slot);
    Spend(character, slot, quantity);
    select.Require<ItemStack>().AddItem(quantity);
}

bool ActionItemStack::CanDoAction(PlayerCharacter&, const InventorySlot& slot,
                                  Selectable& select) const {
    const ItemStack* pile = select.Find<ItemStack>();
    // The test for `pile->item` matters: a pile with no item set and an empty slot are both null,
    // and would otherwise count as a match.
    return pile && pile->item && pile->item == slot.GetItem() &&
           pile->GetItemCount() < pile->item_max;
}

void ActionFish::Describe(engine::Fields& fields) {
    SAction::Describe(fields);
    fields("fishing_rod", fishing_rod);
    fields("bait", bait);
    fields("min_fish_time", min_fish_time);
    fields("max_fish_time", max_fish_time);
    fields("required_attribute", required_attribute);
    fields("attribute_cost", attribute_cost);
}

void ActionFish::DoAction(PlayerCharacter& character, Selectable& select) const {
    ItemProvider* spot = select.Find<ItemProvider>();
    if (!spot) return;
    PlayerCharacterAttribute& attributes = character.Attributes();
    // There is no CanDoAction here, so the action is always offered and each refusal tells the
    // player why. This one says that no fishing rod is equipped.
    if (!character.EquipData()->HasItemInGroup(fishing_rod)) {
        return TipsEnergy::Warn(character, "没有装备鱼竿，无法进行钓鱼操作");
    }
    // Before any energy is spent: a cast without bait would catch nothing.
    if (bait && !character.Inventory().HasItem(bait)) {
        return TipsEnergy::Warn(character, "Nothing bites without bait: " + bait->title);
    }
    // The warning says that there is not enough vitality to fish. Holding exactly the cost is
    // enough: 10 passes for a cost of 10.
    if (attributes.GetAttributeValue(required_attribute) < attribute_cost) {
        return TipsEnergy::Warn(character, "活力不足，无法进行钓鱼操作");
    }
    character.FaceTorward(spot->Position());
    // An empty spot turns the character towards it but ends here, before any energy or experience
    // changes hands.
    if (!spot->HasItem()) return;

    attributes.ReduceAttribute(required_attribute, attribute_cost);
    // Each cast waits a random time between the two limits; setting both to 3 makes every wait 3.
    const float wait = engine::Rng().Range(min_fish_time, max_fish_time);
    // One fish is asked for per cast. The energy is already paid, so it is not returned if the
    // catch fails.
    character.FishItem(spot, 1, wait);
    attributes.GainXP("fishing", kFishingXp);
}

void ActionStorage::DoAction(PlayerCharacter& character, Selectable& select) const {
    if (Storage* chest = select.Find<Storage>()) chest->OpenStorage(character);
}

bool ActionStorage::CanDoAction(PlayerCharacter&, Selectable& select) const {
    // Looks for the component, not a group, so any object that carries a Storage offers the
    // action.
    return select.Find<Storage>() != nullptr;
}

void ActionFridge::DoAction(PlayerCharacter& character, Selectable& select) const {
    if (Fridge* fridge = select.Find<Fridge>()) fridge->OpenFridge(character);
}

bool ActionFridge::CanDoAction(PlayerCharacter&, Selectable& select) const {
    return select.Find<Fridge>() != nullptr;
}

void ActionShop::DoAction(PlayerCharacter& character, Selectable& select) const {
    if (ShopNPC* shop = select.Find<ShopNPC>()) shop->OpenShop(character);
}

bool ActionShop::CanDoAction(PlayerCharacter&, Selectable& select) const {
    return select.Find<ShopNPC>() != nullptr;
}

void ActionSleepDay::DoAction(PlayerCharacter&, Selectable&) const {
    // Everyone gets health and energy restored, not just the one who went to bed, since the day
    // changes for all players together. This is done before the transition, so that the new day
    // starts with the restored values.
    for (const PlayerCharacter& sleeper : PlayerCharacter::GetAll()) {
        sleeper.Attributes().ResetAttribute(AttributeType::Health);
        sleeper.Attributes().ResetAttribute(AttributeType::Energy);
    }
    TheGame::Get()->TransitionToNextDay();
}

void ActionScene::Describe(engine::Fields& fields) {
    AAction::Describe(fields);
    fields("scene", scene);
    fields("entry", entry);
}

void ActionScene::DoAction(PlayerCharacter&, Selectable&) const {
    // `scene` and `entry` come from the asset, so each destination needs an action asset of its
    // own.
    TheGame::Get()->TransitionToScene(scene, entry);
}

}  // namespace Thistlewake
