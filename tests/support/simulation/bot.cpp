/*
 * Drives one avatar by small jobs that are done a bit at a time. Think() calls the current errand
 * until it returns true, its avatar is gone or its time is up, and then Choose() draws another.
 * The methods it draws from pick a target or recipe and return a closure for the work that is
 * left; an empty one means nothing to do, so the next Think() draws again. Visit() and
 * VisitWorkplace() put a walk in front of such a closure.
 */
#include "support/simulation/bot.h"

#include <algorithm>

#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "core/the_game.h"
#include "player/items/player_character_craft.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "player/survival/player_character_combat.h"
#include "support/device.h"
#include "support/simulation/ledger.h"
#include "world/objects/destructible.h"
#include "world/objects/item.h"
#include "world/objects/selectable.h"
#include "world/stations/containers.h"
#include "world/village/shop_npc.h"

namespace test {

using namespace Thistlewake;
using engine::Ref;
using engine::Vec3;

namespace {

constexpr double kPatience = 15;
constexpr float kHomeRadius = 25;
constexpr float kSight = 18;
constexpr float kWalkingRange = 35;
constexpr int kRivalChoices = 3;

constexpr const char* kRecipes[] = {"rope", "plank", "axe", "pickaxe", "spear"};
constexpr const char* kBuildings[] = {"workbench", "chest", "wall", "fence", "campfire"};
constexpr const char* kWares[] = {"rope", "iron_bar", "bread"};

// Can be returned as an errand itself, which Wander() and Take() do once their request is made.
bool IsIdle(const PlayerCharacter& me) {
    return !me.IsAutoMove() && !me.IsBusy() && !me.IsAttacking() && !me.Crafting().IsCrafting();
}

// Full or empty alike, from 0 to size - 1: Range() leaves out its upper end for whole numbers.
InventorySlot AnySlot(engine::Random& random, const InventoryPtr& inventory) {
    return {inventory, random.Range(0, inventory->size)};
}

/// An empty slot only when there is no other.
InventorySlot AnyStack(engine::Random& random, const InventoryPtr& inventory) {
    std::vector<int> slots;
    for (const auto& [slot, stack] : inventory->items) slots.push_back(slot);
    return {inventory, slots.empty() ? 0 : random.Pick(slots)};
}

// Leaves the equipment alone when no tool is asked for, none is carried, or one of the group is
// worn already.
void Wield(PlayerCharacter& me, const GroupData* tool) {
    const auto stack = tool ? me.GetInventoryData()->GetFirstItemInGroup(tool) : nullptr;
    if (!stack || me.EquipData()->HasItemInGroup(tool)) return;
    me.Inventory().EquipItem(me.GetInventoryData()->GetFirstItemSlot(stack->item_id));
}

}  // namespace

void Bot::Think() {
    Avatar* me = PlayerCharacter::GetSelf();
    if (!me || !me->IsSpawned() || !TheGame::IsValid()) return;
    // The errand is kept, and goes on at the next call if its time is not up.
    if (me->IsDead()) return me->Revive(1);

    // An errand holds on to things of the world its avatar lived in, so it must not be run for a
    // later avatar.
    if (errand && (!errand_runner || engine::Time() > deadline)) Rest();
    // A finished errand is replaced in the same call, but the new one takes its first step at the
    // next.
    if (errand && !errand(*me)) return;
    errand = Choose(*me);
    errand_runner = me;
    deadline = engine::Time() + kPatience;
}

void Bot::Rest() {
    // Dropped before the avatar is looked up, so that it goes even when there is none.
    errand = {};
    Avatar* me = PlayerCharacter::GetSelf();
    if (!me) return;
    if (me->IsDead()) me->Revive(1);
    me->Crafting().CancelCrafting();
    me->StopMove();
}

Bot::Errand Bot::Choose(Avatar& me) {
    // Repeats are weights: Take() has 4 of the 14 entries and so comes up 4 times in 14, Wander()
    // once.
    constexpr Errand (Bot::*kErrands[])(Avatar&) = {
        &Bot::Wander, &Bot::Take,    &Bot::Take,    &Bot::Take,  &Bot::Take,
        &Bot::Gather, &Bot::Gather,  &Bot::Fight,   &Bot::Craft, &Bot::Build,
        &Bot::Share,  &Bot::Rummage, &Bot::Rummage, &Bot::Trade,
    };
    return (this->*kErrands[random.Range(0, static_cast<int>(std::size(kErrands)))])(me);
}

Selectable* Bot::PickNear(const Avatar& me, float range,
                          const std::function<bool(Selectable&)>& fits) {
    const auto distance = [&](const Selectable* it) {
        return Distance(it->Position(), me.Position());
    };
    std::vector<Selectable*> found = Selectable::GetAllActive().FindAll(
        [&](Selectable& it) { return distance(&it) < range && it.CanBeInteracted() && fits(it); });
    if (found.empty()) return nullptr;
    std::ranges::stable_sort(found, {}, distance);
    // Draws among the nearest three, or among fewer if fewer were found: with two, the index is 0
    // or 1.
    return found[random.Range(0, std::min<int>(kRivalChoices, found.size()))];
}

// The walk begins at once, before the errand is first called. `then` is called only from the
// moment of arrival, and its result ends the whole errand.
Bot::Errand Bot::Visit(Avatar& me, Selectable& place, Errand then) {
    me.MoveTo(place.Position());
    return [place = Ref(place), then, arrived = false](Avatar& me) mutable {
        if (!place) return true;
        // Standing still short of the place ends the errand, as when the way is blocked; still
        // walking, it waits.
        if (!arrived && !place->IsInUseRange(me)) return !me.IsAutoMove();
        // Stops the avatar once only. From here on the range is no longer checked.
        if (!std::exchange(arrived, true)) me.StopMove();
        return then(me);
    };
}

Bot::Errand Bot::VisitWorkplace(Avatar& me, const CraftData& recipe, Errand then) {
    // Gives up if even the looser check fails. If the full check passes, `then` runs on the spot;
    // otherwise the avatar walks to the nearest bench in sight, if there is one.
    if (!me.Crafting().CanCraft(&recipe, true)) return {};
    if (me.Crafting().CanCraft(&recipe)) return then;
    Selectable* bench = Selectable::GetNearestGroup(recipe.craft_near, me.Position(), kSight);
    return bench ? Visit(me, *bench, then) : Errand();
}

Bot::Errand Bot::Wander(Avatar& me) {
    me.MoveTo(random.InCircle(kHomeRadius));
    return IsIdle;
}

Bot::Errand Bot::Take(Avatar& me) {
    Selectable* thing = PickNear(me, kSight, [&](Selectable& it) {
        const Item* item = it.Find<Item>();
        // Without this the bot would keep asking for things it has no room for.
        return item && me.Inventory().CanTakeItem(item->data, item->quantity);
    });
    if (!thing) return {};
    me.Interact(*thing);
    return IsIdle;
}

Bot::Errand Bot::Gather(Avatar& me) {
    Selectable* source = PickNear(me, kSight, [&](Selectable& it) {
        const Destructible* body = it.GetDestructible();
        const Craftable* made = it.Find<Craftable>();
        if (!body || body->loots.empty() || it.GetCharacter()) return false;
        // What can be built is left standing, or the bots would tear down their own chests and
        // workbenches.
        if (made && made->GetData() && made->GetData()->GetConstruction()) return false;
        return !body->required_item || me.Inventory().HasItemInGroup(body->required_item);
    });
    if (!source) return {};
    Destructible* body = source->GetDestructible();
    Wield(me, body->required_item);
    me.Combat().CanAutoAttack(body) ? me.Attack(body) : me.Interact(*source);
    // Being idle is not enough, as the avatar may pause between blows while it still has a target.
    return [](Avatar& me) { return IsIdle(me) && !me.GetAutoAttackTarget(); };
}

Bot::Errand Bot::Fight(Avatar& me) {
    Selectable* prey = PickNear(me, kWalkingRange, [&](Selectable& it) {
        return it.GetCharacter() && me.Combat().CanAttack(it.GetDestructible());
    });
    if (!prey) return {};
    me.Attack(prey->GetDestructible());
    return [](Avatar& me) { return !me.GetAutoAttackTarget(); };
}

// A burst of requests, each made before the host has answered the last.
Bot::Errand Bot::Rummage(Avatar&) {
    // One to five requests, one for each call.
    return [this, left = random.Range(1, 6)](Avatar& me) mutable {
        PlayerCharacterInventory& inventory = me.Inventory();
        const InventoryPtr bag = inventory.BagData();
        // There may be no bag. With one, three picks in ten fall on it, and the others on the main
        // inventory.
        const auto any_pack = [&] { return bag && Chance(0.3f) ? bag : me.GetInventoryData(); };
        const InventorySlot from = AnyStack(random, any_pack());
        const ItemData* item = from.GetItem();
        // The chances are rolled in turn. For a stack that is no equipment, 25% are drops, a tenth
        // of the other 75% (7.5%) take something off, and the remaining 67.5% are moves.
        if (Chance(0.25f)) {
            inventory.DropItem(from.inventory, from.slot);
        } else if (item && item->type == ItemType::Equipment) {
            inventory.EquipItem(from.inventory, from.slot);
        } else if (Chance(0.1f)) {
            // Slots of the worn equipment are numbered by EquipSlot, hence the cast. With nothing
            // worn, this asks for slot 0.
            inventory.UnequipItem(static_cast<EquipSlot>(AnyStack(random, me.EquipData()).slot));
        } else {
            inventory.MoveItem(from, AnySlot(random, any_pack()));
        }
        return --left == 0;
    };
}

Bot::Errand Bot::Craft(Avatar& me) {
    const CraftData* recipe = CraftData::Get(kRecipes[random.Range(0, int{std::size(kRecipes)})]);
    return VisitWorkplace(me, *recipe, [recipe, begun = false](Avatar& me) mutable {
        // Started once. If the request is refused the avatar is idle straight away, and the errand
        // ends in this same call.
        if (!std::exchange(begun, true)) me.Crafting().StartCraftingOrBuilding(recipe);
        return IsIdle(me);
    });
}

Bot::Errand Bot::Build(Avatar& me) {
    const CraftData* recipe =
        CraftData::Get(kBuildings[random.Range(0, int{std::size(kBuildings)})]);
    return VisitWorkplace(me, *recipe, [this, recipe, begun = false](Avatar& me) mutable {
        PlayerCharacterCraft& crafting = me.Crafting();
        if (!std::exchange(begun, true)) crafting.StartCraftingOrBuilding(recipe);
        // Tries a new random spot at each call until build mode ends, so a spot that does not fit
        // costs only one more try.
        crafting.BuildMoveAt(me.Position() + random.InCircle(2, 6));
        return !crafting.IsBuildMode();
    });
}

Bot::Errand Bot::Share(Avatar& me) {
    Selectable* chest =
        PickNear(me, kWalkingRange, [](Selectable& it) { return it.Find<Storage>() != nullptr; });
    if (!chest) return {};
    const int moves = random.Range(2, 12);
    // Holds the chest's uid and looks its inventory up afresh at each move.
    return Visit(me, *chest, [this, uid = chest->GetUID(), left = moves](Avatar& me) mutable {
        InventoryPtr from = me.GetInventoryData();
        InventoryPtr to = InventoryData::Get(InventoryType::Storage, uid);
        if (Chance(0.5f)) std::swap(from, to);
        const InventorySlot stack = AnyStack(random, from);
        me.Inventory().MoveItem(stack, AnySlot(random, to));
        return --left == 0;
    });
}

Bot::Errand Bot::Trade(Avatar& me) {
    Selectable* stall =
        PickNear(me, kWalkingRange, [](Selectable& it) { return it.Find<ShopNPC>() != nullptr; });
    if (!stall) return {};
    const Ref shop(stall->Require<ShopNPC>());
    return Visit(me, *stall, [this, shop, left = random.Range(1, 5)](Avatar& me) mutable {
        const int id = me.player_id;
        // The ledger keeps one order per player, and a second would overwrite the first before it
        // is paid. Waiting uses up none of the turns.
        if (ledger.AwaitsTrade(id)) return false;
        const bool buys = Chance(0.4f);
        const ItemData* item = buys ? ItemData::Get(kWares[random.Range(0, int{std::size(kWares)})])
                                    : AnyStack(random, me.GetInventoryData()).GetItem();
        // Goes by the gold this device believes in. A turn with nothing to offer or too little
        // money still counts.
        if (item && (buys ? me.GetSData()->gold >= item->buy_cost : item->sell_cost > 0)) {
            // Told before the request is made, so that the host cannot see the payment without an
            // order to match. The item is looked up again there, as the ledger keeps a pointer to
            // it.
            host([&] { ledger.ExpectTrade(id, *ItemData::Get(item->id), buys ? 1 : -1); });
            buys ? shop->BuyItem(me, *item) : shop->SellItem(me, *item);
        }
        return --left == 0;
    });
}

}  // namespace test
